// The clocks on Windows: the system time in milliseconds of the epoch for the
// wall clock, the process's user and kernel time for the CPU clock (in
// microseconds, wrapping at the width of CpuClock as on every system).
#include "platform/clock.h"

#include <windows.h>

namespace {

// 100-nanosecond units from 1601 to 1970.
constexpr uint64_t EPOCH_IN_FILETIME = 116444736000000000ull;

uint64_t units_of(const FILETIME& t) {
  return uint64_t(t.dwHighDateTime) << 32 | uint64_t(t.dwLowDateTime);
}

class WindowsClocks : public Clocks {
public:
  int64_t wall_ms() const override {
    FILETIME now;
    GetSystemTimePreciseAsFileTime(&now);
    return int64_t((units_of(now) - EPOCH_IN_FILETIME) / 10000);
  }
  CpuClock cpu_clock() const override {
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) return 0;
    return CpuClock((units_of(kernel) + units_of(user)) / 10);
  }
};

} // namespace

const Clocks& system_clocks() {
  static const WindowsClocks clocks;
  return clocks;
}
