// Start-up and the command loop: one input line at a time, dispatched on its
// first word through one ordered table.
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>

#include "driver/driver.h"
#include "driver/input.h"
#include "search/search.h"

namespace {

// The command word is part of the text because set_position skips the eight letters of "setboard"
// before it reads the FEN.
const char StartPosition[] = "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Sent in this order: "done=1" ends the list, so it must stay last. "usermove=1" has the front end
// prefix each move with that word; a bare "e2e4" would match no row of dispatch_line and be
// dropped.
const char* const FeatureLines[] = {
    "feature myname=\"Orvast 0171\"",
    "feature reuse=1",
    "feature setboard=1",
    "feature memory=1",
    "feature smp=1",
    "feature usermove=1",
    "feature san=0",
    "feature time=1",
    "feature debug=1",
    "feature done=1",
};

// A new game on the position just set: fresh table, counters and modes reset.
void start_game() {
  // Leaves the board and side to move alone, so setboard has to be called as well. The depth
  // limit, clock and increment carry over from the previous game.
  tt_allocate(memory_mb);
  last_move = NO_MOVE;
  game_ply = 0;
  // Set once a user move is to be answered; until it is cleared here, command_go returns without
  // searching.
  reply_guard = 0;
  force_mode = 0;
}

int is(const char* word, const char* literal) { return strcmp(word, literal) == 0; }
int contains(const char* word, const char* literal) { return strstr(word, literal) != nullptr; }

} // namespace

void init_game_state() {
  reset_game_state();
  force_mode = 0;
  reply_guard = 0;
  xboard_mode = 0;
  time_left = 0;
  increment = 0;
  search_reporter = &XboardReporter;
  stats_log_path = "orvast.dbg";
}

void engine_startup() {
  // Unbuffered, so a front end reading through a pipe gets each line at once.
  setvbuf(stdout, nullptr, _IONBF, 0);
  // Standard input is read by the driver's own reader alone (no stdio).
  input_open(STDIN_FILENO);
  init_game_state();
  engine_init("book.bin");
  puts("\nOrvast 0171 chess engine");
  puts("xboard protocol 2; type 'xboard' or 'quit'\n");
  // A front end may send SIGINT to interrupt the engine; the default action would end the process.
  signal(SIGINT, SIG_IGN);
}

int read_command_line(char* line) {
  if (!xboard_mode) fputs("> ", stdout);
  fflush(stdout);
  return input_read_line(line);
}

int dispatch_line(const char* line) {
  if (line[0] == '\n') return 0;
  // An input piece has at most 255 characters, so the longest word and its terminator just fit.
  char word[COMMAND_LINE_SIZE];
  // A line of blanks carries no command.
  if (sscanf(line, "%255s", word) != 1) return 0;

  if (is(word, "test")) {
    run_test_suite();
    return 1;
  } else if (is(word, "xboard")) {
    xboard_mode = 1;
    // Asks the front end to wait for the feature list, which the reply to "protover" closes with
    // "done=1".
    puts("feature done=0");
  } else if (contains(word, "protover")) {
    for (const char* feature : FeatureLines) puts(feature);
  } else if (is(word, "time")) {
    command_time(line);
  } else if (is(word, "otim")) {
    command_otim(line);
  } else if (is(word, "level")) {
    command_level(line);
  } else if (is(word, "new")) {
    setboard(StartPosition);
    start_game();
  } else if (is(word, "setboard")) {
    setboard(line);
    start_game();
  } else if (is(word, "quit")) {
    return 1;
  } else if (is(word, "random")) {
  } else if (is(word, "force")) {
    // From here command_usermove makes the opponent's moves without answering, until "go" or a new
    // game.
    force_mode = 1;
  } else if (is(word, "white")) {
  } else if (is(word, "black")) {
  } else if (is(word, "sd")) {
    command_sd(line);
  } else if (is(word, "memory")) {
    command_memory(line);
  } else if (is(word, "cores")) {
    command_cores(line);
  } else if (is(word, "go")) {
    command_go();
  } else if (is(word, "result")) {
    command_result(line);
  } else if (contains(word, "usermove")) {
    command_usermove(line);
  }
  // Unknown words end up here too and are ignored silently.
  return 0;
}
