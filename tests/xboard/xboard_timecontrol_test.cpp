// Time control and search limits: the budget and hard-limit formulas and the
// conversions of "time", "level", "sd" and "memory".
#include <gtest/gtest.h>

#include <climits>
#include <cstring>

#include "xboard/timecontrol.h"
#include "xboard_test_util.h"

namespace {

TEST(DriverTimeControl, BudgetFormula) {
  const struct {
    int clock_cs, increment_s, budget_ms;
  } cases[] = {
      {30000, 0, 3000},
      {12345, 0, 1230},
      {99, 0, 0},
      {100, 0, 10},
      {-150, 0, -10},
      {0, 12, 12000},
      {12000, 12, 13200},
      // 32-bit arithmetic wraps rather than overflowing.
      {0, 2147484, -2147483296},
  };
  for (const auto& c : cases)
    EXPECT_EQ(time_budget_for(c.clock_cs, c.increment_s), c.budget_ms)
        << c.clock_cs << " " << c.increment_s;
}

TEST(DriverTimeControl, HardLimitIsAQuarterOfTheClockAndFiveBudgets) {
  const struct {
    int clock_cs, budget_ms, limit_ms;
  } cases[] = {
      {6000, 600, 3000},           // 40 moves in 1 minute, first move: five budgets
      {500, 12050, 1200},          // 5 s left, 12 s increment: a quarter of 5 s, less 50 ms
      {100, 10, 50},               // 1 s left
      {10, 0, 0},                  // a tenth of a second: nothing to spend
      {-150, -10, 0},              // a negative clock
      {INT_MAX, INT_MAX, INT_MAX}, // no overflow on absurd clocks
  };
  for (const auto& c : cases) {
    EXPECT_EQ(time_limit_for(c.clock_cs, c.budget_ms), c.limit_ms) << c.clock_cs;
  }
  // "time" sets both from the clock; until then there is no hard limit.
  xboard_test::Driver d;
  EXPECT_EQ(d.s.timeLimit, -1);
  d.quiet("time 6000\n");
  EXPECT_EQ(d.s.timeBudget, 600);
  EXPECT_EQ(d.s.timeLimit, 3000);
}

TEST(DriverTimeControl, LevelSetsTheClockAndIncrementButNotTheBudget) {
  xboard_test::Driver d;
  d.quiet("level 40 5 0\n");
  EXPECT_EQ(d.s.timeBudget, 0);
  EXPECT_EQ(d.s.timeLeft, 5); // stored as given, no conversion of units
  d.quiet("time 6000\n");
  EXPECT_EQ(d.s.timeBudget, 600);

  d.quiet("level 0 2 12\n");
  EXPECT_EQ(d.s.timeBudget, 600);
  EXPECT_EQ(d.s.increment, 12);
  d.quiet("time 12000\n");
  EXPECT_EQ(d.s.timeBudget, 13200);

  // Minutes:seconds stop the conversions at the colon: the increment stays.
  d.quiet("level 40 5:00 0\n");
  EXPECT_EQ(d.s.timeLeft, 5);
  EXPECT_EQ(d.s.increment, 12);
  // "time" without a number recomputes from the clock it has.
  d.quiet("time\n");
  EXPECT_EQ(d.s.timeBudget, 12000);
  // "%d" reads decimal only: 0x10 is 0 followed by text.
  d.quiet("time 0x10\n");
  EXPECT_EQ(d.s.timeLeft, 0);
  d.quiet("time 010\n");
  EXPECT_EQ(d.s.timeLeft, 10);
  d.quiet("level x 1 1\n");
  EXPECT_EQ(d.s.timeLeft, 10);
  EXPECT_EQ(d.s.increment, 12);
}

TEST(DriverTimeControl, DepthLimitReadsHexAndOctal) {
  xboard_test::Driver d;
  EXPECT_EQ(d.s.maxDepth, 96);
  const struct {
    const char* line;
    int depth;
  } cases[] = {
      {"sd 0x10\n", 16}, {"sd 010\n", 8}, {"sd\n", 8},   {"sd x\n", 8},
      {"sd 7\n", 7},     {"sd -3\n", -3}, {"sd 0\n", 0},
  };
  for (const auto& c : cases) {
    d.quiet(c.line);
    EXPECT_EQ(d.s.maxDepth, c.depth) << c.line;
  }
}

TEST(DriverTimeControl, MemoryResizesAndEmptiesTheTableOnly) {
  xboard_test::Driver d;
  d.quiet("new\n");
  d.quiet("force\n");
  d.quiet("usermove e2e4\n");
  const Game& game = d.s.game;
  TranspositionTable& table = d.s.engine.table();
  Board before = game.pos.board;
  TTEntry e;
  table.store(game.pos.board.hash, NO_MOVE, 5, TT_EXACT, 3);
  ASSERT_EQ(table.probe(game.pos.board.hash, e), 1);

  EXPECT_EQ(d.out("memory 32\n"), "");
  EXPECT_EQ(d.s.memoryMb, 32);
  EXPECT_EQ(d.s.engine.hash_mb(), 32);
  EXPECT_EQ(table.count(), 1u << 20);
  EXPECT_EQ(table.probe(game.pos.board.hash, e), 0);
  EXPECT_EQ(game.ply, 1);
  EXPECT_EQ(d.s.forceMode, 1);
  EXPECT_EQ(memcmp(&before, &game.pos.board, sizeof before), 0);

  d.quiet("memory 0x40\n");
  EXPECT_EQ(d.s.memoryMb, 64);
  EXPECT_EQ(table.count(), 1u << 21);
  table.store(game.pos.board.hash, NO_MOVE, 5, TT_EXACT, 3);
  d.quiet("memory\n"); // unread: the size stays, the table is emptied again
  EXPECT_EQ(d.s.memoryMb, 64);
  EXPECT_EQ(table.count(), 1u << 21);
  EXPECT_EQ(table.probe(game.pos.board.hash, e), 0);
}

} // namespace
