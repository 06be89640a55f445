// "bench": the six bench positions searched to a fixed depth, with the node
// total and the speed in the words test frameworks read.
#pragma once

#include "uci/session.h"

// Searches the bench positions to `depth` (from a fresh table each) and
// prints the nodes and the speed; the game is the start position afterwards.
void print_bench(UciSession& s, int depth);
// Handles a "bench [depth]" line (depth 9 when none is given). A depth that
// cannot be read (no number from 1 to BENCH_MAX_DEPTH) is refused with one
// info string, and nothing is searched: returns 0 then, else 1.
int command_bench(UciSession& s, const char* line);
