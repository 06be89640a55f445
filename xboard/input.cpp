// The command loop's input: one byte queue over the input descriptor, read
// with plain read(2) both by the command loop (waiting) and by the look the
// search takes while the engine owes a move (not waiting), and cut into lines
// the way fgets cuts them.
#include "xboard/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

constexpr int PIECE_MAX = COMMAND_LINE_SIZE - 1;

int inputFd = -1;
char Queue[INPUT_QUEUE_SIZE];
int queueHead = 0;    // first byte not yet handed to the command loop
int queueTail = 0;    // end of the bytes read
int inputEnded = 0;   // read(2) has reported the end of input (or an error)
int watchScanned = 0; // the watch has examined the lines before this offset
int watchNewGame = 0;

// End (exclusive) of the line that starts at `from`: through its newline, or
// PIECE_MAX bytes, or what is left once the input has ended. -1 while the
// line is not complete yet.
int line_end(int from) {
  const int limit = queueTail - from < PIECE_MAX ? queueTail : from + PIECE_MAX;
  const void* newline = memchr(Queue + from, '\n', size_t(limit - from));
  if (newline != nullptr) return int(static_cast<const char*>(newline) - Queue) + 1;
  if (limit - from == PIECE_MAX) return limit;
  if (inputEnded && queueTail > from) return queueTail;
  return -1;
}

// Moves the waiting bytes to the front of the queue.
void compact() {
  if (queueHead == 0) return;
  memmove(Queue, Queue + queueHead, size_t(queueTail - queueHead));
  queueTail -= queueHead;
  watchScanned = watchScanned > queueHead ? watchScanned - queueHead : 0;
  queueHead = 0;
}

// One read(2) into the free end of the queue; the queue must have room.
// Returns the bytes read; 0 at the end of input, which is then remembered.
int read_more() {
  if (queueTail == INPUT_QUEUE_SIZE) compact();
  for (;;) {
    const ssize_t n = read(inputFd, Queue + queueTail, size_t(INPUT_QUEUE_SIZE - queueTail));
    if (n > 0) {
      queueTail += int(n);
      return int(n);
    }
    if (n < 0 && errno == EINTR) continue;
    // The end of input; a read error ends it as well, as fgets would.
    inputEnded = 1;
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
  inputFd = fd;
  queueHead = queueTail = 0;
  inputEnded = 0;
  watchScanned = 0;
  watchNewGame = 0;
}

int input_read_line(char* line) {
  if (inputFd < 0) return 0;
  int end;
  while ((end = line_end(queueHead)) < 0) {
    if (inputEnded) return 0; // nothing left
    read_more();
  }
  const int n = end - queueHead;
  memcpy(line, Queue + queueHead, size_t(n));
  line[n] = '\0';
  queueHead = end;
  return 1;
}

void input_watch_start() {
  watchScanned = queueHead;
  watchNewGame = 0;
}

int input_look() {
  if (inputFd < 0) return 0;
  // Take in whatever is waiting, as long as the queue has room for it.
  while (!inputEnded) {
    if (queueTail == INPUT_QUEUE_SIZE) {
      if (queueHead == 0) break; // full: the rest waits in the descriptor
      compact();
    }
    pollfd pfd = {inputFd, POLLIN, 0};
    if (poll(&pfd, 1, 0) <= 0) break;
    if ((pfd.revents & POLLNVAL) != 0) {
      inputEnded = 1;
      break;
    }
    // POLLHUP and POLLERR come with a read that reports the end.
    read_more();
  }
  if (watchScanned < queueHead) watchScanned = queueHead;
  int end;
  while (!watchNewGame && (end = line_end(watchScanned)) >= 0) {
    watchNewGame = starts_new_game(watchScanned, end);
    watchScanned = end;
  }
  return watchNewGame;
}
