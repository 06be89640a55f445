// The two clocks of the search: wall-clock milliseconds and CPU seconds.
#include <gtest/gtest.h>

#include <ctime>
#include <type_traits>

#include "search/clock.h"

namespace {

TEST(SearchClock, WallClockInMilliseconds) {
  const int64_t before = int64_t(std::time(nullptr)) * 1000;
  const int64_t ms = now_ms();
  const int64_t after = int64_t(std::time(nullptr)) * 1000 + 1000;
  EXPECT_GE(ms, before);
  EXPECT_LT(ms, after);
}

TEST(SearchClock, CpuSecondsFromMicrosecondsAcrossTheWrap) {
  // A start one CPU second back, formed with wrap-around: on the 32-bit build
  // (and early in any process) that start lies "above" the current reading.
  using UClock = std::make_unsigned_t<clock_t>;
  const clock_t start = clock_t(UClock(clock()) - UClock(1000000));
  const double s = cpu_seconds_since(start);
  // Exactly one second (the clock has not moved meanwhile) is 10^6 * 10^-6,
  // which the 32-bit build's x87 unit holds as 1 - 5e-17 until it is stored:
  // the bound allows for that, not for any real shortfall.
  EXPECT_GE(s, 1.0 - 1e-12);
  EXPECT_LT(s, 1.5);
}

} // namespace
