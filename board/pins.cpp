// Check and pin masks from the king's point of view: every enemy slider on a
// line with the king either checks it (nothing between), pins the one piece
// between (when that piece is the side's own), or does nothing.
#include "board/pins.h"

#include "board/attacks.h"

namespace {

// Colours disjoint, kinds disjoint, and the kinds covering exactly the
// coloured squares, with the EMPTY word clear.
bool consistent_words(const Board& board) {
  Bitboard kinds = 0, overlap = 0;
  for (int kind = PAWN; kind <= KING; kind++) {
    overlap |= kinds & board.bb[kind];
    kinds |= board.bb[kind];
  }
  return !overlap && !(board.bb[WHITE] & board.bb[BLACK]) && board.bb[EMPTY] == 0 &&
         kinds == (board.bb[WHITE] | board.bb[BLACK]);
}

} // namespace

KingSafety king_safety(const Board& board, int side) {
  KingSafety ks{};
  const Bitboard kings = board.bb[side] & board.bb[KING];
  if (!kings || (kings & (kings - 1)) || !consistent_words(board)) return ks;
  ks.exact = true;
  const int k = bitscan_forward(kings);
  ks.king = k;
  const int other = side ^ 1;
  const Bitboard enemy = board.bb[other];
  const Bitboard occupied = board.bb[WHITE] | board.bb[BLACK];

  Bitboard checkers = enemy & ((board.bb[KNIGHT] & KnightAttackedFrom[k]) |
                               (board.bb[PAWN] & PawnAttackedFrom[other][k]) |
                               (board.bb[KING] & KingAttackedFrom[k]));
  Bitboard snipers = enemy & (((board.bb[ROOK] | board.bb[QUEEN]) & Lines.rookRays[k]) |
                              ((board.bb[BISHOP] | board.bb[QUEEN]) & Lines.bishopRays[k]));
  while (snipers) {
    const int s = pop_lowest(snipers);
    const Bitboard blockers = Lines.between[k][s] & occupied;
    if (!blockers)
      checkers |= SetMask[s];
    else if (!(blockers & (blockers - 1)) && (blockers & board.bb[side]))
      ks.pinned |= blockers;
  }

  if (!checkers) {
    ks.evasions = ~Bitboard(0);
  } else if (!(checkers & (checkers - 1))) {
    const int c = bitscan_forward(checkers);
    ks.evasions = checkers | Lines.between[k][c];
  }
  return ks;
}
