// Attack and check detection.
#pragma once

#include "board/board.h"

// Whether a piece of `attacker` attacks `sq`.
bool square_attacked(const Board& board, int attacker, int sq);
// The same with the sliders' rays blocked by `occ` instead of the board's
// pieces (a king that steps away no longer shields the squares behind it).
bool square_attacked_through(const Board& board, int attacker, int sq, Bitboard occ);
// Whether the king of `side` is attacked by the other side.
bool in_check(const Board& board, int side);
