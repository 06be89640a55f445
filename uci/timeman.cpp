// Time for one move from the UCI clock fields.
#include "uci/timeman.h"

namespace {

int64_t at_least(int64_t v, int64_t lo) { return v < lo ? lo : v; }
int64_t at_most(int64_t v, int64_t hi) { return v > hi ? hi : v; }

} // namespace

UciTimeShare uci_time_share(int64_t clockMs, int64_t incrementMs, int64_t movesToGo,
                            int overheadMs) {
  clockMs = at_most(at_least(clockMs, 0), int64_t(1) << 40);
  incrementMs = at_most(at_least(incrementMs, 0), int64_t(1) << 40);
  // What may be spent at all: the clock less the time the pipes and the GUI
  // take. With less than that on the clock, a fifth of it is still used:
  // some move has to be made.
  int64_t usable = clockMs - overheadMs;
  if (usable < clockMs / 5) usable = clockMs / 5;
  usable = at_least(usable, 1);

  // The moves the clock has to last: those to the next control (at most 50)
  // and one more, so that the control is not reached on an empty clock; or
  // 30 more in a game without controls. Most of the increment comes back.
  const int64_t horizon = movesToGo > 0 ? at_most(movesToGo, 50) + 1 : 30;
  const int64_t share = usable / horizon + incrementMs * 3 / 4;

  // No iteration begins after half the share; the one running is cut off at
  // twice the share, and never later than half of what may be spent, so a
  // run of long moves still leaves the clock more than half of itself.
  const int64_t hard = at_least(at_most(share * 2, usable / 2), 1);
  const int64_t budget = at_least(at_most(share / 2, hard), 1);
  const int64_t limit = 1000000000; // fits an int
  return {int(at_most(budget, limit)), int(at_most(hard, limit))};
}
