// The root search: iterative deepening over the root moves of a game.
#pragma once

#include "board/board.h"
#include "game/game.h"
#include "search/limits.h"
#include "search/pv.h"
#include "search/report.h"
#include "search/rootmoves.h"
#include "search/statistics.h"
#include "search/worker.h"

struct SearchResult {
  Move best;     // the move to play; NO_MOVE when the side to move has no move
  int score;     // the played line's; -32000 when no iteration completed
  int depth;     // the last completed iteration, 0 for none
  bool aborted;  // a hard limit ended the search inside an iteration
  bool searched; // false: no search ran (no legal move, or a book move): no score
  bool bookMove; // the move came from the opening book
  int selDepth;  // the deepest ply from the root the search reached
  // The lines of the last completed iteration, the best first (none when no
  // iteration completed), and which of them is played: the best, unless a
  // level chose a lesser one.
  RootLine lines[MAX_ROOT_LINES];
  int lineCount;
  int played;
  // The nodes counted (by every worker of the search) when the lines were
  // complete.
  NodeCount linesNodes;
  SearchStatistics stats;

  // The reply the played line expects to `best`, or NO_MOVE.
  Move ponder() const {
    if (lineCount == 0) return NO_MOVE;
    const MoveLine& pv = lines[played].pv;
    return pv.length >= 2 && pv.moves[0] == best ? pv.moves[1] : NO_MOVE;
  }
};

// Searches the game's position with the worker among the root moves `root`
// (made for this position and these limits by make_root_moves), within the
// limits, telling the reporter (nullptr: nobody) of its iterations. The game
// is not changed. A worker beside others (Worker::share) searches until the
// main worker stops it or it reaches the depth limit.
SearchResult rootsearch(Worker& w, const Game& game, const RootMoves& root,
                        const SearchLimits& limits, SearchReporter* reporter);
