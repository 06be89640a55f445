// Attack and check detection: sliders first, then the leapers.
#include "board/check.h"

#include "board/attacks.h"
#include "board/lines.h"

bool square_attacked_through(const Board& board, int attacker, int sq, Bitboard occ) {
  const Bitboard a = board.bb[attacker];
  // A slider's rays are looked up only when one stands on a line with sq.
  const Bitboard straight = a & (board.bb[ROOK] | board.bb[QUEEN]) & Lines.rookRays[sq];
  if (straight && (rook_attacks(sq, occ) & straight)) return true;
  const Bitboard diagonal = a & (board.bb[BISHOP] | board.bb[QUEEN]) & Lines.bishopRays[sq];
  if (diagonal && (bishop_attacks(sq, occ) & diagonal)) return true;
  if (a & board.bb[KNIGHT] & KnightAttackedFrom[sq]) return true;
  if (a & board.bb[PAWN] & PawnAttackedFrom[attacker][sq]) return true;
  if (a & board.bb[KING] & KingAttackedFrom[sq]) return true;
  return false;
}

bool square_attacked(const Board& board, int attacker, int sq) {
  return square_attacked_through(board, attacker, sq, board.bb[WHITE] | board.bb[BLACK]);
}

bool in_check(const Board& board, int side) {
  // Without a king this asks about a1, as bitscan_forward(0) is 0.
  return square_attacked(board, side ^ 1, bitscan_forward(board.bb[side] & board.bb[KING]));
}
