// A worker: everything one search writes. Its own copy of the root position
// and of the game's key history, its statistics, its stop state and its pawn
// cache; the transposition table it reads and writes is shared and passed in.
// A worker is large (the pawn cache): it lives on the heap, made once and
// used for search after search.
#pragma once

#include <atomic>

#include "board/board.h"
#include "eval/pawns.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/limits.h"
#include "search/report.h"
#include "search/statistics.h"
#include "search/table.h"

struct Worker;

// What the workers of one search share besides the table, when several search
// the same position at once: the word that stops them all, and the workers
// themselves, whose counts the main worker adds up.
struct SearchShare {
  std::atomic<int> stop{0};
  // A helper that completes the last iteration ends the search (not when
  // the main worker searches several best lines, which the helpers do not).
  int helpersEnd = 1;
  Worker* const* workers = nullptr;
  int count = 0;

  // Nodes visited (counted or not) and nodes counted by all workers, as each
  // last published them (the caller's own counts are exact).
  NodeCount visited_by_all(const Worker& self) const;
  NodeCount nodes_by_all(const Worker& self) const;
};

struct Worker {
  Worker(TranspositionTable& table, const Clocks& clocks, int id = 0)
      : table(&table), clocks(clocks), id(id) {}
  Worker(const Worker&) = delete;
  Worker& operator=(const Worker&) = delete;

  // The position searched, changed only by strictly nested domove/undomove
  // pairs, and the keys of the game that led to it (entry p: the position
  // at absolute ply p; the search records the positions of its own line).
  Board board;
  PieceMap map;
  HashKey history[GAME_HISTORY_SIZE];

  SearchStatistics stats;

  // The hard stop. Once a limit is hit, `aborted` is set and every node
  // unwinds at once: the board is restored, nothing of the unfinished
  // iteration is stored.
  NodeCount visited = 0; // nodes visited by the running search, counted or not
  NodeCount nodeLimit = 0;
  int aborted = 0;
  SearchClock clock{};
  SearchInput* input = nullptr;

  TranspositionTable* table;
  const Clocks& clocks; // the system's wall and CPU clocks
  PawnCache pawns{};

  // Searching beside others: what they share (nullptr when searching alone),
  // and this worker's number. Worker 0, the main worker, alone looks at the
  // clock and the input and stops the others; each worker publishes its
  // counts at every clock check, and any worker that finds the node limit
  // of all together reached stops them all.
  SearchShare* share = nullptr;
  const int id;
  std::atomic<NodeCount> publishedVisited{0};
  std::atomic<NodeCount> publishedNodes{0};

  // The nodes counted so far by this search: this worker's, or with others
  // beside it, all of theirs.
  NodeCount search_nodes() const {
    return share == nullptr ? stats.nodes : share->nodes_by_all(*this);
  }

  // Progress reports of a long search (the main worker, when asked for):
  // where to, how often, and what to tell: the iteration under way and the
  // deepest absolute ply reached.
  SearchReporter* reporter = nullptr;
  int progressMs = 0;
  int64_t nextProgressMs = 0;
  int depth = 0;
  int rootPly = 0;
  int maxPly = 0;

  // Records `key` at absolute ply `ply` when the ply lies inside the history.
  void record(int ply, HashKey key) {
    if (ply >= 0 && ply < GAME_HISTORY_SIZE) history[ply] = key;
  }

  // Notes a node at absolute ply `ply` (for the deepest ply reached).
  void reached(int ply) {
    if (ply > maxPly) maxPly = ply;
  }

  // 1 when the running search must unwind. Costs one increment and one test
  // per node; the limits are looked at only every STOP_POLL_INTERVAL nodes.
  int stopped() {
    if (aborted) return 1;
    if ((++visited & (STOP_POLL_INTERVAL - 1)) != 0) return 0;
    return poll_limits();
  }

  // Reads the clock, the node cap and the front end's input hook (the main
  // worker), or the word of the main worker (the others).
  int poll_limits();
};
