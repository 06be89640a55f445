// Attack and check detection.
#pragma once

#include "board/board.h"

// 1 when a piece of `attacker` attacks `sq`.
int square_attacked(const Board& board, int attacker, int sq);
// The same with the sliders' rays blocked by `occ` instead of the board's
// pieces (a king that steps away no longer shields the squares behind it).
int square_attacked_through(const Board& board, int attacker, int sq, Bitboard occ);
// 1 when the king of `side` is attacked by the other side.
int in_check(const Board& board, int side);
