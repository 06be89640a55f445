// The legal-move test used by the evaluation to recognise checkmate.
#pragma once

#include "board/board.h"

// 1 when `side` has no legal move (the evaluation asks only for a side in
// check: checkmate).
int no_legal_move(Board& board, PieceMap& map, int side, Move lastMove);
