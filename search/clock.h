// The two clocks the search reads: the wall clock for its time limits and the
// process CPU clock for the times the xboard front end reports. The core
// reads no clock of the system itself: the front end hands the engine an
// implementation (the platform's, or a test's own).
#pragma once

#include <cstdint>

// Process CPU time in microseconds, as wide as the build's words: on a 32-bit
// build it is a 32-bit count that wraps (after about 71 minutes of CPU time).
#if UINTPTR_MAX > 0xFFFFFFFFu
using CpuClock = uint64_t;
#else
using CpuClock = uint32_t;
#endif

class Clocks {
public:
  virtual ~Clocks() = default;
  // Wall clock in milliseconds (64 bits wide, so a deadline never wraps).
  virtual int64_t wall_ms() const = 0;
  // Process CPU time in microseconds, wrapping at the width of CpuClock.
  virtual CpuClock cpu_clock() const = 0;
};

// CPU seconds from the reading `start` to the reading `now`, right across
// one wrap of the clock (the difference is taken in its own width).
inline double cpu_seconds_between(CpuClock start, CpuClock now) {
  return double(CpuClock(now - start)) * 0.000001;
}
