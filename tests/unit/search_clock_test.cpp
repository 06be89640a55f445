// The CPU seconds between two readings of the process clock.
#include <gtest/gtest.h>

#include "search/clock.h"

namespace {

TEST(SearchClock, CpuSecondsFromMicrosecondsAcrossTheWrap) {
  // Readings in microseconds, the later one past a wrap of the clock (on
  // the 32-bit build every 2^32 us; on a 64-bit build a start just below 0
  // read as unsigned). A second and a half, exactly; then one second, which
  // the 32-bit build's x87 unit holds as 1 - 5e-17 until it is stored: the
  // bound allows for that, not for any real shortfall.
  const CpuClock start = CpuClock(0) - CpuClock(500000);
  EXPECT_DOUBLE_EQ(cpu_seconds_between(start, 1000000), 1.5);
  EXPECT_DOUBLE_EQ(cpu_seconds_between(1000, 1000), 0.0);
  const double s = cpu_seconds_between(CpuClock(-1), CpuClock(999999));
  EXPECT_GE(s, 1.0 - 1e-12);
  EXPECT_LT(s, 1.0 + 1e-12);
  static_assert(sizeof(CpuClock) == sizeof(void*), "the clock is as wide as the build's words");
}

} // namespace
