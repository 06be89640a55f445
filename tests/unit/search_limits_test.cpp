// The limits a search is given: limits as they are made bound nothing but
// the depth, and what the front end's input says while a search runs ends
// it or gives it new time limits, which the worker applies to its own clock.
#include <gtest/gtest.h>

#include <memory>

#include "engine/bench.h"
#include "engine/engine.h"
#include "tests/core_system.h"

namespace {

Game bench_game(int n) {
  Game game;
  game.reset();
  game.set_fen(BenchPositionFens[n]);
  return game;
}

std::unique_ptr<Engine> engine_with(int threads) {
  auto engine = std::make_unique<Engine>(core_system::clocks(), core_system::memory());
  engine->set_hash(1);
  engine->set_threads(threads);
  return engine;
}

TEST(SearchLimits, MadeWithOnlyADepthTheySearchToIt) {
  // Alone and with a helper, whose limits come from the main worker's.
  for (int threads : {1, 2}) {
    const auto engine = engine_with(threads);
    Game game = bench_game(0);
    SearchLimits limits;
    limits.maxDepth = 6;
    const SearchResult r = engine->think(game, limits, nullptr);
    EXPECT_TRUE(r.searched) << threads;
    EXPECT_EQ(r.depth, 6) << threads;
    EXPECT_GT(r.stats.nodes, 0u) << threads;
    // Alone, nothing cuts the search off. Beside a helper, the first worker
    // to complete depth 6 stops the other inside its iteration, whichever
    // the scheduler lets finish first: the played result is still depth 6.
    if (threads == 1) EXPECT_FALSE(r.aborted);
  }
}

// An input that says `event` at the search's first poll and nothing after.
class SaysOnce : public SearchInput {
public:
  explicit SaysOnce(InputEvent event) : event_(event) {}
  int polls = 0;
  InputEvent poll() override { return polls++ == 0 ? event_ : InputEvent{}; }

private:
  InputEvent event_;
};

TEST(SearchLimits, TheWorkerAppliesWhatTheInputSays) {
  // A search to depth 20 would run for minutes: the node limit only guards
  // against a hang. The first poll comes after STOP_POLL_INTERVAL nodes; a
  // search cut off by what it said ends there or at the next poll.
  constexpr NodeCount GUARD = 5000000;
  struct Case {
    const char* name;
    InputEvent event;
    int maxDepth;
    bool wantAll;     // every iteration up to maxDepth completed
    bool wantAborted; // cut off inside an iteration, at the first or second poll
  } cases[] = {
      {"nothing", {}, 5, true, false},
      {"stop", InputEvent::stop(), 20, false, true},
      {"quit", InputEvent::quit(), 20, false, true},
      // The budget is over at once: the running iteration ends, no other
      // begins.
      {"ponderhit, no budget left", InputEvent::ponderhit(0, NO_HARD_STOP), 20, false, false},
      {"ponderhit, hard stop now", InputEvent::ponderhit(NO_TIME_BUDGET, 0), 20, false, true},
      {"ponderhit without time limits", InputEvent::ponderhit(NO_TIME_BUDGET, NO_HARD_STOP), 5,
       true, false},
  };
  for (const Case& c : cases) {
    const auto engine = engine_with(1);
    Game game = bench_game(4);
    SaysOnce input(c.event);
    SearchLimits limits;
    limits.maxDepth = c.maxDepth;
    limits.nodeLimit = GUARD;
    limits.input = &input;
    const SearchResult r = engine->think(game, limits, nullptr);
    EXPECT_GT(input.polls, 0) << c.name;
    EXPECT_EQ(r.aborted, c.wantAborted) << c.name;
    if (c.wantAll) EXPECT_EQ(r.depth, c.maxDepth) << c.name;
    if (!c.wantAll) EXPECT_LT(r.depth, c.maxDepth) << c.name;
    if (c.wantAborted) EXPECT_LE(r.stats.nodes, 2 * STOP_POLL_INTERVAL) << c.name;
  }
}

} // namespace
