// Polyglot position keys: one key serves the opening book, the transposition
// table and repetition detection.
#pragma once

#include "board/board.h"
#include "board/position.h"

// The 781 published keys of the Polyglot book format.
extern const uint64_t Random64[781];

constexpr int RANDOM_CASTLE = 768;     // + bit index of the castle right
constexpr int RANDOM_EN_PASSANT = 772; // + file
constexpr int RANDOM_TURN = 780;       // present when WHITE is to move

// Polyglot piece index: black pawn 0, white pawn 1, ..., white king 11.
constexpr int polyglot_piece(int kind, int side) {
  return 2 * (kind - 2) + (side == WHITE ? 1 : 0);
}

inline uint64_t piece_key(int kind, int side, int sq) {
  return Random64[64 * polyglot_piece(kind, side) + sq];
}

// XOR of the castle keys of the rights set in `castle`.
inline HashKey castle_keys(uint64_t castle) {
  return (Random64[RANDOM_CASTLE + 0] & (0 - (castle & 1))) ^
         (Random64[RANDOM_CASTLE + 1] & (0 - ((castle >> 1) & 1))) ^
         (Random64[RANDOM_CASTLE + 2] & (0 - ((castle >> 2) & 1))) ^
         (Random64[RANDOM_CASTLE + 3] & (0 - ((castle >> 3) & 1)));
}

// Whether `lm` was a double push by the opponent of `side` and a pawn of
// `side` stands beside its destination on the same rank (the en-passant key
// rule).
bool has_en_passant_key(const Board& board, int side, Move lm);

// Key of the position with `side` to move and `lm` as its last move.
HashKey compute_hash(const Board& board, int side, Move lm);
inline HashKey compute_hash(const Position& pos) {
  return compute_hash(pos.board, pos.side, pos.lastMove);
}
