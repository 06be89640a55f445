// Start-up and the command loop of the UCI front end: one input line at a
// time, dispatched on its first word.
#include <cstdio>
#include <cstring>

#include "game/game.h"
#include "search/report.h"
#include "search/search.h"
#include "uci/uci.h"

namespace {

void handshake() {
  uci_handshake_done = 1;
  uci_send("id name Orvast 0171");
  uci_send("id author the Orvast developers");
  uci_print_options();
  uci_send("uciok");
}

void new_game() {
  tt_allocate(memory_mb);
  uci_set_start_position();
}

} // namespace

void uci_startup() {
  reset_game_state();
  uci_options_reset();
  search_reporter = &UciReporter;
  engine_init(nullptr);
  uci_apply_book();
  uci_set_start_position();
}

int uci_dispatch(const char* line) {
  char word[32];
  uci_next_word(line, word, sizeof word);
  if (word[0] == '\0') return 0;
  auto is = [&](const char* literal) { return strcmp(word, literal) == 0; };

  if (is("uci")) {
    handshake();
  } else if (is("isready")) {
    uci_send("readyok");
  } else if (is("setoption")) {
    uci_setoption(line);
  } else if (is("ucinewgame")) {
    new_game();
  } else if (is("position")) {
    uci_position(line);
  } else if (is("go")) {
    uci_go(line);
  } else if (is("stop") || is("ponderhit")) {
    // No search is running: nothing to stop.
  } else if (is("quit")) {
    return 1;
  } else if (is("debug") || is("register")) {
    // Accepted; they change nothing.
  } else if (is("bench")) {
    uci_bench_command(line);
  } else {
    char notice[80];
    snprintf(notice, sizeof notice, "unknown command \"%.40s\" ignored", word);
    uci_info_string(notice);
  }
  return 0;
}

void uci_loop() {
  static char line[UCI_LINE_SIZE];
  while (uci_read_line(line)) {
    if (uci_dispatch(line)) return;
  }
}
