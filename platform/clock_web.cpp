// The clocks in the browser (and under Node): the wall clock from the
// JavaScript Date, the CPU clock from the page's high-resolution clock
// (performance.now, from the start of the worker), for a worker that runs
// the engine has its thread to itself and no process CPU clock to read.
#include "platform/clock.h"

#include <emscripten.h>
#include <sys/time.h>

namespace {

class WebClocks : public Clocks {
public:
  int64_t wall_ms() const override {
    struct timeval tv;
    gettimeofday(&tv, nullptr);
    return int64_t(tv.tv_sec) * 1000 + int64_t(tv.tv_usec / 1000);
  }
  CpuClock cpu_clock() const override { return CpuClock(emscripten_get_now() * 1000.0); }
};

} // namespace

const Clocks& system_clocks() {
  static const WebClocks clocks;
  return clocks;
}
