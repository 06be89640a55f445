// What a search is given: its limits, and the front end's input, which it
// polls while it runs; and the limits of a running search on the wall clock.
//
// A new limit is a field of SearchLimits, set by the front end that offers
// it and read where the worker looks at its limits (Worker::poll_limits) or
// at the root (rootsearch); for_helper() says whether the helpers of a
// parallel search keep it. Every limit has a named value for "none", its
// default: a SearchLimits as it is made searches to DEFAULT_MAX_DEPTH with
// no other bound. The worker holds one copy of the limits, taken when its
// search starts, and reads no other.
#pragma once

#include <climits>
#include <cstdint>

#include "board/board.h"
#include "search/clock.h"
#include "search/statistics.h"

// The deepest iteration a search runs when nothing limits it more.
constexpr int DEFAULT_MAX_DEPTH = 96;

// The "none" of each limit.
constexpr int NO_DEPTH_LIMIT = DEFAULT_MAX_DEPTH; // iterations up to the deepest a search runs
constexpr NodeCount NO_NODE_LIMIT = 0;            // no count of nodes stops the search
constexpr int NO_TIME_BUDGET = INT_MAX;           // every iteration may begin, however late
constexpr int NO_HARD_STOP = -1;                  // no moment cuts an iteration off

// What the front end's input said while a search runs, as a poll returns it:
// nothing for the search, "stop", "quit", or a ponderhit, from which moment
// the search has the time limits it carries, counted from when the search
// takes it in (NO_TIME_BUDGET and NO_HARD_STOP: none, a search that only its
// depth or node limit ends).
struct InputEvent {
  enum class Kind { NOTHING, STOP, QUIT, PONDERHIT };
  Kind kind = Kind::NOTHING;
  int budgetMs = NO_TIME_BUDGET;
  int hardMs = NO_HARD_STOP;

  static InputEvent stop() { return {Kind::STOP}; }
  static InputEvent quit() { return {Kind::QUIT}; }
  static InputEvent ponderhit(int budgetMs, int hardMs) {
    return {Kind::PONDERHIT, budgetMs, hardMs};
  }
  // Whether the search must end (on "stop" or "quit").
  bool ends_search() const { return kind == Kind::STOP || kind == Kind::QUIT; }
};

// A front end's input as a running search polls it: at every clock check
// (every STOP_POLL_INTERVAL nodes) the main worker calls poll, which reads
// what is waiting without blocking, answers what the front end answers
// itself (UCI's "isready") and returns what the search must do. The worker
// applies the event; the front end touches nothing of the search.
class SearchInput {
public:
  virtual ~SearchInput() = default;
  virtual InputEvent poll() = 0;
};

// The time limits of a running search as moments of the wall clock, set when
// it starts and again when its input brings a ponderhit.
struct SearchClock {
  static constexpr int64_t NEVER = INT64_MAX;
  int64_t startMs = 0;
  int64_t deadlineMs = NEVER; // no iteration begins from this moment
  int64_t stopAtMs = NEVER;   // the running iteration is cut off from this moment
  CpuClock startCpu = 0;      // process CPU clock at the start

  // Limits counted from `nowMs`: no iteration begins after budgetMs, the
  // running one is cut off after hardMs (NO_TIME_BUDGET, NO_HARD_STOP: never).
  void retime(int64_t nowMs, int budgetMs, int hardMs);
};

// Limits of one search. Iterations 1, 2, ... run while the budget has not
// passed, up to maxDepth; the hard limits end the search inside an iteration,
// which is then dropped: the search plays what the last completed iteration
// found. When no hard limit is reached the search is exactly the same as
// without them.
struct SearchLimits {
  int maxDepth = NO_DEPTH_LIMIT; // the last iteration; 0 or below: none is searched
  // ms from the start after which no iteration begins (0 or below: none
  // begins).
  int budgetMs = NO_TIME_BUDGET;
  int hardMs = NO_HARD_STOP;           // ms from the start at which the search stops
  NodeCount nodeLimit = NO_NODE_LIMIT; // nodes visited (counted or not) at which it stops
  // No time limit now or later: the search takes no time limits from a
  // ponderhit either.
  bool noClock = false;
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
    return helper;
  }
};

// Nodes between two clock checks (a power of two).
constexpr NodeCount STOP_POLL_INTERVAL = 1024;
