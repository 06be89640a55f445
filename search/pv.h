// The principal variation as the transposition table holds it.
#pragma once

#include "board/position.h"
#include "game/game.h"
#include "search/table.h"

constexpr int MAX_PV_LENGTH = 64;

// A line of moves from a position: a principal variation.
struct MoveLine {
  Move moves[MAX_PV_LENGTH];
  int length;
};

// Follows the table's moves from the position, taking only legal moves and
// stopping at a missing entry or a repeated position; writes at most
// min(max, MAX_PV_LENGTH) moves to `out` and returns how many. The root
// search stores nothing for the root itself, so the search passes its best
// move as `first`: the line starts with it (when legal, a root move the
// generator leaves out included) and the table gives the rest. With `game`,
// the game whose position `pos` holds, the line also ends with a move that
// draws by the rules: one into a position that then stands for the third
// time in the game and the line, or one that makes a hundred plies without
// a capture or a pawn move. The position is left as it was.
int tt_principal_variation(const TranspositionTable& table, Position& pos, Move* out, int max,
                           Move first = NO_MOVE, const Game* game = nullptr);
