// The worker: the start of a search, and its look at its limits every
// STOP_POLL_INTERVAL nodes.
#include "search/worker.h"

void SearchClock::retime(int64_t nowMs, int budgetMs, int hardMs) {
  deadlineMs = nowMs + budgetMs;
  stopAtMs = hardMs >= 0 ? nowMs + hardMs : 0;
}

NodeCount SearchShare::visited_by_all(const Worker& self) const {
  NodeCount total = self.visited;
  for (int i = 0; i < count; ++i) {
    if (workers[i] != &self) total += workers[i]->publishedVisited.load(std::memory_order_relaxed);
  }
  return total;
}

NodeCount SearchShare::nodes_by_all(const Worker& self) const {
  NodeCount total = self.stats.nodes;
  for (int i = 0; i < count; ++i) {
    if (workers[i] != &self) total += workers[i]->publishedNodes.load(std::memory_order_relaxed);
  }
  return total;
}

void Worker::start(const Game& game, const RootMoves& root, const SearchLimits& searchLimits,
                   SearchReporter* searchReporter) {
  pos = root.pos;
  gameKeys = game.history;
  limits = searchLimits;
  reporter = searchReporter;
  stats = SearchStatistics{};
  clock.startCpu = clocks.cpu_clock();
  const int64_t now = clocks.wall_ms();
  clock.startMs = now;
  clock.retime(now, limits.budgetMs, limits.hardMs);
  aborted = false;
  visited = 0;
  nextProgressMs = now + limits.progressMs;
  depth = 0;
  rootPly = game.ply;
  maxPly = game.ply;
}

bool Worker::poll_limits() {
  const NodeCount nodeLimit = limits.nodeLimit;
  if (nodeLimit != 0 && (share == nullptr ? visited : share->visited_by_all(*this)) >= nodeLimit)
    aborted = true;
  if (share != nullptr) {
    publishedVisited.store(visited, std::memory_order_relaxed);
    publishedNodes.store(stats.nodes, std::memory_order_relaxed);
    if (share->stop.load(std::memory_order_relaxed)) aborted = true;
    // Every worker watches the node limit of all together, not only the
    // main one: a helper that waited for the main worker's next look would
    // search on past the limit for as long as the main worker is kept off
    // the processor. So the total stays below the limit plus 1024 nodes a
    // worker, however the threads are scheduled.
    if (id != 0) {
      if (aborted) share->stop.store(true, std::memory_order_relaxed);
      return aborted;
    }
  }
  const int progressMs = limits.progressMs;
  const int64_t now = clock.stopAtMs != 0 || progressMs > 0 ? clocks.wall_ms() : 0;
  if (clock.stopAtMs != 0 && now >= clock.stopAtMs) aborted = true;
  if (limits.input != nullptr && limits.input->look(clock)) aborted = true;
  if (aborted && share != nullptr) share->stop.store(true, std::memory_order_relaxed);
  if (progressMs > 0 && !aborted && now >= nextProgressMs && reporter != nullptr) {
    nextProgressMs = now + progressMs;
    const SearchTick tick = {depth, maxPly - rootPly, search_nodes(), now, table->hashfull()};
    reporter->progress(tick);
  }
  return aborted;
}
