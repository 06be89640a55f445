// "go": the search limits from the go line, the search in the main thread
// with standard input polled through the search's input, and the
// "bestmove" line, printed once per go.
#include "uci/go.h"

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "board/check.h"
#include "board/movetext.h"
#include "engine/strength.h"
#include "platform/clock.h"
#include "uci/input.h"
#include "uci/output.h"
#include "uci/perft.h"
#include "uci/timeman.h"
#include "uci/words.h"

namespace {

// Times and counts beyond this are taken as this (about 31 years in ms).
constexpr int64_t UCI_BIG = int64_t(1) << 40;
// A go line that names no limit at all ("go", or one whose numbers could not
// be read) thinks this long: it is no "go infinite", so nobody may be there
// to send "stop".
constexpr int UCI_NO_LIMIT_MS = 5000;
// A long search tells where it stands once a second.
constexpr int UCI_PROGRESS_MS = 1000;

int64_t clamp64(int64_t v, int64_t lo, int64_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// One "go": its limits, and what the input has said while it runs. The
// search polls the input through it every 1024 nodes.
class GoRun : public SearchInput {
  const UciGoLimits go_;
  const int hasShare_;
  const UciTimeShare share_;
  UciClockMemory& memory_;
  const Clocks& clocks_;

public:
  // `share`: the time limits of the go line for the side to move (when
  // `hasShare`), counted from when the search runs on the engine's time.
  GoRun(const UciGoLimits& go, int hasShare, UciTimeShare share, UciClockMemory& memory,
        const Clocks& clocks)
      : go_(go), hasShare_(hasShare), share_(share), memory_(memory), clocks_(clocks),
        pondering(go.ponder) {}

  bool pondering;             // a "go ponder" search that has not had its ponderhit
  bool stopRequested = false; // "stop", or the input ended under an endless search
  bool quitRequested = false;

  // True while the search may not end on its own: "go infinite", or pondering.
  bool endless() const { return go_.infinite || pondering; }

  // Answers "isready" at once and reads on; a "stop" or "quit" ends the
  // search, from now on at every poll; a ponderhit is handed to the search
  // (unless a "stop" or "quit" comes after it).
  InputEvent poll() override {
    InputEvent event;
    for (;;) {
      switch (poll_search_command(0)) {
      case UciSearchCommand::NONE:
        return ended(event);
      case UciSearchCommand::IS_READY:
        send_line("readyok");
        break;
      case UciSearchCommand::STOP:
        stopRequested = true;
        return ended(event);
      case UciSearchCommand::PONDER_HIT:
        if (pondering) event = ponder_hit();
        break;
      case UciSearchCommand::QUIT:
        quitRequested = true;
        return ended(event);
      case UciSearchCommand::END_OF_INPUT:
        // Nobody can send "stop" any more.
        if (endless()) stopRequested = true;
        return ended(event);
      }
    }
  }

  // A search that ended by itself under "go infinite" or "go ponder" waits
  // for the word that lets it answer.
  void wait_for_release() {
    while (endless() && !stopRequested && !quitRequested) {
      switch (poll_search_command(-1)) {
      case UciSearchCommand::NONE:
        break;
      case UciSearchCommand::IS_READY:
        send_line("readyok");
        break;
      case UciSearchCommand::PONDER_HIT:
        pondering = false;
        memory_.ponder_hit(clocks_.wall_ms());
        return;
      case UciSearchCommand::QUIT:
        quitRequested = true;
        return;
      case UciSearchCommand::STOP:
      case UciSearchCommand::END_OF_INPUT:
        stopRequested = true;
        return;
      }
    }
  }

private:
  // What the search must do after this poll, which read `event` so far.
  InputEvent ended(const InputEvent& event) const {
    if (quitRequested) return InputEvent::quit();
    if (stopRequested) return InputEvent::stop();
    return event;
  }

  // The pondering search becomes the search a plain "go" with the same
  // fields would have been, its time counted from now: the clock's share,
  // or the movetime; a depth or node limit alone ends it by itself, as does
  // "infinite" a "stop"; with no limit at all it thinks UCI_NO_LIMIT_MS.
  InputEvent ponder_hit() {
    pondering = false;
    memory_.ponder_hit(clocks_.wall_ms());
    if (!go_.infinite && hasShare_) return InputEvent::ponderhit(share_.budgetMs, share_.hardMs);
    if (!go_.infinite && go_.depth < 0 && go_.nodes < 0)
      return InputEvent::ponderhit(UCI_NO_LIMIT_MS, UCI_NO_LIMIT_MS);
    return InputEvent::ponderhit(NO_TIME_BUDGET, NO_HARD_STOP);
  }
};

// The time limits of the go line for the side to move: the movetime, or the
// clock's share (which the memory of the clock takes in); 0 when the line
// gives no time.
int time_share_of(const UciGoLimits& go, UciSession& s, UciTimeShare& share) {
  const int overheadMs = s.options.moveOverheadMs;
  if (go.movetime >= 0) {
    int64_t t = go.movetime - overheadMs;
    if (t < go.movetime / 2) t = go.movetime / 2;
    t = clamp64(t, 1, 1000000000);
    share = {int(t), int(t)};
    return 1;
  }
  const int side = s.game.pos.side;
  const int64_t clock = side == WHITE ? go.wtime : go.btime;
  const int64_t inc = side == WHITE ? go.winc : go.binc;
  if (clock < 0) return 0;
  if (go.infinite) {
    // Searched until "stop": the clock says nothing about this move.
    share = time_share(clock, inc < 0 ? 0 : inc, go.movestogo, overheadMs);
    return 1;
  }
  const UciClockFacts facts = s.clock.go(s.game, clock, inc < 0 ? 0 : inc, go.movestogo, overheadMs,
                                         go.ponder, s.engine.clocks().wall_ms());
  share = time_share(facts);
  return 1;
}

// One of the words of a go line ("depth", "infinite", ...).
struct GoField {
  const char* name;
  int64_t* value;
  int64_t lowest;
};

template <size_t N> int go_word(const char* word, const GoField (&fields)[N]) {
  if (strcmp(word, "infinite") == 0 || strcmp(word, "ponder") == 0 ||
      strcmp(word, "searchmoves") == 0)
    return 1;
  for (const GoField& f : fields) {
    if (strcmp(word, f.name) == 0) return 1;
  }
  return 0;
}

int read_number(const char* word, int64_t& out) {
  char* end = nullptr;
  long long v = strtoll(word, &end, 10);
  if (end == word || (*end != '\0' && *end != ' ' && *end != '\t')) return 0;
  out = clamp64(v, -UCI_BIG, UCI_BIG);
  return 1;
}

} // namespace

UciGoLimits parse_go(const char* line) {
  UciGoLimits g = {-1, -1, -1, -1, -1, -1, -1, -1, 0, 0, 0, {}, 0};
  using Field = GoField;
  int64_t mate = -1;
  const Field Fields[] = {
      {"wtime", &g.wtime, 0}, {"btime", &g.btime, 0},         {"winc", &g.winc, 0},
      {"binc", &g.binc, 0},   {"movestogo", &g.movestogo, 0}, {"depth", &g.depth, 1},
      {"nodes", &g.nodes, 1}, {"movetime", &g.movetime, 0},   {"mate", &mate, 1}};
  char word[64];
  char ignored[64] = "";
  const char* p = next_word(line, word, sizeof word); // "go"
  for (p = next_word(p, word, sizeof word); word[0] != '\0'; p = next_word(p, word, sizeof word)) {
    if (strcmp(word, "infinite") == 0) {
      g.infinite = 1;
      continue;
    }
    if (strcmp(word, "ponder") == 0) {
      g.ponder = 1;
      continue;
    }
    if (strcmp(word, "searchmoves") == 0) {
      // Every word after it up to the next word of the go line: the moves,
      // and what a GUI meant as moves (each told of when it names none).
      char peek[64];
      const char* q = next_word(p, peek, sizeof peek);
      while (peek[0] != '\0' && !go_word(peek, Fields)) {
        if (g.searchMoveCount < MAX_MOVES) {
          // Cut to the size kept, for the notice.
          char* kept = g.searchMoves[g.searchMoveCount++];
          const size_t n = strnlen(peek, UCI_SEARCH_WORD_SIZE - 1);
          memcpy(kept, peek, n);
          kept[n] = '\0';
        } else {
          ++g.searchMovesDropped;
        }
        p = q;
        q = next_word(p, peek, sizeof peek);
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
    const char* q = next_word(p, number, sizeof number);
    int64_t v = 0;
    if (!read_number(number, v)) {
      if (ignored[0] == '\0') snprintf(ignored, sizeof ignored, "%s", word);
      continue;
    }
    p = q;
    *f->value = v < f->lowest ? f->lowest : v;
  }
  // "mate N" searches deep enough to see a mate in N moves.
  if (mate > 0 && g.depth < 0) g.depth = clamp64(2 * mate, 1, DEFAULT_MAX_DEPTH);
  if (ignored[0] != '\0') {
    char notice[128];
    snprintf(notice, sizeof notice, "go: \"%.40s\" ignored", ignored);
    info_string(notice);
  }
  return g;
}

namespace {

// The root moves "searchmoves" names: those of its words that are legal
// moves here (a promotion to any piece, castling as the rules allow it).
// Each word that names no legal move is told of, and the legal ones beside
// it still count; when none is left every move is searched.
int search_moves_of(const UciGoLimits& go, Game& game, Move* moves) {
  int n = 0;
  char notice[UCI_SEARCH_WORD_SIZE + 64];
  for (int k = 0; k < go.searchMoveCount; ++k) {
    const char* text = go.searchMoves[k];
    Move m = NO_MOVE;
    if (is_move_word(text, strlen(text))) {
      m = legal_move_from_text(game.pos, text, TextCastling::ByTheRules);
    }
    if (m != NO_MOVE) {
      moves[n++] = m;
    } else {
      snprintf(notice, sizeof notice, "searchmoves: %s is not a legal move here; ignored", text);
      info_string(notice);
    }
  }
  if (go.searchMovesDropped > 0) {
    snprintf(notice, sizeof notice, "searchmoves: %d more words ignored (a list holds %d)",
             go.searchMovesDropped, MAX_MOVES);
    info_string(notice);
  }
  if (go.searchMoveCount > 0 && n == 0)
    info_string("searchmoves: no legal move named; every legal move is searched");
  return n;
}

} // namespace

int command_go(UciSession& s, const char* line) {
  char word[16], number[32];
  const char* after = next_word(next_word(line, word, sizeof word), word, sizeof word);
  if (strcmp(word, "perft") == 0) {
    next_word(after, number, sizeof number);
    int64_t depth = 0;
    if (!read_number(number, depth) || depth < 1) {
      info_string("go perft needs a depth of 1 or more; nothing counted");
      return 0;
    }
    print_perft(s, int(clamp64(depth, 1, UCI_PERFT_MAX_DEPTH)));
    return 0;
  }
  // The info lines' time counts from here.
  s.reporter.searchStartMs = s.engine.clocks().wall_ms();
  const UciGoLimits go = parse_go(line);
  Game& game = s.game;
  UciTimeShare share{};
  const int hasShare = time_share_of(go, s, share);
  GoRun run(go, hasShare, share, s.clock, s.engine.clocks());

  // No limit but those the go line names; while pondering or under
  // "infinite", no time limit (a ponderhit brings the line's).
  SearchLimits limits;
  if (go.depth > 0) limits.maxDepth = int(clamp64(go.depth, 1, DEFAULT_MAX_DEPTH));
  if (!run.pondering && !go.infinite && hasShare) {
    limits.budgetMs = share.budgetMs;
    limits.hardMs = share.hardMs;
  }
  if (!run.pondering && !go.infinite && go.depth < 0 && go.nodes < 0 &&
      limits.hardMs == NO_HARD_STOP) {
    limits.budgetMs = UCI_NO_LIMIT_MS;
    limits.hardMs = UCI_NO_LIMIT_MS;
  }
  if (go.nodes > 0) {
    // At most what the counter holds: 2^32 - 1 on the 32-bit build.
    const int64_t most = sizeof(NodeCount) < 8 ? int64_t(NodeCount(-1)) : INT64_MAX;
    limits.nodeLimit = NodeCount(clamp64(go.nodes, 1, most));
  }
  limits.input = &run;
  limits.multiPv = s.options.multiPv;
  Move searchMoves[MAX_MOVES];
  limits.searchMoves = searchMoves;
  limits.searchMoveCount = search_moves_of(go, game, searchMoves);
  limits.progressMs = UCI_PROGRESS_MS;
  // A search in which every root move repeats the game's position a third
  // time ends after one iteration, not after 96 that say the same.
  limits.endOnEmptyIteration = true;

  const SearchResult result =
      think_at_strength(s.engine, game, limits, &s.reporter, strength_of(s));
  const Move best = result.best;
  // The lines shown end with the one played: a helper's deeper line, or a
  // level's lesser choice.
  s.reporter.lines_played(result, game.ply);

  if (best == NO_MOVE) {
    send_line(in_check(game.pos.board, game.pos.side) ? "info depth 0 score mate 0"
                                                      : "info depth 0 score cp 0");
  }
  run.wait_for_release();

  // The reply to ponder on is the second move of the variation the search
  // played its move from (none after a book move or when no iteration
  // completed).
  char text[8], ponder[8], out[64];
  if (best == NO_MOVE) {
    snprintf(out, sizeof out, "bestmove 0000");
  } else if (result.ponder() != NO_MOVE) {
    snprintf(out, sizeof out, "bestmove %s ponder %s", move_text(best, text),
             move_text(result.ponder(), ponder));
  } else {
    snprintf(out, sizeof out, "bestmove %s", move_text(best, text));
  }
  send_line(out);
  s.clock.moved(s.engine.clocks().wall_ms());
  return run.quitRequested;
}
