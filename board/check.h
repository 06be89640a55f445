// Attack and check detection.
#pragma once

#include "board/board.h"

// 1 when a piece of `attacker` attacks `sq`.
int square_attacked(const Board& board, int attacker, int sq);
// 1 when the king of `side` is attacked by the other side.
int in_check(const Board& board, int side);
