// One fuzz case of the FEN readers, shared by the fuzz target and by the
// test that replays the seed corpus in every build.
//
// The input is FEN text (up to its first NUL byte). Checked:
// - the plain reader (read_fen, as xboard's setboard uses it) leaves a
//   consistent, correctly keyed board, whatever the text and whichever side
//   was to move before;
// - the checked reader (check_fen) gives a reason when it refuses, and then
//   Game::set_checked_fen refuses too and leaves the game as it was;
// - when it accepts: the game it sets is consistent and keyed, with one king
//   a side, no pawn on the first or last rank, the side not to move not in
//   check, castling rights only where king and rook stand at home and an
//   en-passant step only behind a pawn that can have made it; the normalised
//   FEN is accepted again, normalises to itself and sets the very same game;
//   and every legal move of the position is made and taken back leaving the
//   board as it was, without leaving the mover's king in check.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "board/check.h"
#include "board/fen.h"
#include "board/primitives.h"
#include "game/game.h"
#include "tests/fuzz/uci_fuzz_support.h"

namespace uci_fuzz {

inline int same_position(const Game& a, const Game& b) {
  return memcmp(&a.board, &b.board, sizeof a.board) == 0 &&
         memcmp(a.map, b.map, sizeof a.map) == 0 && a.side == b.side && a.ply == b.ply &&
         a.lastMove == b.lastMove && a.halfmoves == b.halfmoves;
}

// What an accepted position must satisfy; nullptr, or the fault.
inline const char* accepted_fault(const Game& g) {
  const Board& b = g.board;
  if (!consistent_setup(b, g.map, g.side)) return "an accepted FEN gave an inconsistent board";
  if (g.side != WHITE && g.side != BLACK) return "an accepted FEN gave no side to move";
  if (!one_king_each(b)) return "an accepted FEN has not one king a side";
  const Bitboard backRanks = Bitboard(0xff) | (Bitboard(0xff) << 56);
  if (b.bb[PAWN] & backRanks) return "an accepted FEN has a pawn on the first or last rank";
  if (in_check(b, g.side ^ 1)) return "an accepted FEN leaves the side not to move in check";
  for (int side = WHITE; side <= BLACK; ++side) {
    const int kingHome =
        kind_on(g.map, king_home(side)) == KING && (b.bb[side] & square_bit(king_home(side))) != 0;
    const struct {
      uint64_t right;
      int corner;
    } Rights[2] = {{king_side_right(side), king_side_corner(side)},
                   {queen_side_right(side), queen_side_corner(side)}};
    for (const auto& r : Rights) {
      const int rookHome = kind_on(g.map, r.corner) == ROOK && (b.bb[side] & square_bit(r.corner));
      if ((b.castle & r.right) && !(kingHome && rookHome))
        return "an accepted FEN keeps a castling right without its king or rook at home";
    }
  }
  if (g.lastMove != NO_MOVE) {
    const int to = move_to(g.lastMove), from = move_from(g.lastMove);
    if (move_piece(g.lastMove) != PAWN || kind_on(g.map, to) != PAWN ||
        !(b.bb[g.side ^ 1] & square_bit(to)) || kind_on(g.map, from) != EMPTY ||
        (to - from != 16 && from - to != 16))
      return "an accepted FEN's en-passant step has no pawn that made it";
  }
  if (g.ply != 0) return "an accepted FEN does not start at ply 0";
  return nullptr;
}

// Every legal move made and taken back.
inline const char* moves_fault(const Game& g) {
  Board board = g.board;
  PieceMap map;
  memcpy(map, g.map, sizeof map);
  Move list[MAX_MOVES];
  const int n = genmoves(board, map, list, g.side, g.lastMove);
  for (int k = 0; k < n; ++k) {
    const HashKey key = board.hash;
    domove(board, map, list[k], g.side, KEEP_KEY, g.lastMove);
    if (!consistent_board(board, map)) return "a legal move left an inconsistent board";
    if (in_check(board, g.side)) return "a listed move leaves the mover's king in check";
    undomove(board, map, list[k], g.side, KEEP_KEY, key);
    if (memcmp(&board, &g.board, sizeof board) != 0 || memcmp(map, g.map, sizeof map) != 0)
      return "a move taken back did not restore the board";
  }
  return nullptr;
}

// Runs one input. Returns nullptr, or what went wrong.
inline const char* run_fen_case(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string text(bytes, size == 0 ? 0 : strnlen(bytes, size));
  const char* fen = text.c_str();

  for (int before = WHITE; before <= BLACK; ++before) {
    Board board;
    PieceMap map;
    int side = before;
    read_fen(fen, board, map, side);
    if (side != WHITE && side != BLACK) return "read_fen gave no side to move";
    if (!consistent_setup(board, map, side)) return "read_fen gave an inconsistent board";
  }

  char normal[256];
  const char* why = nullptr;
  const int accepted = check_fen(fen, normal, sizeof normal, &why);
  Game start;
  start.reset();
  const char* ignored = "";
  start.set_checked_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &ignored);
  Game g = start;
  const char* why2 = nullptr;
  const int set = g.set_checked_fen(fen, &why2);
  if (set != accepted) return "check_fen and set_checked_fen disagree";
  if (!accepted) {
    if (why == nullptr || why[0] == '\0' || why2 == nullptr)
      return "a FEN refused without a reason";
    if (!same_position(g, start)) return "a refused FEN changed the game";
    return nullptr;
  }
  if (const char* fault = accepted_fault(g)) return fault;

  char again[256];
  if (!check_fen(normal, again, sizeof again, &why)) return "a normalised FEN is refused";
  if (strcmp(again, normal) != 0) return "a normalised FEN does not normalise to itself";
  Game h = start;
  if (!h.set_checked_fen(normal, &why)) return "a normalised FEN is refused by the game";
  if (!same_position(g, h)) return "a normalised FEN sets another position";
  return moves_fault(g);
}

} // namespace uci_fuzz
