// The legal-move test: one full generation, only for a side in check.
#include "board/legal.h"

#include "board/movegen.h"

int no_legal_move(Board& board, PieceMap& map, int side, Move lastMove, int inCheck) {
  if (!inCheck) return 0;
  Move list[MAX_MOVES];
  return genmoves(board, map, list, side, lastMove) == 0 ? 1 : 0;
}
