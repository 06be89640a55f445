// The one reader of standard input: raw reads of file descriptor 0 into one
// static buffer, looked at without blocking while a search runs. Lines a
// running search does not answer stay in the buffer, in order, for the
// command loop.
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "uci/uci.h"

namespace {

char Buffer[UCI_LINE_SIZE];
size_t Length = 0;  // bytes in Buffer
size_t Kept = 0;    // bytes of whole lines a search looked at and left
int Discarding = 0; // inside a line too long to keep: drop up to its newline
int InputEnded = 0; // read() reported the end of standard input

void remove_bytes(size_t from, size_t count) {
  memmove(Buffer + from, Buffer + from + count, Length - from - count);
  Length -= count;
}

const char* find_newline(size_t from) {
  return static_cast<const char*>(memchr(Buffer + from, '\n', Length - from));
}

// Drops the rest of an over-long line once its newline is in, and starts
// dropping a line that fills the whole buffer.
void settle() {
  if (Discarding) {
    const char* nl = find_newline(Kept);
    if (nl == nullptr) {
      Length = Kept;
      return;
    }
    remove_bytes(Kept, size_t(nl - (Buffer + Kept)) + 1);
    Discarding = 0;
  }
  if (Length == UCI_LINE_SIZE && Kept == 0 && find_newline(0) == nullptr) {
    Length = 0;
    Discarding = 1;
    uci_info_string("input line longer than 65535 characters ignored");
  }
}

// Waits up to wait_ms (-1: without end) for input and reads what is there.
// Returns 1 when something was read or the input ended.
int fill(int wait_ms) {
  if (InputEnded || Length == UCI_LINE_SIZE) return 0;
  pollfd fd = {0, POLLIN, 0};
  int ready = poll(&fd, 1, wait_ms);
  if (ready < 0) return 0;
  if (ready == 0) return 0;
  ssize_t n = read(0, Buffer + Length, UCI_LINE_SIZE - Length);
  if (n < 0) {
    if (errno == EINTR || errno == EAGAIN) return 0;
    InputEnded = 1;
    return 1;
  }
  if (n == 0) {
    InputEnded = 1;
    return 1;
  }
  Length += size_t(n);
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
  if (is("isready")) return UciSearchCommand::IsReady;
  if (is("stop")) return UciSearchCommand::Stop;
  if (is("ponderhit")) return UciSearchCommand::PonderHit;
  if (is("quit")) return UciSearchCommand::Quit;
  return UciSearchCommand::None;
}

} // namespace

int uci_read_line(char* line) {
  for (;;) {
    if (const char* nl = find_newline(0); nl != nullptr) {
      const size_t n = size_t(nl - Buffer);
      copy_line(line, 0, n);
      remove_bytes(0, n + 1);
      Kept = Kept > n + 1 ? Kept - (n + 1) : 0;
      return 1;
    }
    if (InputEnded) {
      // A last line without its newline still counts.
      if (Length == 0 || Discarding) return 0;
      copy_line(line, 0, Length);
      Length = 0;
      Kept = 0;
      return 1;
    }
    Kept = 0;
    settle();
    fill(-1);
  }
}

UciSearchCommand uci_poll_search_command(int wait_ms) {
  for (int pass = 0;; ++pass) {
    while (const char* nl = find_newline(Kept)) {
      const size_t n = size_t(nl - (Buffer + Kept));
      const UciSearchCommand c = classify(Kept, n);
      if (c == UciSearchCommand::None) {
        Kept += n + 1;
        continue;
      }
      remove_bytes(Kept, n + 1);
      return c;
    }
    if (InputEnded) {
      // A last line without a newline, meant for the search.
      if (Length > Kept && !Discarding) {
        const UciSearchCommand c = classify(Kept, Length - Kept);
        if (c != UciSearchCommand::None) {
          Length = Kept;
          return c;
        }
      }
      return UciSearchCommand::EndOfInput;
    }
    // One look at the input when not waiting; with a wait, until a command
    // for the search turns up or the time is over.
    if (pass > 0 && wait_ms >= 0) return UciSearchCommand::None;
    // A buffer full of kept lines can take nothing more: the search ends so
    // that they can be carried out.
    if (Length == UCI_LINE_SIZE) return UciSearchCommand::Stop;
    if (!fill(wait_ms) && wait_ms >= 0) return UciSearchCommand::None;
  }
}
