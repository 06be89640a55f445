// The helper threads of a parallel search: each owns a worker and searches
// the same position as the main worker, sharing nothing with it but the
// transposition table and the word that stops them. The threads are started
// once, when their number is set, and wait between searches.
#pragma once

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "game/game.h"
#include "search/limits.h"
#include "search/rootsearch.h"
#include "search/table.h"
#include "search/worker.h"

class HelperPool {
public:
  HelperPool() = default;
  HelperPool(const HelperPool&) = delete;
  HelperPool& operator=(const HelperPool&) = delete;
  ~HelperPool();

  // `count` helpers (worker ids 1..count), each with its own worker on
  // `table`, reading `clocks`; the helpers it had end first.
  void resize(int count, TranspositionTable& table, const Clocks& clocks);
  int size() const { return int(workers_.size()); }
  Worker& worker(int i) { return *workers_[size_t(i)]; }

  // Every helper starts searching the game's position among the root moves
  // within `limits` (a helper's: SearchLimits::for_helper); they stop when
  // share.stop is set or at the depth limit.
  void start(const Game& game, const RootMoves& root, const SearchLimits& limits,
             SearchShare& share);
  // Waits until every helper has ended its search.
  void wait();
  // Helper i's result of the search just ended.
  const SearchResult& result(int i) const { return results_[size_t(i)]; }

private:
  void run(int i, unsigned long seen);
  void stop_threads();

  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<SearchResult> results_;
  std::vector<std::thread> threads_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  unsigned long generation_ = 0;
  int running_ = 0;
  bool quit_ = false;
  const Game* game_ = nullptr;
  const RootMoves* root_ = nullptr;
  SearchLimits limits_;
};
