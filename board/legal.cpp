// The legal-move test: a generation that stops at the first legal move.
#include "board/legal.h"

#include "board/movegen.h"

int no_legal_move(Board& board, PieceMap& map, int side, Move lastMove) {
  return has_legal_move(board, map, side, lastMove) ? 0 : 1;
}
