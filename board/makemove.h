// Making and unmaking moves in place. With keepKey set, Board.hash is kept
// equal to compute_hash() of the new position; undomove restores it from the
// key the caller saved before domove.
#pragma once

#include "board/board.h"

// The keepKey argument: whether Board.hash follows the move.
constexpr int KEEP_KEY = 1;
constexpr int SKIP_KEY = 0;

void domove(Board& board, PieceMap& map, Move m, int side, int keepKey, Move lastMove);
void undomove(Board& board, PieceMap& map, Move m, int side, int keepKey, HashKey savedKey);
