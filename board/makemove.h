// Making and unmaking moves in place. With keepKey set, Board.hash is kept
// equal to compute_hash() of the new position; undomove restores it from the
// key the caller saved before domove.
#pragma once

#include "board/board.h"

void domove(Board& board, PieceMap& map, Move m, int side, int keepKey, Move lastMove);
void undomove(Board& board, PieceMap& map, Move m, int side, int keepKey, HashKey savedKey);
