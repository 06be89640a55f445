// Leaf counts of the move generator, the exact check of genmoves: every move
// is made and the move just made is passed on as the last move, exactly as
// the search does. The lists are counted unsorted: the order changes no count.
#pragma once

#include <cstdint>

#include "board/position.h"

uint64_t perft(Position& pos, int depth);
