// Leaf counts of the move generator, the exact check of genmoves: every move
// is made and the move just made is passed on as the last move, exactly as
// the search does. The lists are counted unsorted: the order changes no count.
#pragma once

#include <cstdint>

#include "board/position.h"

uint64_t perft(Position& pos, int depth);

// Every legal move by the rules of chess, unsorted: the generator's moves
// and those it leaves out (board/ungenerated.h). `list` is MAX_MOVES long.
int legal_moves_by_the_rules(Position& pos, Move* list);

// Leaf counts of the rules of chess (under-promotions, and castling with the
// rook's path attacked, counted too), the count other engines print; 1 at
// depth 0.
uint64_t perft_by_the_rules(Position& pos, int depth);
