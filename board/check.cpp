// Attack and check detection: sliders first, then the leapers.
#include "board/check.h"

#include "board/attacks.h"

int square_attacked_through(const Board& board, int attacker, int sq, Bitboard occ) {
  const Bitboard a = board.bb[attacker];
  const Bitboard r = rook_attacks(sq, occ);
  const Bitboard b = bishop_attacks(sq, occ);
  if (a & board.bb[QUEEN] & (r | b)) return 1;
  if (a & board.bb[ROOK] & r) return 1;
  if (a & board.bb[BISHOP] & b) return 1;
  if (a & board.bb[KNIGHT] & KnightAttackedFrom[sq]) return 1;
  if (a & board.bb[PAWN] & PawnAttackedFrom[attacker][sq]) return 1;
  if (a & board.bb[KING] & KingAttackedFrom[sq]) return 1;
  return 0;
}

int square_attacked(const Board& board, int attacker, int sq) {
  return square_attacked_through(board, attacker, sq, board.bb[WHITE] | board.bb[BLACK]);
}

int in_check(const Board& board, int side) {
  // Without a king this asks about a1, as bitscan_forward(0) is 0.
  return square_attacked(board, side ^ 1, bitscan_forward(board.bb[side] & board.bb[KING]));
}
