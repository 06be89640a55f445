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
  uci_begin_info_strings();
  char line[80];
  snprintf(line, sizeof line, "id name %s %s", ENGINE_NAME, ENGINE_VERSION);
  uci_send(line);
  snprintf(line, sizeof line, "id author %s", ENGINE_AUTHOR);
  uci_send(line);
  uci_print_options();
  uci_send("uciok");
}

void new_game(UciSession& s) {
  s.engine.clear_hash();
  s.clock.new_game();
  uci_set_start_position(s);
}

} // namespace

void uci_startup(UciSession& s) {
  s.game.reset();
  s.clock.reset();
  uci_options_reset(s);
  uci_set_start_position(s);
}

int uci_dispatch(UciSession& s, const char* line) {
  char word[32];
  uci_next_word(line, word, sizeof word);
  if (word[0] == '\0') return 0;
  auto is = [&](const char* literal) { return strcmp(word, literal) == 0; };

  if (is("uci")) {
    handshake();
  } else if (is("isready")) {
    uci_send("readyok");
  } else if (is("setoption")) {
    uci_setoption(s, line);
  } else if (is("ucinewgame")) {
    new_game(s);
  } else if (is("position")) {
    uci_position(s, line);
  } else if (is("go")) {
    if (uci_go(s, line)) return 1;
  } else if (is("stop") || is("ponderhit")) {
    // No search is running: nothing to stop.
  } else if (is("quit")) {
    return 1;
  } else if (is("debug") || is("register")) {
    // Accepted; they change nothing.
  } else if (is("bench")) {
    uci_bench_command(s, line);
  } else {
    char notice[80];
    snprintf(notice, sizeof notice, "unknown command \"%.40s\" ignored", word);
    uci_info_string(notice);
  }
  return 0;
}

void uci_loop(UciSession& s) {
  static char line[UCI_LINE_SIZE];
  while (uci_read_line(line)) {
    if (uci_dispatch(s, line)) return;
  }
}
