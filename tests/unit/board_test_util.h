// Helpers shared by the board tests: table set-up, square names, positions
// from FEN and moves built from coordinate text on a test's own board.
#pragma once

#include <cstring>
#include <initializer_list>

#include "board/attacks.h"
#include "board/board.h"
#include "board/fen.h"
#include "board/legal.h"
#include "board/movegen.h"
#include "board/position.h"

namespace board_test {

inline void init_once() { build_board_tables(); }

// Square from text such as "d4".
inline int sq(const char* s) { return (s[1] - '1') * 8 + (s[0] - 'a'); }

inline Bitboard set_of(std::initializer_list<const char*> squares) {
  Bitboard b = 0;
  for (const char* s : squares) b |= Bitboard(1) << sq(s);
  return b;
}

constexpr const char* START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

inline Position from_fen(const char* fen) {
  init_once();
  Position p;
  p.side = WHITE;
  read_fen(fen, p);
  return p;
}

// The Move for coordinate text on p's board, built the way the generators
// encode it: en passant from a diagonal pawn step to an empty square, a queen
// (or the named kind) for a pawn reaching the last rank, castle = rights now.
inline Move text_move(const Position& p, const char* text) {
  int from = sq(text), to = sq(text + 2);
  int piece = int(p.map[from]);
  int capsq = to;
  if (piece == PAWN && p.map[to] == uint64_t(EMPTY) && file_of(from) != file_of(to))
    capsq = p.side == WHITE ? to - 8 : to + 8;
  int newpiece = piece;
  if (piece == PAWN && (rank_of(to) == 0 || rank_of(to) == 7)) {
    newpiece = QUEEN;
    if (text[4] == 'r') newpiece = ROOK;
    if (text[4] == 'b') newpiece = BISHOP;
    if (text[4] == 'n') newpiece = KNIGHT;
  }
  return make_move(from, to, capsq, piece, newpiece, int(p.map[capsq]), p.board.castle);
}

// The generators and the legal-move test for `side` to move after
// `lastMove`, whatever p's own side and last move are (they are kept).
struct AsSide {
  Position& p;
  const int side;
  const Move lastMove;
  AsSide(Position& pos, int s, Move lm) : p(pos), side(pos.side), lastMove(pos.lastMove) {
    p.side = s;
    p.lastMove = lm;
  }
  ~AsSide() {
    p.side = side;
    p.lastMove = lastMove;
  }
};
inline int genmoves_as(Position& p, Move* list, int side, Move lastMove) {
  AsSide as(p, side, lastMove);
  return genmoves(p, list);
}
inline int gencaptures_as(Position& p, Move* list, int side, Move lastMove) {
  AsSide as(p, side, lastMove);
  return gencaptures(p, list);
}
inline int genquiets_as(Position& p, Move* list, int side) {
  AsSide as(p, side, NO_MOVE);
  return genquiets(p, list);
}
inline bool no_legal_move_as(Position& p, int side, Move lastMove) {
  AsSide as(p, side, lastMove);
  return no_legal_move(p);
}

inline int same_position(const Position& a, const Position& b) {
  return std::memcmp(&a.board, &b.board, sizeof(Board)) == 0 &&
         std::memcmp(a.map, b.map, sizeof(PieceMap)) == 0;
}

} // namespace board_test
