// A worker: everything one search writes. Its own copy of the root position,
// the keys of the line it searches, its statistics, its stop state and its
// pawn cache; the transposition table it reads and writes is shared and
// passed in.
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
#include "search/rootmoves.h"
#include "search/statistics.h"
#include "search/table.h"

struct Worker;

// What the workers of one search share besides the table, when several search
// the same position at once: the word that stops them all, and the workers
// themselves, whose counts the main worker adds up.
struct SearchShare {
  std::atomic<bool> stop{false};
  // A helper that completes the last iteration ends the search (not when
  // the main worker searches several best lines, which the helpers do not).
  bool helpersEnd = true;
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
  // pairs.
  Position pos;
  // The keys of the positions before it: the game's own (entry p: the
  // position at absolute ply p, read for p below rootPly), and those of the
  // line searched (entry p - rootPly: the node at absolute ply p).
  const HashKey* gameKeys = nullptr;
  HashKey lineKeys[GAME_HISTORY_SIZE];

  SearchStatistics stats;

  // The limits of the running search, copied when it starts, and its time
  // limits on the wall clock.
  SearchLimits limits;
  SearchClock clock{};
  // The hard stop. Once a limit is hit, `aborted` is set and every node
  // unwinds at once: the board is restored, nothing of the unfinished
  // iteration is stored.
  NodeCount visited = 0; // nodes visited by the running search, counted or not
  bool aborted = false;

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

  // Progress reports of a long search (the main worker, when its limits ask
  // for them): where to, when next, and what to tell: the iteration under
  // way and the deepest absolute ply reached.
  SearchReporter* reporter = nullptr;
  int64_t nextProgressMs = 0;
  int depth = 0;
  int rootPly = 0;
  int maxPly = 0;

  // Starts a search of the game's position among the root moves `root`: the
  // position as the root moves were listed on it, the game's keys, the
  // limits (copied), fresh counters and clocks, nothing reported yet.
  void start(const Game& game, const RootMoves& root, const SearchLimits& searchLimits,
             SearchReporter* searchReporter);

  // Records the key of the node at absolute ply `ply` (rootPly or deeper,
  // below GAME_HISTORY_SIZE) and tells whether it is the third occurrence of
  // its position: only entries at an even distance (same side to move) are
  // compared, back to the start of the game, the line's own first, then the
  // game's.
  bool record_and_repeats(int ply, HashKey key) {
    lineKeys[ply - rootPly] = key;
    int count = 1;
    int i = ply - 2;
    for (; i >= rootPly; i -= 2) {
      if (lineKeys[i - rootPly] == key && ++count > 2) return true;
    }
    for (; i >= 0; i -= 2) {
      if (gameKeys[i] == key && ++count > 2) return true;
    }
    return false;
  }

  // Notes a node at absolute ply `ply` (for the deepest ply reached).
  void note_ply_reached(int ply) {
    if (ply > maxPly) maxPly = ply;
  }

  // Whether the running search must unwind. Costs one increment and one
  // test per node; the limits are looked at only every STOP_POLL_INTERVAL
  // nodes.
  bool stopped() {
    if (aborted) return true;
    if ((++visited & (STOP_POLL_INTERVAL - 1)) != 0) return false;
    return poll_limits();
  }

  // Reads the clock, the node cap and the front end's input (the main
  // worker), or the word of the main worker (the others).
  bool poll_limits();

  // Applies what the input said: "stop" or "quit" end the search, a
  // ponderhit sets its time limits anew from the worker's own clock.
  void take_in(const InputEvent& event);
};
