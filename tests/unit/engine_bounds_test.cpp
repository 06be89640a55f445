// The engine's bounds (what tests and fuzz targets cap every search and
// setting with): depth and nodes, no clock even when the front end's input
// sets one, and the table's size and the threads folded into their range.
#include <gtest/gtest.h>

#include <memory>

#include "engine/bench.h"
#include "engine/engine.h"
#include "tests/core_hooks.h"
#include "tests/core_system.h"

namespace {

std::unique_ptr<Engine> bounded_engine(const EngineBounds& bounds) {
  auto engine = std::make_unique<Engine>(core_system::clocks(), core_system::memory());
  bound_engine(*engine, bounds);
  engine->set_hash(1);
  return engine;
}

// An input that, at its first poll, leaves the search no time at all (as a
// "ponderhit" gives a timed search its time limits).
class TimeRunsOut : public SearchInput {
public:
  int polls = 0;
  InputEvent poll() override { return polls++ == 0 ? InputEvent::ponderhit(0, 0) : InputEvent{}; }
};

SearchResult think(Engine& engine, const SearchLimits& limits) {
  Game game;
  game.reset();
  game.set_fen(BenchPositionFens[4]);
  return engine.think(game, limits, nullptr);
}

TEST(EngineBounds, DepthNodesAndTheClock) {
  struct Case {
    const char* name;
    EngineBounds bounds;
    int depth;     // the search's own depth limit
    int budgetMs;  // its own time budget
    bool input;    // with the input that takes the time away
    int wantDepth; // the last completed iteration
    bool wantCut;  // a hard limit ended it
  } cases[] = {
      {"no bounds", {}, 4, NO_TIME_BUDGET, false, 4, false},
      {"depth bounded", {3, 0, false, 0, 0}, 20, NO_TIME_BUDGET, false, 3, false},
      {"nodes bounded", {0, 1000, false, 0, 0}, 20, NO_TIME_BUDGET, false, -1, true},
      {"no time, no bound", {}, 4, 0, false, 0, false},
      {"no time, no clock", {0, 0, true, 0, 0}, 4, 0, false, 4, false},
      {"clock set by the input", {}, 6, NO_TIME_BUDGET, true, -1, true},
      {"clock set by the input, no clock", {0, 0, true, 0, 0}, 6, NO_TIME_BUDGET, true, 6, false},
  };
  for (const Case& c : cases) {
    const auto engine = bounded_engine(c.bounds);
    TimeRunsOut hook;
    SearchLimits limits;
    limits.maxDepth = c.depth;
    limits.budgetMs = c.budgetMs;
    if (c.input) limits.input = &hook;
    const SearchResult r = think(*engine, limits);
    if (c.wantDepth >= 0) EXPECT_EQ(r.depth, c.wantDepth) << c.name;
    EXPECT_EQ(r.aborted, c.wantCut) << c.name;
    if (c.bounds.maxNodes > 0) EXPECT_LT(r.stats.nodes, c.bounds.maxNodes + STOP_POLL_INTERVAL);
    if (c.input) EXPECT_GT(hook.polls, 0) << c.name;
  }
}

TEST(EngineBounds, TableSizeAndThreadsAreFolded) {
  EngineBounds bounds;
  bounds.maxHashMb = 2;
  bounds.maxThreads = 2;
  const auto engine = bounded_engine(bounds);
  // 100 MB asked: 1 + 100 % 2 = 1 MB, 2^15 slots of 32 or 28 bytes; the size
  // asked is what the engine says it has, so that asking again changes
  // nothing.
  engine->set_hash(100);
  EXPECT_EQ(engine->hash_mb(), 100);
  EXPECT_EQ(engine->table().count(), 32768u);
  engine->set_hash(2);
  EXPECT_EQ(engine->table().count(), 65536u);
  engine->clear_hash();
  EXPECT_EQ(engine->table().count(), 65536u);
  engine->set_threads(7);
  EXPECT_EQ(engine->threads(), 2);
  engine->set_threads(1);
  EXPECT_EQ(engine->threads(), 1);
  // Without bounds the sizes are as asked.
  const auto free = bounded_engine(EngineBounds{});
  free->set_hash(2);
  EXPECT_EQ(free->table().count(), 65536u);
  free->set_threads(3);
  EXPECT_EQ(free->threads(), 3);
}

} // namespace
