// One fuzz case of the FEN readers, shared by the fuzz target and by the
// test that replays the seed corpus in every build.
//
// The input is FEN text (up to its first NUL byte). Checked:
// - the lenient reading (as xboard's setboard uses it) leaves a consistent,
//   correctly keyed board, whatever the text and whichever side was to move
//   before;
// - the strict reading gives a reason when it refuses, and then
//   Game::set_checked_fen refuses too and leaves the game as it was;
// - when it accepts: the game it sets is consistent and keyed, with one king
//   a side, no pawn on the first or last rank, the side not to move not in
//   check, castling rights only where king and rook stand at home and an
//   en-passant step only behind a pawn that can have made it; the position
//   written back as a FEN is read as the very same position; and every
//   legal move of the position is made and taken back leaving the board as
//   it was, without leaving the mover's king in check.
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
  return memcmp(&a.pos.board, &b.pos.board, sizeof a.pos.board) == 0 &&
         memcmp(a.pos.map, b.pos.map, sizeof a.pos.map) == 0 && a.pos.side == b.pos.side &&
         a.ply == b.ply && a.pos.lastMove.bits == b.pos.lastMove.bits && a.halfmoves == b.halfmoves;
}

// What an accepted position must satisfy; nullptr, or the fault.
inline const char* accepted_fault(const Game& g) {
  const Board& b = g.pos.board;
  if (!consistent_setup(b, g.pos.map, g.pos.side))
    return "an accepted FEN gave an inconsistent board";
  if (g.pos.side != WHITE && g.pos.side != BLACK) return "an accepted FEN gave no side to move";
  if (!one_king_each(b)) return "an accepted FEN has not one king a side";
  const Bitboard backRanks = Bitboard(0xff) | (Bitboard(0xff) << 56);
  if (b.bb[PAWN] & backRanks) return "an accepted FEN has a pawn on the first or last rank";
  if (in_check(b, g.pos.side ^ 1)) return "an accepted FEN leaves the side not to move in check";
  for (int side = WHITE; side <= BLACK; ++side) {
    const int kingHome = kind_on(g.pos.map, king_home(side)) == KING &&
                         (b.bb[side] & square_bit(king_home(side))) != 0;
    const struct {
      uint64_t right;
      int corner;
    } Rights[2] = {{king_side_right(side), king_side_corner(side)},
                   {queen_side_right(side), queen_side_corner(side)}};
    for (const auto& r : Rights) {
      const int rookHome =
          kind_on(g.pos.map, r.corner) == ROOK && (b.bb[side] & square_bit(r.corner));
      if ((b.castle & r.right) && !(kingHome && rookHome))
        return "an accepted FEN keeps a castling right without its king or rook at home";
    }
  }
  if (g.pos.lastMove != NO_MOVE) {
    const int to = move_to(g.pos.lastMove), from = move_from(g.pos.lastMove);
    if (move_piece(g.pos.lastMove) != PAWN || kind_on(g.pos.map, to) != PAWN ||
        !(b.bb[g.pos.side ^ 1] & square_bit(to)) || kind_on(g.pos.map, from) != EMPTY ||
        (to - from != 16 && from - to != 16))
      return "an accepted FEN's en-passant step has no pawn that made it";
  }
  if (g.ply != 0) return "an accepted FEN does not start at ply 0";
  return nullptr;
}

// Every legal move made and taken back.
inline const char* moves_fault(const Game& g) {
  Position pos = g.pos;
  Move list[MAX_MOVES];
  const int n = genmoves(pos, list);
  for (int k = 0; k < n; ++k) {
    const MoveUndo undo = undo_point(pos);
    domove(pos, list[k]);
    if (!consistent_board(pos.board, pos.map)) return "a legal move left an inconsistent board";
    if (in_check(pos.board, g.pos.side)) return "a listed move leaves the mover's king in check";
    undomove(pos, list[k], undo);
    if (memcmp(&pos.board, &g.pos.board, sizeof pos.board) != 0 ||
        memcmp(pos.map, g.pos.map, sizeof pos.map) != 0)
      return "a move taken back did not restore the board";
  }
  return nullptr;
}

// The FEN of a position the strict reading accepted: what it keeps of a
// text, written so that reading it again must give the same position.
inline std::string written_fen(const Position& pos, int halfmoves) {
  static const char Letters[] = "  PNBRQK";
  std::string fen;
  for (int rank = 7; rank >= 0; --rank) {
    int empty = 0;
    for (int file = 0; file < 8; ++file) {
      const int sq = 8 * rank + file;
      const int kind = kind_on(pos.map, sq);
      if (kind < PAWN || kind > KING) {
        ++empty;
        continue;
      }
      if (empty > 0) fen += char('0' + empty);
      empty = 0;
      const char c = Letters[kind];
      fen += (pos.board.bb[BLACK] & square_bit(sq)) ? char(c - 'A' + 'a') : c;
    }
    if (empty > 0) fen += char('0' + empty);
    if (rank > 0) fen += '/';
  }
  fen += pos.side == WHITE ? " w " : " b ";
  const char Rights[] = "KQkq";
  std::string castle;
  for (int i = 0; i < 4; ++i)
    if (pos.board.castle >> i & 1) castle += Rights[i];
  fen += castle.empty() ? "-" : castle;
  fen += ' ';
  if (pos.lastMove == NO_MOVE) {
    fen += '-';
  } else {
    const int over = (move_from(pos.lastMove) + move_to(pos.lastMove)) / 2;
    fen += char('a' + over % 8);
    fen += char('1' + over / 8);
  }
  return fen + " " + std::to_string(halfmoves) + " 1";
}

// Runs one input. Returns nullptr, or what went wrong.
inline const char* run_fen_case(const uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::string text(bytes, size == 0 ? 0 : strnlen(bytes, size));
  const char* fen = text.c_str();

  for (int before = WHITE; before <= BLACK; ++before) {
    Position read{};
    read.side = before;
    read_fen(fen, read);
    if (read.side != WHITE && read.side != BLACK) return "read_fen gave no side to move";
    if (!consistent_setup(read.board, read.map, read.side))
      return "read_fen gave an inconsistent board";
  }

  Position strict{};
  int halfmoves = 0;
  const char* why = read_fen(fen, strict, FenRules::Strict, &halfmoves);
  const int accepted = why == nullptr;
  Game start;
  start.reset();
  const char* ignored = "";
  start.set_checked_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &ignored);
  Game g = start;
  const char* why2 = nullptr;
  const int set = g.set_checked_fen(fen, &why2);
  if (set != accepted) return "the strict reading and set_checked_fen disagree";
  if (!accepted) {
    if (why[0] == '\0' || why2 == nullptr) return "a FEN refused without a reason";
    if (!same_position(g, start)) return "a refused FEN changed the game";
    return nullptr;
  }
  if (const char* fault = accepted_fault(g)) return fault;

  const std::string written = written_fen(strict, halfmoves);
  Position again{};
  int halfmovesAgain = -1;
  if (read_fen(written.c_str(), again, FenRules::Strict, &halfmovesAgain) != nullptr)
    return "a written FEN is refused";
  if (memcmp(&again.board, &strict.board, sizeof again.board) != 0 ||
      memcmp(again.map, strict.map, sizeof again.map) != 0 || again.side != strict.side ||
      again.lastMove.bits != strict.lastMove.bits || halfmovesAgain != halfmoves)
    return "a written FEN reads as another position";
  Game h = start;
  if (!h.set_checked_fen(written.c_str(), &why)) return "a written FEN is refused by the game";
  if (!same_position(g, h)) return "a written FEN sets another game";
  return moves_fault(g);
}

} // namespace uci_fuzz
