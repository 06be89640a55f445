// "go perft N": the leaf count of every root move and their total, in the
// form other UCI engines print it.
#pragma once

#include "uci/session.h"

// The deepest perft "go perft" counts; a larger depth is taken as this.
constexpr int UCI_PERFT_MAX_DEPTH = 12;

// Counts the game position's legal moves (all promotions, castling as the
// rules allow it) to `depth` plies (1 and more): one "move: count" line per
// root move, an empty line, "Nodes searched: N" and an empty line.
void print_perft(UciSession& s, int depth);
