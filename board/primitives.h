// Small board facts that several parts of the engine read: the bit of a
// square, the kind on a square, the squares beside a square, and the
// castling geometry and rights.
#pragma once

#include "board/board.h"

// The set holding only `sq` (a computed SetMask[sq], usable before the tables
// are built).
constexpr Bitboard square_bit(int sq) { return Bitboard(1) << sq; }

// Kind of the piece on `sq` as the map holds it. The engine only ever writes
// kinds up to EMPTY; an entry past 15 (a map broken by its caller) counts as
// EMPTY, so the result always fits a Move field.
inline int kind_on(const PieceMap& map, int sq) { return map[sq] <= 15 ? int(map[sq]) : EMPTY; }

// A kind taken from a Move field; fields above EMPTY can only come from a
// corrupt move word and would index past the kind words, so they act as EMPTY.
inline int kind_or_empty(int kind) { return kind > EMPTY ? EMPTY : kind; }

// The squares directly left and right of `sq` on its own rank.
inline Bitboard squares_beside(int sq) {
  Bitboard beside = 0;
  if (file_of(sq) > 0) beside |= Bitboard(1) << (sq - 1);
  if (file_of(sq) < 7) beside |= Bitboard(1) << (sq + 1);
  return beside;
}

// Castling: the king's home square (e1, e8), and the rook corners at three
// files (king side) and four files (queen side) from it.
constexpr int king_home(int side) { return side == WHITE ? 4 : 60; }
constexpr int KING_SIDE_ROOK_OFFSET = 3;
constexpr int QUEEN_SIDE_ROOK_OFFSET = 4;
constexpr int king_side_corner(int side) { return king_home(side) + KING_SIDE_ROOK_OFFSET; }
constexpr int queen_side_corner(int side) { return king_home(side) - QUEEN_SIDE_ROOK_OFFSET; }

constexpr uint64_t king_side_right(int side) { return side == WHITE ? CASTLE_WK : CASTLE_BK; }
constexpr uint64_t queen_side_right(int side) { return side == WHITE ? CASTLE_WQ : CASTLE_BQ; }
constexpr uint64_t castle_rights_of(int side) {
  return king_side_right(side) | queen_side_right(side);
}

// Rights that survive a move of `piece` by `side` from `from`: a rook leaving
// its corner gives up that side's right, the king leaving home both (and a
// right given up keeps only the four castle bits).
inline uint64_t rights_after(uint64_t castle, int piece, int side, int from) {
  const int home = king_home(side);
  if (piece == ROOK) {
    if (from == queen_side_corner(side)) return castle & (15 & ~queen_side_right(side));
    if (from == king_side_corner(side)) return castle & (15 & ~king_side_right(side));
  } else if (piece == KING) {
    if (from == home) return castle & (15 & ~castle_rights_of(side));
  }
  return castle;
}
