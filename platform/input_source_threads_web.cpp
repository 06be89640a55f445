// The input in the browser with WebAssembly threads: the engine runs on a
// thread of its own (the runtime's main() thread proxied off the worker), so
// the worker's own thread stays free to receive the page's messages. The
// glue (web/engine/glue.js) hands each message's bytes over through
// orvast_input_push, which queues them; the engine's reads take them, with
// or without waiting. Descriptors other than 0 are files of the runtime's
// file system, read as they are.
#include <emscripten.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

#include "platform/input_source.h"

namespace {

// What came and has not been taken: bytes[head..] (the worker's thread
// appends, the engine's takes).
struct MessageQueue {
  std::mutex mutex;
  std::condition_variable came;
  std::vector<char> bytes;
  size_t head = 0;
  bool ended = false;
};

MessageQueue Messages;

} // namespace

// Queues `count` bytes of input (a message's line and its newline); a
// negative count ends the input. Called on the worker's own thread.
extern "C" EMSCRIPTEN_KEEPALIVE void orvast_input_push(const char* bytes, int count) {
  {
    std::lock_guard<std::mutex> lock(Messages.mutex);
    if (count < 0) {
      Messages.ended = true;
    } else {
      if (Messages.head > 0 && Messages.head == Messages.bytes.size()) {
        Messages.bytes.clear();
        Messages.head = 0;
      }
      Messages.bytes.insert(Messages.bytes.end(), bytes, bytes + count);
    }
  }
  Messages.came.notify_all();
}

void input_source_open(InputSource& source, int fd) { source.fd = fd; }

int input_source_read(InputSource& source, char* buffer, int size, int waitMs) {
  if (source.fd < 0) return INPUT_ENDED;
  if (source.fd > 0) {
    const ssize_t n = read(source.fd, buffer, size_t(size));
    return n > 0 ? int(n) : INPUT_ENDED;
  }
  std::unique_lock<std::mutex> lock(Messages.mutex);
  auto ready = [] { return Messages.ended || Messages.head < Messages.bytes.size(); };
  if (waitMs < 0) {
    Messages.came.wait(lock, ready);
  } else if (waitMs > 0) {
    Messages.came.wait_for(lock, std::chrono::milliseconds(waitMs), ready);
  }
  const size_t waiting = Messages.bytes.size() - Messages.head;
  if (waiting == 0) return Messages.ended ? INPUT_ENDED : 0;
  const size_t n = waiting < size_t(size) ? waiting : size_t(size);
  memcpy(buffer, Messages.bytes.data() + Messages.head, n);
  Messages.head += n;
  return int(n);
}
