// The worker's look at its limits, every STOP_POLL_INTERVAL nodes.
#include "search/worker.h"

#include "search/clock.h"

void SearchClock::retime(int budgetMs, int hardMs) {
  const int64_t now = now_ms();
  deadlineMs = now + budgetMs;
  stopAtMs = hardMs >= 0 ? now + hardMs : 0;
}

int Worker::poll_limits() {
  if (clock.stopAtMs != 0 && now_ms() >= clock.stopAtMs) aborted = 1;
  if (nodeLimit != 0 && visited >= nodeLimit) aborted = 1;
  if (input != nullptr && input->look(clock) != 0) aborted = 1;
  return aborted;
}
