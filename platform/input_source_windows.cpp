// The input on Windows: a GUI's pipe, a console where a user types, or a
// file. Windows has no wait on an input that serves all of them alike, so
// one thread reads the handle with ReadFile (which blocks on each of them the
// same way: a console gives a line once Enter is pressed) and hands over what
// it read; the reader takes it with or without waiting. The thread reads
// ahead by at most FEED_SIZE bytes and ends at the end of input.
#include "platform/input_source.h"

#include <io.h>
#include <windows.h>

#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>

namespace {

constexpr int FEED_SIZE = 65536;
constexpr DWORD CHUNK = 4096;

} // namespace

struct InputFeed {
  std::mutex mutex;
  std::condition_variable changed;
  char data[FEED_SIZE];
  int size = 0;
  int ended = 0;   // the input has ended (or failed)
  int closing = 0; // the reader wants no more
  int owners = 2;  // the reader and the thread: the last one frees the feed
};

namespace {

// The last of the reader and the thread to let go frees the feed.
void let_go(InputFeed* feed, std::unique_lock<std::mutex>& lock) {
  const int left = --feed->owners;
  lock.unlock();
  if (left == 0) delete feed;
}

void read_handle(InputFeed* feed, HANDLE handle) {
  char chunk[CHUNK];
  std::unique_lock<std::mutex> lock(feed->mutex);
  for (;;) {
    feed->changed.wait(lock, [&] { return feed->closing || feed->size < FEED_SIZE; });
    if (feed->closing) break;
    const DWORD room =
        DWORD(FEED_SIZE - feed->size) < CHUNK ? DWORD(FEED_SIZE - feed->size) : CHUNK;
    lock.unlock();
    DWORD got = 0;
    const BOOL ok = ReadFile(handle, chunk, room, &got, nullptr);
    lock.lock();
    if (!ok || got == 0) {
      // The end of input: a closed pipe, the end of a file, Ctrl-Z on a
      // console, or an error.
      feed->ended = 1;
      feed->changed.notify_all();
      break;
    }
    memcpy(feed->data + feed->size, chunk, got);
    feed->size += int(got);
    feed->changed.notify_all();
  }
  let_go(feed, lock);
}

void close_feed(InputSource& source) {
  if (source.feed == nullptr) return;
  std::unique_lock<std::mutex> lock(source.feed->mutex);
  source.feed->closing = 1;
  source.feed->changed.notify_all();
  let_go(source.feed, lock);
  source.feed = nullptr;
}

} // namespace

void input_source_open(InputSource& source, int fd) {
  close_feed(source);
  source.fd = fd;
}

int input_source_read(InputSource& source, char* buffer, int size, int waitMs) {
  if (source.fd < 0) return INPUT_ENDED;
  if (source.feed == nullptr) {
    const HANDLE handle = HANDLE(_get_osfhandle(source.fd));
    if (handle == INVALID_HANDLE_VALUE) return INPUT_ENDED;
    source.feed = new InputFeed;
    std::thread(read_handle, source.feed, handle).detach();
  }
  InputFeed& feed = *source.feed;
  std::unique_lock<std::mutex> lock(feed.mutex);
  if (waitMs < 0) feed.changed.wait(lock, [&] { return feed.size > 0 || feed.ended; });
  if (feed.size == 0) return feed.ended ? INPUT_ENDED : 0;
  const int n = feed.size < size ? feed.size : size;
  memcpy(buffer, feed.data, size_t(n));
  memmove(feed.data, feed.data + n, size_t(feed.size - n));
  feed.size -= n;
  feed.changed.notify_all();
  return n;
}
