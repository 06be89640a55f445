// The bench loop, shared by every front end and tool.
#include "engine/bench.h"

#include <cstdlib>

int read_bench_depth(const char* text, int& depth) {
  // strtol would accept leading blanks and a sign, so " 9" and "+9" are refused here first.
  if (text == nullptr || *text < '0' || *text > '9') return 0;
  char* end = nullptr;
  const long v = strtol(text, &end, 10);
  // "9x" stops at the x and is refused. The range is checked on the long, before narrowing; a
  // number too big for it comes back as LONG_MAX and fails too.
  if (*end != '\0' || v < 1 || v > BENCH_MAX_DEPTH) return 0;
  depth = int(v);
  return 1;
}

BenchTotals run_bench(Engine& engine, Game& game, int depth, EngineReporter* reporter,
                      BenchListener* listener) {
  BenchTotals totals{0, 0, 0};
  SearchLimits limits;
  limits.maxDepth = depth; // and no other limit: the depth alone decides
  const int64_t start = engine.clocks().wall_ms();
  for (int n = 0; n < BENCH_POSITION_COUNT; ++n) {
    // Entries left by the previous position would change the node count of this one.
    engine.clear_hash();
    game.set_fen(BenchPositionFens[n]);
    if (listener != nullptr) listener->position_set(n, game);
    const SearchResult result = engine.think(game, limits, reporter);
    totals.nodes += result.stats.nodes;
    totals.seconds += result.stats.seconds;
    if (listener != nullptr) listener->position_searched(n, game, result);
  }
  totals.wallMs = engine.clocks().wall_ms() - start;
  return totals;
}
