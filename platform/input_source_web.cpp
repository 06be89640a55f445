// The input in the browser without WebAssembly threads: the engine's one
// thread is also the thread that receives the page's messages, which the
// runtime's glue (web/engine/glue.js) keeps in order, each a line. A read
// that waits hands the thread back to the browser until a message comes (an
// Asyncify sleep: the engine's stack is put aside and taken up again when the
// glue wakes it). A read that may not wait, a running search's look at its
// input, gives the browser a turn at most every YIELD_EVERY_MS milliseconds,
// so that "stop" arrives quickly without the search paying a turn of the
// event loop at every look. Descriptors other than 0 are files of the
// runtime's file system, read as they are.
#include "platform/input_source.h"

#include <emscripten.h>
#include <unistd.h>

namespace {

// (A build for measuring may set another interval: ORVAST_WEB_YIELD_MS.)
#if defined(ORVAST_WEB_YIELD_MS)
constexpr double YIELD_EVERY_MS = ORVAST_WEB_YIELD_MS;
#else
constexpr double YIELD_EVERY_MS = 10;
#endif

} // namespace

// Copies at most `size` bytes of what the page sent and the engine has not
// taken yet to `buffer`; -1 once the input has ended (under Node, the end of
// standard input).
EM_JS(int, web_input_take, (char* buffer, int size),
      { return Module["orvastInput"].take(buffer, size); });

// Gives the browser the thread until a message comes or `waitMs` has passed
// (-1: until a message comes; 0: one turn of the event loop).
EM_JS(void, web_input_wait, (int waitMs),
      { Asyncify.handleSleep(function(wakeUp) { Module["orvastInput"].wait(waitMs, wakeUp); }); });

void input_source_open(InputSource& source, int fd) { source.fd = fd; }

int input_source_read(InputSource& source, char* buffer, int size, int waitMs) {
  if (source.fd < 0) return INPUT_ENDED;
  if (source.fd > 0) {
    const ssize_t n = read(source.fd, buffer, size_t(size));
    return n > 0 ? int(n) : INPUT_ENDED;
  }
  int n = web_input_take(buffer, size);
  if (n != 0) return n < 0 ? INPUT_ENDED : n;
  if (waitMs == 0 && emscripten_get_now() - source.yieldedMs < YIELD_EVERY_MS) return 0;
  web_input_wait(waitMs);
  source.yieldedMs = emscripten_get_now();
  n = web_input_take(buffer, size);
  return n < 0 ? INPUT_ENDED : n;
}
