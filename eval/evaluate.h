// Static evaluation: material and piece-square values, two pawn-structure
// penalties, pawn-count terms and mobility. Scores are hundredths of a pawn,
// 16-bit, from WHITE's point of view.
#pragma once

#include "board/position.h"
#include "eval/pawns.h"

// Static score from WHITE's point of view; a side to move in check (inCheck
// set) with no legal move (en passant left out) scores as mated at absolute
// ply `ply`. The pawn terms come from (and go to) `pawns`.
int evaluate(Position& pos, bool inCheck, int ply, PawnCache& pawns);
