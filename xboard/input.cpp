// The command loop's input: the platform's reader with the xboard engine's
// line rule (pieces of at most COMMAND_LINE_SIZE - 1 characters, as fgets
// cuts them, each served with its newline) and its watch for another game
// while the engine owes a move.
#include "xboard/input.h"

#include <cstdio>
#include <cstring>

#include "platform/input.h"

namespace {

LineReader Reader(COMMAND_LINE_SIZE - 1, -1);
int watchScanned = 0; // the watch has examined the waiting bytes before this offset
int watchNewGame = 0;

static_assert(INPUT_QUEUE_SIZE == LineReader::CAPACITY, "the queue is the reader's");

// 1 when the command loop, given this piece, would start another game.
int starts_new_game(int from, const LineSpan& span) {
  char line[COMMAND_LINE_SIZE];
  memcpy(line, Reader.at(from), size_t(span.length));
  line[span.length] = '\0';
  char word[COMMAND_LINE_SIZE];
  if (sscanf(line, "%255s", word) != 1) return 0;
  return strcmp(word, "new") == 0 || strcmp(word, "setboard") == 0;
}

} // namespace

void input_open(int fd) {
  Reader.open(fd);
  watchScanned = 0;
  watchNewGame = 0;
}

int input_read_line(char* line) {
  LineSpan span;
  while (!Reader.line_at(0, span)) {
    if (Reader.ended()) return 0; // nothing left
    Reader.fill(-1);
  }
  memcpy(line, Reader.at(0), size_t(span.length));
  if (span.newline) line[span.length] = '\n';
  line[span.length + span.newline] = '\0';
  Reader.take(0, span.total);
  watchScanned = watchScanned > span.total ? watchScanned - span.total : 0;
  return 1;
}

void input_watch_start() {
  watchScanned = 0;
  watchNewGame = 0;
}

int input_poll_new_game() {
  // Take in whatever is waiting, as long as the queue has room for it.
  while (Reader.fill(0)) {}
  LineSpan span;
  while (!watchNewGame && Reader.line_at(watchScanned, span)) {
    watchNewGame = starts_new_game(watchScanned, span);
    watchScanned += span.total;
  }
  return watchNewGame;
}
