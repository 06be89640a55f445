// Check and pin masks: what making a move would do to the mover's king,
// known before the move is made.
#pragma once

#include "board/board.h"
#include "board/lines.h"

// The masks hold for a board whose words are consistent (colours disjoint,
// kinds disjoint, every piece of a colour has exactly one kind) and on which
// the side has exactly one king; `exact` says whether that is so. Otherwise
// the caller must make each move and look at the king.
struct KingSafety {
  bool exact;
  int king;          // the king's square
  Bitboard pinned;   // own pieces that are the only blocker of an enemy slider's ray
  Bitboard evasions; // destinations that answer the check: all squares when there is none
};

KingSafety king_safety(const Board& board, int side);

// Whether a piece of `side` other than its king that moves from `from` to
// `to` (no en passant: the captured piece, if any, stands on `to`) leaves the
// king safe. Only valid when ks.exact.
inline bool step_is_safe(const KingSafety& ks, int from, int to) {
  const Bitboard target = Bitboard(1) << to;
  if (!(ks.evasions & target)) return false;
  return !((ks.pinned >> from) & 1) || (Lines.line[ks.king][from] & target) != 0;
}
