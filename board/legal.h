// The legal-move test used by the evaluation to recognise checkmate.
#pragma once

#include "board/board.h"

// 1 when `side` has no legal move; 0 at once when inCheck is 0.
int no_legal_move(Board& board, PieceMap& map, int side, Move lastMove, int inCheck);
