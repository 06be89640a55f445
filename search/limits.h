// What a search is given: its limits, and the front end's look at its input
// while it runs; and the limits of a running search on the wall clock.
//
// A new limit is a field of SearchLimits, set by the front end that offers
// it and read where the worker looks at its limits (Worker::poll_limits) or
// at the root (rootsearch); for_helper() says whether the helpers of a
// parallel search keep it. The worker holds one copy of the limits, taken
// when its search starts.
#pragma once

#include <climits>
#include <cstdint>

#include "board/board.h"
#include "search/clock.h"
#include "search/statistics.h"

// The time limits of a running search as moments of the wall clock, set when
// it starts; a front end may set them anew while it runs (when a pondering
// search becomes a timed one).
struct SearchClock {
  int64_t startMs;
  int64_t deadlineMs; // no iteration begins from this moment
  int64_t stopAtMs;   // the running iteration is cut off from this moment; 0: never
  CpuClock startCpu;  // process CPU clock at the start

  // Limits counted from `nowMs`: no iteration begins after budgetMs, the
  // running one is cut off after hardMs (-1: never).
  void retime(int64_t nowMs, int budgetMs, int hardMs);
};

// A front end's look at its input while a search runs: called at every clock
// check of the search (every STOP_POLL_INTERVAL nodes), it may read what is
// waiting without blocking and may set new time limits; it returns true
// when the search must stop.
class SearchInput {
public:
  virtual ~SearchInput() = default;
  virtual bool look(SearchClock& clock) = 0;
};

// Limits of one search. Iterations 1, 2, ... run while the budget has not
// passed, up to maxDepth; the hard limits end the search inside an iteration,
// which is then dropped: the search plays what the last completed iteration
// found. When no hard limit is reached the search is exactly the same as
// without them.
// The deepest iteration a search runs when nothing limits it more.
constexpr int DEFAULT_MAX_DEPTH = 96;

struct SearchLimits {
  int maxDepth = DEFAULT_MAX_DEPTH;
  int budgetMs = 0;        // ms from the start after which no iteration begins
  int hardMs = -1;         // ms from the start at which the search stops; -1: none
  NodeCount nodeLimit = 0; // nodes visited (counted or not) at which it stops; 0: none
  SearchInput* input = nullptr;
  // The best `multiPv` root moves, each searched to the same depth with its
  // own score (the search of one best move when 1).
  int multiPv = 1;
  // When not empty: the only root moves searched (those of them that are
  // legal; all legal moves when none is).
  const Move* searchMoves = nullptr;
  int searchMoveCount = 0;
  // Milliseconds between two progress reports of a long search, the first
  // after as long; 0: none.
  int progressMs = 0;
  // The engine's main worker searches alone, however many threads it
  // has (so that a node limit gives the same search on any machine).
  bool oneThread = false;
  // When set, an iteration that counted no node ends the search. Every root
  // move then leads to a position the game has seen twice, a draw the search
  // finds before it counts a node, at any depth: deeper iterations would
  // only repeat it.
  bool endOnEmptyIteration = false;

  // The limits of a helper of this search: the same depth, node limit (of
  // all workers together) and root moves, one line, no clock, no input and
  // no reports. A helper searches until the main worker stops it, to the
  // depth limit, or until all workers together reach the node limit.
  SearchLimits for_helper() const {
    SearchLimits helper;
    helper.maxDepth = maxDepth;
    helper.nodeLimit = nodeLimit;
    helper.searchMoves = searchMoves;
    helper.searchMoveCount = searchMoveCount;
    helper.budgetMs = INT_MAX;
    helper.hardMs = -1;
    return helper;
  }
};

// Nodes between two clock checks (a power of two).
constexpr NodeCount STOP_POLL_INTERVAL = 1024;
