// Start-up and the command loop: one input line at a time, dispatched on its
// first word by a chain of tests in a fixed order (the first that matches
// handles the line; some test for a word within the command word).
#include "xboard/loop.h"

#include <csignal>
#include <cstdio>
#include <cstring>

#include "engine/identity.h"
#include "platform/streams.h"
#include "xboard/input.h"
#include "xboard/moves.h"
#include "xboard/position.h"
#include "xboard/testsuite.h"
#include "xboard/timecontrol.h"

namespace {

const char StartPosition[] = "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The feature lines after the first, which names the engine.
const char* const FeatureLines[] = {
    "feature reuse=1", "feature setboard=1", "feature memory=1",
    "feature smp=1",   "feature usermove=1", "feature san=0",
    "feature time=1",  "feature debug=1",    "feature done=1",
};

// A new game on the position just set: fresh table, modes reset.
void start_game(XboardSession& s) {
  s.engine.set_hash(s.memoryMb);
  s.replyGuard = false;
  s.forceMode = false;
}

int is(const char* word, const char* literal) { return strcmp(word, literal) == 0; }
int contains(const char* word, const char* literal) { return strstr(word, literal) != nullptr; }

} // namespace

void engine_startup(XboardSession& s) {
  prepare_standard_streams();
  setvbuf(stdout, nullptr, _IONBF, 0);
  // Standard input (descriptor 0) is read by the front end's own reader
  // alone (no stdio).
  input_open(0);
  s.reset();
  s.engine.open_book("book.bin");
  printf("\n%s %s chess engine\n", ENGINE_NAME, ENGINE_VERSION);
  puts("xboard protocol 2; type 'xboard' or 'quit'\n");
  signal(SIGINT, SIG_IGN);
}

int read_command_line(XboardSession& s, char* line) {
  if (!s.xboardMode) fputs("> ", stdout);
  fflush(stdout);
  return input_read_line(line);
}

int dispatch_line(XboardSession& s, const char* line) {
  if (line[0] == '\n') return 0;
  char word[COMMAND_LINE_SIZE];
  // A line of blanks carries no command.
  if (sscanf(line, "%255s", word) != 1) return 0;

  if (is(word, "test")) {
    command_test(s);
    return 1;
  } else if (is(word, "xboard")) {
    s.xboardMode = true;
    puts("feature done=0");
  } else if (contains(word, "protover")) {
    printf("feature myname=\"%s %s\"\n", ENGINE_NAME, ENGINE_VERSION);
    for (const char* feature : FeatureLines) puts(feature);
  } else if (is(word, "time")) {
    command_time(s, line);
  } else if (is(word, "otim")) {
    command_otim(s, line);
  } else if (is(word, "level")) {
    command_level(s, line);
  } else if (is(word, "new")) {
    command_setboard(s, StartPosition);
    start_game(s);
  } else if (is(word, "setboard")) {
    command_setboard(s, line);
    start_game(s);
  } else if (is(word, "quit")) {
    return 1;
  } else if (is(word, "random")) {
  } else if (is(word, "force")) {
    s.forceMode = true;
  } else if (is(word, "white")) {
  } else if (is(word, "black")) {
  } else if (is(word, "sd")) {
    command_sd(s, line);
  } else if (is(word, "memory")) {
    command_memory(s, line);
  } else if (is(word, "cores")) {
    command_cores(s, line);
  } else if (is(word, "go")) {
    command_go(s);
  } else if (is(word, "result")) {
    command_result(s, line);
  } else if (contains(word, "usermove")) {
    command_usermove(s, line);
  }
  return 0;
}
