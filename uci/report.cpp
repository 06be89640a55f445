// The engine's news in UCI words.
#include "uci/report.h"

#include <cstdio>

#include "board/movetext.h"
#include "eval/score.h"
#include "uci/output.h"

namespace {

// Mate scores lie within this many plies of the searched position.
constexpr int MATE_HORIZON = 512;

// Nodes per second, from a count and milliseconds (at least 1).
unsigned long long per_second(unsigned long long nodes, int64_t ms) {
  return nodes * 1000ull / (unsigned long long)(ms > 0 ? ms : 1);
}

static_assert(UCI_MULTIPV_MAX <= MAX_ROOT_LINES, "a search result holds every line shown");

// Whether two lines read alike in an info line's fields that tell lines
// apart: depth, score and variation.
bool same_line(const RootLine& a, const RootLine& b) {
  if (a.depth != b.depth || a.score != b.score || a.pv.length != b.pv.length) return false;
  for (int k = 0; k < a.pv.length; ++k) {
    if (!(a.pv.moves[k] == b.pv.moves[k])) return false;
  }
  return true;
}

// The lines a search's result ends with on a front end that shows
// `multiPv` of them: the best ones, the last of them the played line when
// it is not among them. Writes them to `out` and returns how many.
int shown_lines(const SearchResult& result, int multiPv, RootLine* out) {
  const int n = result.lineCount < multiPv ? result.lineCount : multiPv;
  for (int j = 0; j < n; ++j) out[j] = result.lines[j];
  if (n > 0 && result.played >= n) out[n - 1] = result.lines[result.played];
  return n;
}

} // namespace

void UciReporter::search_started() { printedCount_ = 0; }

void UciReporter::print_line(const RootLine& l, int number, NodeCount count, int selDepth,
                             int rootPly) {
  int64_t ms = clocks_.wall_ms() - searchStartMs;
  if (ms < 0) ms = 0;
  const unsigned long long nodes = count;
  char score[32], multipv[24] = "";
  // Several lines are numbered, the best first.
  if (options_.multiPv > 1) snprintf(multipv, sizeof multipv, " multipv %d", number);
  // 6 characters a move, up to MAX_PV_LENGTH moves, and the fields before.
  char line[180 + 6 * MAX_PV_LENGTH];
  int n = snprintf(line, sizeof line,
                   "info depth %d seldepth %d%s score %s nodes %llu nps %llu time %lld pv", l.depth,
                   selDepth, multipv, score_text(l.score, rootPly, score, sizeof score), nodes,
                   per_second(nodes, ms), (long long)ms);
  for (int k = 0; k < l.pv.length && n < int(sizeof line) - 8; ++k) {
    char text[8];
    n += snprintf(line + n, sizeof line - size_t(n), " %s", move_text(l.pv.moves[k], text));
  }
  send_line(line);
  printed_[number - 1] = l;
  if (number > printedCount_) printedCount_ = number;
}

void UciReporter::iteration_done(const IterationDone& it) {
  const int n = it.count < options_.multiPv ? it.count : options_.multiPv;
  for (int j = 0; j < n; ++j)
    print_line(it.lines[j], j + 1, it.nodes, it.lines[j].selDepth, it.rootPly);
}

void UciReporter::lines_played(const SearchResult& result, int rootPly) {
  RootLine shown[MAX_ROOT_LINES];
  const int n = shown_lines(result, options_.multiPv, shown);
  for (int j = 0; j < n; ++j) {
    if (j < printedCount_ && same_line(printed_[j], shown[j])) continue;
    print_line(shown[j], j + 1, result.linesNodes, result.selDepth, rootPly);
  }
}

void UciReporter::progress(const SearchTick& t) {
  // From the go, as the iteration lines count (the search itself starts a
  // little later, after the helper threads have been woken), to the moment
  // the search took the tick: a line printed late on a busy machine still
  // says when it was due, so two of them stand a whole interval apart.
  int64_t ms = t.atMs - searchStartMs;
  if (ms < 0) ms = 0;
  char line[200];
  snprintf(line, sizeof line, "info depth %d seldepth %d nodes %llu nps %llu time %lld hashfull %d",
           t.depth, t.selDepth, (unsigned long long)t.nodes, per_second(t.nodes, ms), (long long)ms,
           t.hashfull);
  send_line(line);
}

void UciReporter::current_move(int depth, Move m, int number) {
  char line[96], text[8];
  snprintf(line, sizeof line, "info depth %d currmove %s currmovenumber %d", depth,
           move_text(m, text), number);
  send_line(line);
}

// Appends the statistics line to the Debug Log File, when one is named. When
// it cannot be opened the line is lost and the engine goes on.
void UciReporter::search_finished(const SearchStatistics& stats) {
  if (options_.debugLogFile[0] == '\0') return;
  FILE* log = std::fopen(options_.debugLogFile, "ab+");
  if (log == nullptr) return;
  char line[STATISTICS_LINE_SIZE];
  statistics_line(stats, line, sizeof line);
  std::fputs(line, log);
  std::fclose(log);
}

void UciReporter::book_move(Move m) {
  char text[8], note[32];
  snprintf(note, sizeof note, "book move %s", move_text(m, text));
  info_string(note);
}

// Said once for each book file that cannot be read, not at every move.
void UciReporter::book_not_found() {
  if (!options_.ownBook || options_.bookFile[0] == '\0') return;
  if (bookMissingSaid) return;
  bookMissingSaid = 1;
  char note[1100];
  snprintf(note, sizeof note, "no book file %s", options_.bookFile);
  info_string(note);
}

const char* score_text(int score, int rootPly, char* out, size_t outSize) {
  const int magnitude = score < 0 ? -score : score;
  // A side mated at absolute ply p scores p - MATE_SCORE: the distance from the
  // root is p - rootPly plies.
  const int plies = MATE_SCORE - magnitude - rootPly;
  if (plies >= 0 && plies <= MATE_HORIZON) {
    // The winner makes the mating move: mate in (plies + 1) / 2 moves. The
    // loser is mated after plies / 2 moves of its own.
    const int moves = score > 0 ? (plies + 1) / 2 : -(plies / 2);
    snprintf(out, outSize, "mate %d", moves);
  } else {
    snprintf(out, outSize, "cp %d", score);
  }
  return out;
}
