// "go": the search limits from the go line, the search in the main thread
// with standard input looked at through the search's input hook, and the
// "bestmove" line, printed once per go.
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/check.h"
#include "board/hash.h"
#include "board/movetext.h"
#include "game/game.h"
#include "search/search.h"
#include "uci/uci.h"

namespace {

// The deepest iteration a search is given.
constexpr int UCI_MAX_DEPTH = 96;
// Times and counts beyond this are taken as this (about 31 years in ms).
constexpr int64_t UCI_BIG = int64_t(1) << 40;
// A go line that names no limit at all ("go", or one whose numbers could not
// be read) thinks this long: it is no "go infinite", so nobody may be there
// to send "stop".
constexpr int UCI_NO_LIMIT_MS = 5000;

UciGoLimits Go;
int Pondering = 0;     // a "go ponder" search that has not had its ponderhit
int StopRequested = 0; // "stop", or the input ended under an endless search
int QuitRequested = 0;

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// The clock limits of the go line for the side to move, counted from now;
// 0 when the line gives no time.
int clock_share(UciTimeShare& share) {
  const int overhead = uci_options.move_overhead_ms;
  if (Go.movetime >= 0) {
    int64_t t = Go.movetime - overhead;
    if (t < Go.movetime / 2) t = Go.movetime / 2;
    t = clamp64(t, 1, 1000000000);
    share = {int(t), int(t)};
    return 1;
  }
  const int64_t clock = side_to_move == WHITE ? Go.wtime : Go.btime;
  const int64_t inc = side_to_move == WHITE ? Go.winc : Go.binc;
  if (clock < 0) return 0;
  share = uci_time_share(clock, inc < 0 ? 0 : inc, Go.movestogo, overhead);
  return 1;
}

void ponder_hit() {
  if (!Pondering) return;
  Pondering = 0;
  UciTimeShare share;
  if (!clock_share(share)) return;
  const int64_t now = now_ms();
  SearchStats.deadline = now + share.budget_ms;
  SearchStop.stop_at_ms = now + share.hard_ms;
}

// 1 while the search may not end on its own: "go infinite", or pondering.
int endless() { return Go.infinite || Pondering; }

// The search's look at standard input, every 1024 nodes.
int search_hook() {
  for (;;) {
    switch (uci_poll_search_command(0)) {
    case UciSearchCommand::None:
      return StopRequested || QuitRequested;
    case UciSearchCommand::IsReady:
      uci_send("readyok");
      break;
    case UciSearchCommand::Stop:
      StopRequested = 1;
      return 1;
    case UciSearchCommand::PonderHit:
      ponder_hit();
      break;
    case UciSearchCommand::Quit:
      QuitRequested = 1;
      return 1;
    case UciSearchCommand::EndOfInput:
      // Nobody can send "stop" any more.
      if (endless()) StopRequested = 1;
      return StopRequested;
    }
  }
}

// A search that ended by itself under "go infinite" or "go ponder" waits for
// the word that lets it answer.
void wait_for_release() {
  while (endless() && !StopRequested && !QuitRequested) {
    switch (uci_poll_search_command(-1)) {
    case UciSearchCommand::None:
      break;
    case UciSearchCommand::IsReady:
      uci_send("readyok");
      break;
    case UciSearchCommand::PonderHit:
      Pondering = 0;
      return;
    case UciSearchCommand::Quit:
      QuitRequested = 1;
      return;
    case UciSearchCommand::Stop:
    case UciSearchCommand::EndOfInput:
      StopRequested = 1;
      return;
    }
  }
}

int read_number(const char* word, int64_t& out) {
  char* end = nullptr;
  long long v = strtoll(word, &end, 10);
  if (end == word || (*end != '\0' && *end != ' ' && *end != '\t')) return 0;
  out = clamp64(v, -UCI_BIG, UCI_BIG);
  return 1;
}

} // namespace

UciGoLimits uci_parse_go(const char* line) {
  UciGoLimits g = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0};
  struct Field {
    const char* name;
    int64_t* value;
    int64_t lowest;
  };
  int64_t mate = -1;
  const Field Fields[] = {
      {"wtime", &g.wtime, 0}, {"btime", &g.btime, 0},         {"winc", &g.winc, 0},
      {"binc", &g.binc, 0},   {"movestogo", &g.movestogo, 0}, {"depth", &g.depth, 1},
      {"nodes", &g.nodes, 1}, {"movetime", &g.movetime, 0},   {"mate", &mate, 1}};
  char word[64];
  char ignored[64] = "";
  const char* p = uci_next_word(line, word, sizeof word); // "go"
  for (p = uci_next_word(p, word, sizeof word); word[0] != '\0';
       p = uci_next_word(p, word, sizeof word)) {
    if (strcmp(word, "infinite") == 0) {
      g.infinite = 1;
      continue;
    }
    if (strcmp(word, "ponder") == 0) {
      g.ponder = 1;
      continue;
    }
    if (strcmp(word, "searchmoves") == 0) {
      // The moves after it are skipped: every root move is searched.
      char peek[64];
      const char* q = uci_next_word(p, peek, sizeof peek);
      while (peek[0] != '\0' && valid_move_text(peek)) {
        p = q;
        q = uci_next_word(p, peek, sizeof peek);
      }
      continue;
    }
    const Field* f = nullptr;
    for (const Field& candidate : Fields) {
      if (strcmp(word, candidate.name) == 0) f = &candidate;
    }
    if (f == nullptr) {
      if (ignored[0] == '\0') snprintf(ignored, sizeof ignored, "%s", word);
      continue;
    }
    char number[64];
    const char* q = uci_next_word(p, number, sizeof number);
    int64_t v = 0;
    if (!read_number(number, v)) {
      if (ignored[0] == '\0') snprintf(ignored, sizeof ignored, "%s", word);
      continue;
    }
    p = q;
    *f->value = v < f->lowest ? f->lowest : v;
  }
  // "mate N" searches deep enough to see a mate in N moves.
  if (mate > 0 && g.depth < 0) g.depth = clamp64(2 * mate, 1, UCI_MAX_DEPTH);
  if (ignored[0] != '\0') {
    char notice[128];
    snprintf(notice, sizeof notice, "go: \"%.40s\" ignored", ignored);
    uci_info_string(notice);
  }
  return g;
}

void uci_go(const char* line) {
  Go = uci_parse_go(line);
  Pondering = Go.ponder;
  StopRequested = 0;
  QuitRequested = 0;

  max_depth = Go.depth > 0 ? int(clamp64(Go.depth, 1, UCI_MAX_DEPTH)) : UCI_MAX_DEPTH;
  time_budget = INT_MAX;
  time_limit = -1;
  UciTimeShare share;
  if (!Pondering && !Go.infinite && clock_share(share)) {
    time_budget = share.budget_ms;
    time_limit = share.hard_ms;
  }
  if (!Pondering && !Go.infinite && Go.depth < 0 && Go.nodes < 0 && time_limit < 0) {
    time_budget = UCI_NO_LIMIT_MS;
    time_limit = UCI_NO_LIMIT_MS;
  }
  SearchStop.node_limit = 0;
  if (Go.nodes > 0) {
    // At most what the counter holds: 2^32 - 1 on the 32-bit build.
    const int64_t most = sizeof(unsigned long) < 8 ? int64_t(ULONG_MAX) : INT64_MAX;
    SearchStop.node_limit = (unsigned long)(clamp64(Go.nodes, 1, most));
  }

  uci_search_start_ms = now_ms();
  uci_last_pv_length = 0;
  // The key of the game position at its ply, as the xboard front end records
  // it before each search.
  record_history(game_ply, compute_hash(GameBoard, side_to_move, last_move));
  search_input_poll = search_hook;
  const Move best = rootsearch(GameBoard, GameMap, side_to_move, max_depth, last_move);
  search_input_poll = nullptr;
  SearchStop.node_limit = 0;

  if (best == NO_MOVE) {
    uci_send(in_check(GameBoard, side_to_move) ? "info depth 0 score mate 0"
                                               : "info depth 0 score cp 0");
  }
  wait_for_release();

  char text[8], ponder[8], out[64];
  if (best == NO_MOVE) {
    snprintf(out, sizeof out, "bestmove 0000");
  } else if (uci_last_pv_length >= 2 && move_id(uci_last_pv[0]) == move_id(best)) {
    snprintf(out, sizeof out, "bestmove %s ponder %s", move_text(best, text),
             move_text(uci_last_pv[1], ponder));
  } else {
    snprintf(out, sizeof out, "bestmove %s", move_text(best, text));
  }
  uci_send(out);
  if (QuitRequested) exit(0);
}
