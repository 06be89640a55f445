// Time for one move: what the clock fields allow the search.
#include <gtest/gtest.h>

#include <cstdint>

#include "uci/options.h"
#include "uci/timeman.h"

namespace {

// Every clock the fields can bring, including nonsense: the search always
// gets some time, the iteration-start budget never lies past the hard stop,
// and the hard stop leaves at least half of what may be spent.
TEST(UciTimeShare, StaysInsideTheClockForAnyFields) {
  const int64_t clocks[] = {-5, 0, 1, 10, 49, 50, 51, 100, 999, 10000, 600000, int64_t(1) << 42};
  const int64_t incs[] = {-1, 0, 100, 5000, int64_t(1) << 42};
  const int64_t to_go[] = {-1, 0, 1, 2, 40, 1000};
  const int overheads[] = {0, 50, 5000};
  for (int64_t clock : clocks)
    for (int64_t inc : incs)
      for (int64_t mtg : to_go)
        for (int overhead : overheads) {
          const UciTimeShare s = uci_time_share(clock, inc, mtg, overhead);
          SCOPED_TRACE(testing::Message() << clock << " " << inc << " " << mtg << " " << overhead);
          EXPECT_GE(s.budgetMs, 1);
          EXPECT_LE(s.budgetMs, s.hardMs);
          if (clock > overhead + 2) EXPECT_LE(s.hardMs, (clock - overhead) / 2);
          if (clock >= 2 && clock <= overhead) EXPECT_LE(s.hardMs, clock / 2);
        }
}

// Whole games in which every move takes the full hard limit and then 10 ms
// more on the way to the GUI: the clock never runs out.
TEST(UciTimeShare, WorstCaseGamesNeverLoseOnTime) {
  const struct {
    int64_t base, inc, moves_per_control;
  } Controls[] = {
      {10000, 100, 0},  // 10 s + 0.1 s
      {3000, 50, 0},    // 3 s + 0.05 s
      {60000, 1000, 0}, // 1 min + 1 s
      {15000, 0, 40},   // 40 moves in 15 s, repeating
      {2000, 0, 10},    // 10 moves in 2 s, repeating
  };
  for (const auto& c : Controls) {
    int64_t clock = c.base;
    for (int move = 0; move < 300; ++move) {
      const int64_t mtg =
          c.moves_per_control ? c.moves_per_control - move % c.moves_per_control : 0;
      const UciTimeShare s = uci_time_share(clock, c.inc, mtg, UCI_OVERHEAD_DEFAULT);
      clock -= s.hardMs + 10;
      ASSERT_GT(clock, 0) << c.base << "+" << c.inc << " move " << move;
      clock += c.inc;
      if (mtg == 1) clock += c.base;
    }
  }
}

// The share is a sensible part of the clock: not a crumb, not the lot.
TEST(UciTimeShare, SpendsAReasonablePart) {
  // 10 s + 0.1 s at the start: between 1/100 and 1/10 of the clock per move.
  UciTimeShare s = uci_time_share(10000, 100, 0, 50);
  EXPECT_GE(s.budgetMs, 100);
  EXPECT_LE(s.hardMs, 1000);
  // One move to go before the control: far more than a 30th.
  s = uci_time_share(10000, 0, 1, 50);
  EXPECT_GE(s.budgetMs, 2000);
  // A large increment is mostly spent.
  s = uci_time_share(60000, 10000, 0, 50);
  EXPECT_GE(s.hardMs, 7500);
}

} // namespace
