// The legal-move test used by the evaluation to recognise checkmate.
#pragma once

#include "board/position.h"

// Whether the side to move has no legal move (the evaluation asks only for a
// side in check: checkmate). `withEnPassant` false leaves en passant out, as
// the evaluation asks.
bool no_legal_move(Position& pos, bool withEnPassant = true);
