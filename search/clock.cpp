// Search statistics and the two clocks the search reads: the wall clock for
// the deadline and the process CPU clock for the reported times.
#include <sys/time.h>

#include <ctime>
#include <type_traits>

#include "search/search.h"

SearchStatistics SearchStats;
SearchStopState SearchStop = {0, 0, 0, 0};
SearchInputPoll search_input_poll = nullptr;

int search_poll_limits() {
  if (SearchStop.stop_at_ms != 0 && now_ms() >= SearchStop.stop_at_ms) SearchStop.aborted = 1;
  if (SearchStop.node_limit != 0 && SearchStop.visited >= SearchStop.node_limit) {
    SearchStop.aborted = 1;
  }
  if (search_input_poll != nullptr && search_input_poll() != 0) SearchStop.aborted = 1;
  return SearchStop.aborted;
}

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
