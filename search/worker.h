// A worker: everything one search writes. Its own copy of the root position
// and of the game's key history, its statistics, its stop state and its pawn
// cache; the transposition table it reads and writes is shared and passed in.
// A worker is large (the pawn cache): it lives on the heap, made once and
// used for search after search.
#pragma once

#include "board/board.h"
#include "eval/pawns.h"
#include "game/game.h"
#include "search/limits.h"
#include "search/statistics.h"
#include "search/table.h"

struct Worker {
  explicit Worker(TranspositionTable& table) : table(&table) {}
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
  unsigned long visited = 0; // nodes visited by the running search, counted or not
  unsigned long nodeLimit = 0;
  int aborted = 0;
  SearchClock clock{};
  SearchInput* input = nullptr;

  TranspositionTable* table;
  PawnCache pawns{};

  // Records `key` at absolute ply `ply` when the ply lies inside the history.
  void record(int ply, HashKey key) {
    if (ply >= 0 && ply < GAME_HISTORY_SIZE) history[ply] = key;
  }

  // 1 when the running search must unwind. Costs one increment and one test
  // per node; the limits are looked at only every STOP_POLL_INTERVAL nodes.
  int stopped() {
    if (aborted) return 1;
    if ((++visited & (STOP_POLL_INTERVAL - 1)) != 0) return 0;
    return poll_limits();
  }

  // Reads the clock, the node cap and the front end's input hook.
  int poll_limits();
};
