// The worker: the start of a search, and its look at its limits and its
// input every STOP_POLL_INTERVAL nodes.
#include "search/worker.h"

void SearchClock::retime(int64_t nowMs, int budgetMs, int hardMs) {
  deadlineMs = budgetMs == NO_TIME_BUDGET ? NEVER : nowMs + budgetMs;
  stopAtMs = hardMs == NO_HARD_STOP ? NEVER : nowMs + hardMs;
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
  if (nodeLimit != NO_NODE_LIMIT &&
      (share == nullptr ? visited : share->visited_by_all(*this)) >= nodeLimit)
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
  const bool hardStop = clock.stopAtMs != SearchClock::NEVER;
  const int64_t now = hardStop || progressMs > 0 ? clocks.wall_ms() : 0;
  if (hardStop && now >= clock.stopAtMs) aborted = true;
  if (limits.input != nullptr) take_in(limits.input->poll());
  if (aborted && share != nullptr) share->stop.store(true, std::memory_order_relaxed);
  if (progressMs > 0 && !aborted && now >= nextProgressMs && reporter != nullptr) {
    nextProgressMs = now + progressMs;
    const SearchTick tick = {depth, maxPly - rootPly, search_nodes(), now, table->hashfull()};
    reporter->progress(tick);
  }
  return aborted;
}

void Worker::take_in(const InputEvent& event) {
  if (event.ends_search()) aborted = true;
  // A ponderhit: the search's time limits from now on, unless it has no
  // clock at all.
  if (event.kind == InputEvent::Kind::PONDERHIT && !limits.noClock)
    clock.retime(clocks.wall_ms(), event.budgetMs, event.hardMs);
}
