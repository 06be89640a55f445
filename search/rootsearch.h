// The root search: iterative deepening over the root moves of a game.
#pragma once

#include "board/board.h"
#include "game/game.h"
#include "search/limits.h"
#include "search/report.h"
#include "search/statistics.h"
#include "search/worker.h"

struct SearchResult {
  Move best;     // NO_MOVE when the side to move has no move
  int score;     // of the last completed iteration; -32000 when none completed
  int depth;     // the last completed iteration, 0 for none
  bool aborted;  // a hard limit ended the search inside an iteration
  bool searched; // false: no search ran (no legal move, or a book move): no score
  bool bookMove; // the move came from the opening book
  SearchStatistics stats;
};

// Keeps of the n root moves in `list` those the limits name (searchMoves,
// when it names any of them; else all) and returns how many are left. A
// named promotion to a knight, bishop or rook (which the generator does not
// list) takes its place among them where the queen's promotion is listed.
// `list` holds MAX_MOVES moves.
int restrict_root_moves(Move* list, int n, const SearchLimits& limits);

// Searches the game's position with the worker, within the limits, telling
// the reporter (nullptr: nobody) of its iterations. The game is not changed.
// A worker beside others (Worker::share) searches until the main worker
// stops it or it reaches the depth limit.
SearchResult rootsearch(Worker& w, const Game& game, const SearchLimits& limits,
                        SearchReporter* reporter);
