// Start-up and the command loop of the UCI front end: one input line at a
// time, dispatched on its first word.
#include "uci/loop.h"

#include <cstdio>
#include <cstring>

#include "engine/identity.h"
#include "uci/bench.h"
#include "uci/go.h"
#include "uci/input.h"
#include "uci/output.h"
#include "uci/position.h"
#include "uci/words.h"

namespace {

void handshake() {
  begin_info_strings();
  char line[80];
  snprintf(line, sizeof line, "id name %s %s", ENGINE_NAME, ENGINE_VERSION);
  send_line(line);
  snprintf(line, sizeof line, "id author %s", ENGINE_AUTHOR);
  send_line(line);
  print_options();
  send_line("uciok");
}

// Options keep their values here; what earlier games left in the table and in the clock's memory
// is dropped.
void new_game(UciSession& s) {
  s.engine.clear_hash();
  s.clock.new_game();
  set_start_position(s);
}

} // namespace

void engine_startup(UciSession& s) {
  s.game.reset();
  s.clock.reset();
  // Options come before the start position, because UCI_Chess960 governs positions set after it.
  reset_options(s);
  set_start_position(s);
}

int dispatch_line(UciSession& s, const char* line) {
  char word[32];
  next_word(line, word, sizeof word);
  if (word[0] == '\0') return 0;
  auto is = [&](const char* literal) { return strcmp(word, literal) == 0; };

  if (is("uci")) {
    handshake();
  } else if (is("isready")) {
    // Reached only between searches; while one runs, its own poll takes the line and answers.
    send_line("readyok");
  } else if (is("setoption")) {
    command_setoption(s, line);
  } else if (is("ucinewgame")) {
    new_game(s);
  } else if (is("position")) {
    command_position(s, line);
  } else if (is("go")) {
    // A "quit" read during the search is already gone from the input queue, so this result is the
    // only trace of it and must end the loop.
    if (command_go(s, line)) return 1;
  } else if (is("stop") || is("ponderhit")) {
    // No search is running: nothing to stop.
  } else if (is("quit")) {
    return 1;
  } else if (is("debug") || is("register")) {
    // Accepted; they change nothing.
  } else if (is("bench")) {
    // The result is dropped: a refused depth has been told of, and the session goes on.
    command_bench(s, line);
  } else {
    char notice[80];
    snprintf(notice, sizeof notice, "unknown command \"%.40s\" ignored", word);
    info_string(notice);
  }
  return 0;
}

void command_loop(UciSession& s) {
  // Static keeps these 64 KB off the stack; input_read_line relies on the full UCI_LINE_SIZE.
  static char line[UCI_LINE_SIZE];
  while (input_read_line(line)) {
    if (dispatch_line(s, line)) return;
  }
}
