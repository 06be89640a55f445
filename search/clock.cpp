// The wall clock and the process CPU clock.
#include "search/clock.h"

#include <sys/time.h>

#include <type_traits>

int64_t now_ms() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return int64_t(tv.tv_sec) * 1000 + int64_t(tv.tv_usec / 1000);
}

double cpu_seconds_since(clock_t start) {
  // The CPU clock counts microseconds. On the 32-bit build it is a 32-bit
  // count that wraps; the difference taken in unsigned arithmetic of the same
  // width stays right across one wrap.
  using UClock = std::make_unsigned_t<clock_t>;
  const UClock elapsed = UClock(clock()) - UClock(start);
  return double(elapsed) * 0.000001;
}
