// Time control and search limits: the budget formula and the conversions of
// "time", "level", "sd" and "memory".
#include <gtest/gtest.h>

#include "driver/driver.h"
#include "driver_test_util.h"
#include "search/search.h"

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

TEST(DriverTimeControl, LevelSetsTheClockAndIncrementButNotTheBudget) {
  driver_test::fresh_driver();
  driver_test::quiet("level 40 5 0\n");
  EXPECT_EQ(time_budget, 0);
  EXPECT_EQ(time_left, 5); // stored as given, no conversion of units
  driver_test::quiet("time 6000\n");
  EXPECT_EQ(time_budget, 600);

  driver_test::quiet("level 0 2 12\n");
  EXPECT_EQ(time_budget, 600);
  EXPECT_EQ(increment, 12);
  driver_test::quiet("time 12000\n");
  EXPECT_EQ(time_budget, 13200);

  // Minutes:seconds stop the conversions at the colon: the increment stays.
  driver_test::quiet("level 40 5:00 0\n");
  EXPECT_EQ(time_left, 5);
  EXPECT_EQ(increment, 12);
  // "time" without a number recomputes from the clock it has.
  driver_test::quiet("time\n");
  EXPECT_EQ(time_budget, 12000);
  // "%d" reads decimal only: 0x10 is 0 followed by text.
  driver_test::quiet("time 0x10\n");
  EXPECT_EQ(time_left, 0);
  driver_test::quiet("time 010\n");
  EXPECT_EQ(time_left, 10);
  driver_test::quiet("level x 1 1\n");
  EXPECT_EQ(time_left, 10);
  EXPECT_EQ(increment, 12);
}

TEST(DriverTimeControl, DepthLimitReadsHexAndOctal) {
  driver_test::fresh_driver();
  EXPECT_EQ(max_depth, 96);
  const struct {
    const char* line;
    int depth;
  } cases[] = {
      {"sd 0x10\n", 16}, {"sd 010\n", 8}, {"sd\n", 8},   {"sd x\n", 8},
      {"sd 7\n", 7},     {"sd -3\n", -3}, {"sd 0\n", 0},
  };
  for (const auto& c : cases) {
    driver_test::quiet(c.line);
    EXPECT_EQ(max_depth, c.depth) << c.line;
  }
}

TEST(DriverTimeControl, MemoryResizesAndEmptiesTheTableOnly) {
  driver_test::fresh_driver();
  driver_test::quiet("new\n");
  driver_test::quiet("force\n");
  driver_test::quiet("usermove e2e4\n");
  Board before = GameBoard;
  tt_store(GameBoard.hash, NO_MOVE, 5, TT_EXACT, 3);
  ASSERT_NE(tt_probe(GameBoard.hash), nullptr);

  EXPECT_EQ(driver_test::dispatch_output("memory 32\n"), "");
  EXPECT_EQ(memory_mb, 32);
  EXPECT_EQ(TT.count, 1u << 20);
  EXPECT_EQ(TT.shift, 44);
  EXPECT_EQ(tt_probe(GameBoard.hash), nullptr);
  EXPECT_EQ(game_ply, 1);
  EXPECT_EQ(force_mode, 1);
  EXPECT_EQ(memcmp(&before, &GameBoard, sizeof before), 0);

  driver_test::quiet("memory 0x40\n");
  EXPECT_EQ(memory_mb, 64);
  EXPECT_EQ(TT.count, 1u << 21);
  driver_test::quiet("memory\n"); // unread: the size stays, the table is emptied again
  EXPECT_EQ(memory_mb, 64);
  EXPECT_EQ(TT.count, 1u << 21);
}

} // namespace
