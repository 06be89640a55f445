// The clocks on a POSIX system: gettimeofday for the wall clock, the C
// library's clock() (CPU microseconds of the process, wrapping at the width
// of clock_t) for the CPU clock.
#include "platform/clock.h"

#include <sys/time.h>

#include <ctime>

namespace {

class PosixClocks : public Clocks {
public:
  int64_t wall_ms() const override {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000 + int64_t(tv.tv_usec / 1000);
  }
  // clock() counts microseconds (CLOCKS_PER_SEC is 10^6 on POSIX); on a
  // 32-bit build its count is 32 bits wide and wraps, as CpuClock does.
  CpuClock cpu_clock() const override { return CpuClock(clock()); }
};

static_assert(CLOCKS_PER_SEC == 1000000, "the CPU clock counts microseconds");

} // namespace

const Clocks& system_clocks() {
  static const PosixClocks clocks;
  return clocks;
}
