// Time for one move from the UCI clock fields.
#include "uci/uci.h"

namespace {

int64_t at_least(int64_t v, int64_t lo) { return v < lo ? lo : v; }
int64_t at_most(int64_t v, int64_t hi) { return v > hi ? hi : v; }

} // namespace

UciTimeShare uci_time_share(int64_t clock_ms, int64_t increment_ms, int64_t moves_to_go,
                            int overhead_ms) {
  clock_ms = at_most(at_least(clock_ms, 0), int64_t(1) << 40);
  increment_ms = at_most(at_least(increment_ms, 0), int64_t(1) << 40);
  // What may be spent at all: the clock less the time the pipes and the GUI
  // take. With less than that on the clock, a fifth of it is still used:
  // some move has to be made.
  int64_t usable = clock_ms - overhead_ms;
  if (usable < clock_ms / 5) usable = clock_ms / 5;
  usable = at_least(usable, 1);

  // The moves the clock has to last: those to the next control (at most 50)
  // and one more, so that the control is not reached on an empty clock; or
  // 30 more in a game without controls. Most of the increment comes back.
  const int64_t horizon = moves_to_go > 0 ? at_most(moves_to_go, 50) + 1 : 30;
  const int64_t share = usable / horizon + increment_ms * 3 / 4;

  // No iteration begins after half the share; the one running is cut off at
  // twice the share, and never later than half of what may be spent, so a
  // run of long moves still leaves the clock more than half of itself.
  const int64_t hard = at_least(at_most(share * 2, usable / 2), 1);
  const int64_t budget = at_least(at_most(share / 2, hard), 1);
  const int64_t limit = 1000000000; // fits an int
  return {int(at_most(budget, limit)), int(at_most(hard, limit))};
}
