// The one reader of standard input: raw reads of file descriptor 0 (or
// another one, see uci_input_open) into one
// static buffer, looked at without blocking while a search runs. Lines a
// running search does not answer stay in the buffer, in order, for the
// command loop.
#include "uci/input.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "uci/output.h"

namespace {

char Buffer[UCI_LINE_SIZE];
size_t length = 0;  // bytes in Buffer
size_t kept = 0;    // bytes of whole lines a search looked at and left
int discarding = 0; // inside a line too long to keep: drop up to its newline
int inputEnded = 0; // read() reported the end of standard input
int inputFd = 0;    // the descriptor read

void remove_bytes(size_t from, size_t count) {
  memmove(Buffer + from, Buffer + from + count, length - from - count);
  length -= count;
}

const char* find_newline(size_t from) {
  return static_cast<const char*>(memchr(Buffer + from, '\n', length - from));
}

// Drops the rest of an over-long line once its newline is in, and starts
// dropping a line that fills the whole buffer.
void settle() {
  if (discarding) {
    const char* nl = find_newline(kept);
    if (nl == nullptr) {
      length = kept;
      return;
    }
    remove_bytes(kept, size_t(nl - (Buffer + kept)) + 1);
    discarding = 0;
  }
  if (length == UCI_LINE_SIZE && kept == 0 && find_newline(0) == nullptr) {
    length = 0;
    discarding = 1;
    uci_info_string("input line longer than 65535 characters ignored");
  }
}

// Waits up to waitMs (-1: without end) for input and reads what is there.
// Returns 1 when something was read or the input ended.
int fill(int waitMs) {
  if (inputEnded || length == UCI_LINE_SIZE) return 0;
  pollfd fd = {inputFd, POLLIN, 0};
  int ready = poll(&fd, 1, waitMs);
  if (ready < 0) return 0;
  if (ready == 0) return 0;
  ssize_t n = read(inputFd, Buffer + length, UCI_LINE_SIZE - length);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return 0;
    inputEnded = 1;
    return 1;
  }
  if (n == 0) {
    inputEnded = 1;
    return 1;
  }
  length += size_t(n);
  settle();
  return 1;
}

// Copies bytes [from, from + n) as a line: without a carriage return at the
// end, NUL-terminated.
void copy_line(char* line, size_t from, size_t n) {
  if (n > 0 && Buffer[from + n - 1] == '\r') --n;
  memcpy(line, Buffer + from, n);
  line[n] = '\0';
}

// The first word of the line at [from, from + n) when it is one a search
// answers.
UciSearchCommand classify(size_t from, size_t n) {
  const char* p = Buffer + from;
  const char* end = p + n;
  while (p < end && (*p == ' ' || *p == '\t')) ++p;
  const char* w = p;
  while (p < end && *p != ' ' && *p != '\t' && *p != '\r') ++p;
  const size_t len = size_t(p - w);
  auto is = [&](const char* word) { return len == strlen(word) && memcmp(w, word, len) == 0; };
  if (is("isready")) return UciSearchCommand::IS_READY;
  if (is("stop")) return UciSearchCommand::STOP;
  if (is("ponderhit")) return UciSearchCommand::PONDER_HIT;
  if (is("quit")) return UciSearchCommand::QUIT;
  return UciSearchCommand::NONE;
}

} // namespace

void uci_input_open(int fd) {
  inputFd = fd;
  length = 0;
  kept = 0;
  discarding = 0;
  inputEnded = 0;
}

int uci_read_line(char* line) {
  for (;;) {
    if (const char* nl = find_newline(0); nl != nullptr) {
      const size_t n = size_t(nl - Buffer);
      copy_line(line, 0, n);
      remove_bytes(0, n + 1);
      kept = kept > n + 1 ? kept - (n + 1) : 0;
      return 1;
    }
    if (inputEnded) {
      // A last line without its newline still counts.
      if (length == 0 || discarding) return 0;
      copy_line(line, 0, length);
      length = 0;
      kept = 0;
      return 1;
    }
    kept = 0;
    settle();
    fill(-1);
  }
}

UciSearchCommand uci_poll_search_command(int waitMs) {
  for (int pass = 0;; ++pass) {
    while (const char* nl = find_newline(kept)) {
      const size_t n = size_t(nl - (Buffer + kept));
      const UciSearchCommand c = classify(kept, n);
      if (c == UciSearchCommand::NONE) {
        kept += n + 1;
        continue;
      }
      remove_bytes(kept, n + 1);
      return c;
    }
    if (inputEnded) {
      // A last line without a newline, meant for the search.
      if (length > kept && !discarding) {
        const UciSearchCommand c = classify(kept, length - kept);
        if (c != UciSearchCommand::NONE) {
          length = kept;
          return c;
        }
      }
      return UciSearchCommand::END_OF_INPUT;
    }
    // One look at the input when not waiting; with a wait, until a command
    // for the search turns up or the time is over.
    if (pass > 0 && waitMs >= 0) return UciSearchCommand::NONE;
    // A buffer full of kept lines can take nothing more: the search ends so
    // that they can be carried out.
    if (length == UCI_LINE_SIZE) return UciSearchCommand::STOP;
    if (!fill(waitMs) && waitMs >= 0) return UciSearchCommand::NONE;
  }
}
