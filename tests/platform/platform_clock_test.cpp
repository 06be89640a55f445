// The system's clocks: the wall clock in milliseconds of the epoch, and a
// CPU clock that counts this process's work in microseconds.
#include <gtest/gtest.h>

#include <ctime>

#include "platform/clock.h"

namespace {

TEST(PlatformClock, WallClockInMillisecondsOfTheEpoch) {
  const Clocks& c = system_clocks();
  const int64_t before = int64_t(std::time(nullptr)) * 1000;
  const int64_t ms = c.wall_ms();
  const int64_t after = int64_t(std::time(nullptr)) * 1000 + 1000;
  EXPECT_GE(ms, before);
  EXPECT_LT(ms, after);
  EXPECT_GE(c.wall_ms(), ms);
}

TEST(PlatformClock, CpuClockCountsThisProcesssWork) {
  // Work until the CPU clock has moved by at least 20 ms; it must, long
  // before the wall clock has moved by a minute, however loaded the machine.
  const Clocks& c = system_clocks();
  const CpuClock start = c.cpu_clock();
  const int64_t until = c.wall_ms() + 60000;
  volatile unsigned sink = 0;
  double seconds = 0;
  while (seconds < 0.02 && c.wall_ms() < until) {
    for (unsigned i = 0; i < 100000; ++i) sink = sink + i;
    seconds = cpu_seconds_between(start, c.cpu_clock());
  }
  EXPECT_GE(seconds, 0.02);
  // Microseconds, not a coarser unit: a second of work is far away.
  EXPECT_LT(seconds, 60.0);
}

} // namespace
