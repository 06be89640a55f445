// One fuzz session of the UCI front end, shared by the fuzz target and by
// the test that replays the seed corpus in every build.
//
// Each input is the whole standard input of one session, in process: the
// engine starts as at start-up and reads the input from a memory file
// through its own reader (which a search also looks at, so "stop",
// "ponderhit", "isready" and "quit" further on are taken by the search that
// runs), line by line as its command loop does; the end of the file is the
// end of input, which also ends a "go infinite" or "go ponder". Standard
// output is caught in a memory file. Checked after every line the command
// loop handles:
// - a "go" printed exactly one "bestmove" line, any other command none
//   ("go perft" none: its total, or the notice of a depth it cannot read);
// - the bestmove is one of the legal moves of the position at that go (of
//   those "searchmoves" allows, when it allows any), or 0000 when there is
//   none; a ponder move is legal after it; every move of every variation
//   ("pv") and every "currmove" the go printed is legal where it stands;
// - a go leaves the game as it found it; a "position", "ucinewgame" or
//   "bench" leaves a consistent, correctly keyed board with one king a side
//   ("ucinewgame" and "bench" the start position, a bench refused for its
//   depth leaves the game alone); nothing else moves the game;
// and after the whole input one more "ucinewgame" gives the start position.
//
// Searches are kept short and deterministic by the engine's bounds
// (bound_engine): every search, of a go or of bench, stops after
// SESSION_NODE_LIMIT nodes and searches at most SESSION_MAX_DEPTH deep,
// without any time limit (a clock would make a run depend on the machine's
// speed); Hash is folded into 1..2 MB and Threads into 1..2, so that no
// input allocates gigabytes or starts hundreds of threads; a "go perft" counts at
// most SESSION_PERFT_DEPTH plies. The files an input can name stay
// harmless: a "/" in a setoption line becomes "_" (a book file can only be one of the working
// directory), and a Debug Log File becomes /dev/null.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/movetext.h"
#include "engine/bench.h"
#include "game/game.h"
#include "tests/core_hooks.h"
#include "tests/fuzz/uci_fuzz_support.h"
#include "uci/input.h"
#include "uci/loop.h"
#include "uci/output.h"
#include "uci/session.h"
#include "uci/words.h"

namespace uci_fuzz {

constexpr int SESSION_MAX_DEPTH = 5;
constexpr unsigned long SESSION_NODE_LIMIT = 2048;
constexpr int SESSION_MAX_HASH_MB = 2;
constexpr int SESSION_MAX_THREADS = 2;
constexpr char SESSION_PERFT_DEPTH = '2';

const char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// The game position, to compare and to search moves in.
inline Spot spot_of(const Game& g) { return g.pos; }

inline int same_game(const Game& a, const Game& b) {
  return memcmp(&a.pos.board, &b.pos.board, sizeof a.pos.board) == 0 &&
         memcmp(a.pos.map, b.pos.map, sizeof a.pos.map) == 0 && a.pos.side == b.pos.side &&
         a.ply == b.ply && a.pos.lastMove.bits == b.pos.lastMove.bits;
}

inline int is_start_position(const Game& g) {
  Game start;
  start.reset();
  const char* why = "";
  start.set_checked_fen(StartFen, &why);
  return same_game(g, start);
}

// Whether the engine refuses the bench line: a second word that is no
// depth it reads (engine/bench.h).
inline bool bench_refused(const char* line) {
  char word[16], given[32];
  int depth = 0;
  return sscanf(line, "%15s %31s", word, given) == 2 && !read_bench_depth(given, depth);
}

inline const char* board_fault(const Game& g) {
  if (!consistent_setup(g.pos.board, g.pos.map, g.pos.side))
    return "the game's board is not consistent";
  if (!one_king_each(g.pos.board)) return "the game's board has not one king a side";
  return nullptr;
}

// 1 when the word is one of the go line's own ("depth", "infinite", ...).
inline int go_word(const std::string& w) {
  static const char* const Words[] = {"wtime",     "btime",    "winc",   "binc",
                                      "movestogo", "depth",    "nodes",  "movetime",
                                      "mate",      "infinite", "ponder", "searchmoves"};
  for (const char* x : Words)
    if (w == x) return 1;
  return 0;
}

// The moves "searchmoves" leaves at the root of `at`, as the engine reads
// the go line: every word after it up to the next word of the go line,
// those of them that are legal (a promotion to any piece, castling the rules
// allow), the generator's first; all the generator's legal moves when none
// is, and with more best lines asked for than those (multiPv), every legal
// move.
inline std::vector<Move> root_moves(const std::string& line, const Spot& at, int multiPv) {
  const std::vector<Move> legal = legal_moves(at);
  const std::vector<std::string> w = words_of(line);
  std::vector<Move> named;
  for (size_t i = 0; i < w.size(); ++i) {
    if (w[i] != "searchmoves") continue;
    for (size_t k = i + 1; k < w.size() && !go_word(w[k]); ++k) {
      // As a GUI may write it: a promotion letter in either case.
      Spot s = at;
      const char* text = w[k].c_str();
      if (!is_move_word(text, w[k].size())) continue;
      const Move m = legal_move_from_text(s, text, TextCastling::ByTheRules);
      if (m != NO_MOVE) named.push_back(m);
    }
  }
  std::vector<Move> kept;
  for (Move m : legal) {
    for (Move n : named) {
      if (n == m) {
        kept.push_back(m);
        break;
      }
    }
  }
  for (Move n : named) {
    int generated = 0;
    for (Move m : legal) generated |= m == n;
    if (!generated) kept.push_back(n);
  }
  if (!kept.empty()) return kept;
  std::vector<Move> all = legal;
  if (multiPv > 1 && size_t(multiPv) > legal.size()) {
    for (Move m : ungenerated_moves(at, legal)) all.push_back(m);
  }
  return all;
}

// 1 when the words from `from` on are legal moves one after the other from
// `at`.
inline int legal_line(Spot at, const std::vector<std::string>& w, size_t from) {
  for (size_t k = from; k < w.size(); ++k) {
    const Move m = listed(at, w[k]);
    if (m == NO_MOVE) return 0;
    advance(at, m);
  }
  return 1;
}

// Checks what one go printed, searched from `at`. nullptr, or the fault.
inline const char* go_fault(const std::string& line, const Spot& at, int multiPv,
                            const std::string& out) {
  const std::vector<Move> allowed = root_moves(line, at, multiPv);
  int bestmoves = 0;
  for (const std::string& l : lines_of(out)) {
    const std::vector<std::string> w = words_of(l);
    if (w.empty()) continue;
    if (w[0] == "info") {
      for (size_t k = 1; k < w.size(); ++k) {
        if (w[k] == "pv" && !legal_line(at, w, k + 1)) return "a variation holds an illegal move";
        if (w[k] == "currmove" && (k + 1 >= w.size() || listed(at, w[k + 1]) == NO_MOVE))
          return "currmove names an illegal move";
        if (w[k] == "string") break;
      }
      continue;
    }
    if (w[0] != "bestmove") continue;
    ++bestmoves;
    if (w.size() < 2) return "bestmove without a move";
    if (allowed.empty()) {
      if (w[1] != "0000" || w.size() != 2) return "no legal move, but a bestmove other than 0000";
      continue;
    }
    Move best = NO_MOVE;
    for (Move m : allowed) {
      char t[8];
      if (w[1] == move_text(m, t)) best = m;
    }
    if (best == NO_MOVE) return "the bestmove is not among the moves the root may play";
    if (w.size() == 2) continue;
    if (w.size() != 4 || w[2] != "ponder") return "text after the bestmove";
    Spot after = at;
    advance(after, best);
    if (listed(after, w[3]) == NO_MOVE) return "the ponder move is illegal after the bestmove";
  }
  if (bestmoves != 1) return "a go printed no bestmove or several";
  return nullptr;
}

// Where the depth of a "go perft" line starts (past its blanks), or nullptr
// when the line is no perft.
inline char* perft_depth(char* line) {
  char word[32];
  char* p = const_cast<char*>(next_word(line, word, sizeof word));
  if (strcmp(word, "go") != 0) return nullptr;
  p = const_cast<char*>(next_word(p, word, sizeof word));
  if (strcmp(word, "perft") != 0) return nullptr;
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

// 1 when a "go perft" line names no depth the engine counts to (no whole
// number of 1 or more): the engine's notice of it is shown only after the
// handshake, so the line itself decides.
inline bool perft_refused(const char* line) {
  char word[32], number[32];
  next_word(next_word(next_word(line, word, sizeof word), word, sizeof word), number,
            sizeof number);
  char* end = nullptr;
  const long long depth = strtoll(number, &end, 10);
  return end == number || *end != '\0' || depth < 1;
}

// What a "go perft" printed: never a bestmove; its total where it counts,
// no total where it refuses the depth. nullptr, or the fault.
inline const char* perft_fault(const char* line, const std::string& out) {
  if (out.compare(0, 8, "bestmove") == 0 || out.find("\nbestmove") != std::string::npos)
    return "go perft printed a bestmove";
  const bool counted = out.find("Nodes searched: ") != std::string::npos;
  if (perft_refused(line)) return counted ? "go perft counted to a depth it refuses" : nullptr;
  return counted ? nullptr : "go perft printed no total";
}

// Makes a line harmless before the engine sees it: no file outside the
// working directory can be named, and no perft counts deeper than
// SESSION_PERFT_DEPTH (its first digit is cut to it, the others blanked).
inline void prepare_line(char* line, const char* word) {
  if (char* depth = perft_depth(line)) {
    if (*depth == '+') ++depth;
    if (*depth >= '0' && *depth <= '9') {
      if (*depth > SESSION_PERFT_DEPTH) *depth = SESSION_PERFT_DEPTH;
      for (++depth; *depth >= '0' && *depth <= '9'; ++depth) *depth = ' ';
    }
    return;
  }
  if (strcmp(word, "setoption") != 0) return;
  for (char* p = line; *p; ++p) {
    if (*p == '/') *p = '_';
  }
}

// The session's engine, made once (a table and the board tables) and put
// back to its start-up state for each input.
class SessionRunner {
public:
  // `book`: the book file the session starts with (absolute, or nullptr for
  // the default book.bin of the working directory).
  explicit SessionRunner(const char* book) : book_(book) {}

  // Runs one input as a session. Returns nullptr, or what went wrong; the
  // engine's output is in output().
  const char* run(const uint8_t* data, size_t size) {
    UciSession& s = session_;
    output_.clear();
    all_.clear();
    EngineBounds bounds;
    bounds.maxDepth = SESSION_MAX_DEPTH;
    bounds.maxNodes = SESSION_NODE_LIMIT;
    bounds.noClock = true;
    bounds.maxHashMb = SESSION_MAX_HASH_MB;
    bounds.maxThreads = SESSION_MAX_THREADS;
    bound_engine(s.engine, bounds);
    end_info_strings();
    engine_startup(s);
    if (book_ != nullptr) {
      snprintf(s.options.bookFile, sizeof s.options.bookFile, "%s", book_);
      apply_book(s);
    }
    s.engine.clear_hash();
    input_open(input_.hold(data, size));
    const char* fault = lines(s);
    if (fault == nullptr) {
      dispatch_line(s, "ucinewgame");
      take();
      if (!is_start_position(s.game)) fault = "ucinewgame did not set the start position";
    }
    input_open(0);
    return fault;
  }

  const std::string& output() const { return all_; }

private:
  std::string take() {
    std::string out = output_.take();
    all_ += out;
    return out;
  }

  const char* lines(UciSession& s) {
    static char line[UCI_LINE_SIZE];
    char word[32];
    while (input_read_line(line)) {
      next_word(line, word, sizeof word);
      prepare_line(line, word);
      const Game before = s.game;
      const int end = dispatch_line(s, line);
      const std::string out = take();
      if (s.options.debugLogFile[0] != '\0')
        snprintf(s.options.debugLogFile, sizeof s.options.debugLogFile, "/dev/null");

      if (strcmp(word, "go") == 0 && perft_depth(line) != nullptr) {
        if (const char* fault = perft_fault(line, out)) return fault;
        if (!same_game(before, s.game)) return "go perft changed the game";
      } else if (strcmp(word, "go") == 0) {
        if (const char* fault = go_fault(line, spot_of(before), s.options.multiPv, out))
          return fault;
        if (!same_game(before, s.game)) return "a go changed the game";
      } else {
        if (out.compare(0, 8, "bestmove") == 0 || out.find("\nbestmove") != std::string::npos)
          return "a bestmove without a go";
        if (strcmp(word, "position") == 0) {
          if (const char* fault = board_fault(s.game)) return fault;
        } else if (strcmp(word, "bench") == 0 && bench_refused(line)) {
          // A depth it cannot read: nothing searched, nothing changed (told
          // of only after the handshake, so the line itself decides).
          if (!same_game(before, s.game)) return "a refused bench moved the game";
          if (out.find("Nodes searched") != std::string::npos) return "a refused bench ran";
        } else if (strcmp(word, "ucinewgame") == 0 || strcmp(word, "bench") == 0) {
          if (!is_start_position(s.game)) return "ucinewgame/bench did not set the start position";
        } else if (!same_game(before, s.game)) {
          return "a command other than position, go, ucinewgame or bench moved the game";
        }
      }
      if (end) break; // "quit"
    }
    return nullptr;
  }

  const char* book_;
  UciSession session_;
  OutputCatch output_;
  InputFile input_;
  std::string all_;
};

} // namespace uci_fuzz
