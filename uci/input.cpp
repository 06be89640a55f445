// The one reader of standard input: the platform's reader with whole lines
// (a line longer than 65535 characters is dropped, with one notice), looked
// at without blocking while a search runs. Lines a running search does not
// answer stay in the queue, in order, for the command loop.
#include "uci/input.h"

#include <cstring>

#include "platform/input.h"
#include "uci/output.h"

namespace {

LineReader Reader(0, 0);
int kept = 0;     // bytes of whole lines a search looked at and left
int reported = 0; // dropped lines already reported

static_assert(UCI_LINE_SIZE == size_t(LineReader::CAPACITY), "a line fits in the reader's queue");

// Takes in what the input holds (see LineReader::fill), with one notice for
// each line dropped as too long.
int fill(int waitMs) {
  const int came = Reader.fill(waitMs);
  for (; reported < Reader.dropped(); ++reported)
    info_string("input line longer than 65535 characters ignored");
  return came;
}

// The first word of the line at `from` when it is one a search answers.
UciSearchCommand classify(int from, const LineSpan& span) {
  const char* p = Reader.at(from);
  const char* end = p + span.length;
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

void input_open(int fd) {
  Reader.open(fd);
  kept = 0;
  reported = 0;
}

int input_read_line(char* line) {
  LineSpan span;
  while (!Reader.line_at(0, span)) {
    if (Reader.ended()) return 0;
    kept = 0;
    fill(-1);
  }
  memcpy(line, Reader.at(0), size_t(span.length));
  line[span.length] = '\0';
  Reader.take(0, span.total);
  kept = kept > span.total ? kept - span.total : 0;
  return 1;
}

UciSearchCommand poll_search_command(int waitMs) {
  for (int pass = 0;; ++pass) {
    LineSpan span;
    while (Reader.line_at(kept, span)) {
      const UciSearchCommand c = classify(kept, span);
      if (c == UciSearchCommand::NONE) {
        kept += span.total;
        continue;
      }
      Reader.take(kept, span.total);
      return c;
    }
    if (Reader.ended()) return UciSearchCommand::END_OF_INPUT;
    // One look at the input when not waiting; with a wait, until a command
    // for the search turns up or the time is over.
    if (pass > 0 && waitMs >= 0) return UciSearchCommand::NONE;
    // A queue full of kept lines can take nothing more: the search ends so
    // that they can be carried out.
    if (Reader.full()) return UciSearchCommand::STOP;
    if (!fill(waitMs) && waitMs >= 0) return UciSearchCommand::NONE;
  }
}
