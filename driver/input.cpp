// The command loop's input: one byte queue over the input descriptor, read
// with plain read(2) both by the command loop (waiting) and by the look the
// search takes while the engine owes a move (not waiting), and cut into lines
// the way fgets cuts them.
#include "driver/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "driver/driver.h"

namespace {

constexpr int PIECE_MAX = COMMAND_LINE_SIZE - 1;

int InputFd = -1;
char Queue[INPUT_QUEUE_SIZE];
int queue_head = 0;    // first byte not yet handed to the command loop
int queue_tail = 0;    // end of the bytes read
int input_ended = 0;   // read(2) has reported the end of input (or an error)
int watch_scanned = 0; // the watch has examined the lines before this offset
int watch_new_game = 0;

// End (exclusive) of the line that starts at `from`: through its newline, or
// PIECE_MAX bytes, or what is left once the input has ended. -1 while the
// line is not complete yet.
int line_end(int from) {
  const int limit = queue_tail - from < PIECE_MAX ? queue_tail : from + PIECE_MAX;
  const void* newline = memchr(Queue + from, '\n', size_t(limit - from));
  if (newline != nullptr) return int(static_cast<const char*>(newline) - Queue) + 1;
  if (limit - from == PIECE_MAX) return limit;
  if (input_ended && queue_tail > from) return queue_tail;
  return -1;
}

// Moves the waiting bytes to the front of the queue.
void compact() {
  if (queue_head == 0) return;
  memmove(Queue, Queue + queue_head, size_t(queue_tail - queue_head));
  queue_tail -= queue_head;
  watch_scanned = watch_scanned > queue_head ? watch_scanned - queue_head : 0;
  queue_head = 0;
}

// One read(2) into the free end of the queue; the queue must have room.
// Returns the bytes read; 0 at the end of input, which is then remembered.
int read_more() {
  if (queue_tail == INPUT_QUEUE_SIZE) compact();
  for (;;) {
    const ssize_t n = read(InputFd, Queue + queue_tail, size_t(INPUT_QUEUE_SIZE - queue_tail));
    if (n > 0) {
      queue_tail += int(n);
      return int(n);
    }
    if (n < 0 && errno == EINTR) continue;
    // The end of input; a read error ends it as well, as fgets would.
    input_ended = 1;
    return 0;
  }
}

// 1 when the command loop, given this piece, would start another game.
int starts_new_game(int from, int end) {
  char line[COMMAND_LINE_SIZE];
  memcpy(line, Queue + from, size_t(end - from));
  line[end - from] = '\0';
  char word[COMMAND_LINE_SIZE];
  if (line[0] == '\n' || sscanf(line, "%255s", word) != 1) return 0;
  return strcmp(word, "new") == 0 || strcmp(word, "setboard") == 0;
}

} // namespace

void input_open(int fd) {
  InputFd = fd;
  queue_head = queue_tail = 0;
  input_ended = 0;
  watch_scanned = 0;
  watch_new_game = 0;
}

int input_read_line(char* line) {
  if (InputFd < 0) return 0;
  int end;
  while ((end = line_end(queue_head)) < 0) {
    if (input_ended) return 0; // nothing left
    read_more();
  }
  const int n = end - queue_head;
  memcpy(line, Queue + queue_head, size_t(n));
  line[n] = '\0';
  queue_head = end;
  return 1;
}

void input_watch_start() {
  watch_scanned = queue_head;
  watch_new_game = 0;
}

int input_look() {
  if (InputFd < 0) return 0;
  // Take in whatever is waiting, as long as the queue has room for it.
  while (!input_ended) {
    if (queue_tail == INPUT_QUEUE_SIZE) {
      if (queue_head == 0) break; // full: the rest waits in the descriptor
      compact();
    }
    pollfd pfd = {InputFd, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) break;
    if ((pfd.revents & POLLNVAL) != 0) {
      input_ended = 1;
      break;
    }
    // POLLHUP and POLLERR come with a read that reports the end.
    read_more();
  }
  if (watch_scanned < queue_head) watch_scanned = queue_head;
  int end;
  while (!watch_new_game && (end = line_end(watch_scanned)) >= 0) {
    watch_new_game = starts_new_game(watch_scanned, end);
    watch_scanned = end;
  }
  return watch_new_game;
}
