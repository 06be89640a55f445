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

} // namespace

void UciReporter::iteration_done(const SearchProgress& p) {
  int64_t ms = clocks_.wall_ms() - searchStartMs;
  if (ms < 0) ms = 0;
  const unsigned long long nodes = p.nodes;
  char score[32], multipv[24] = "";
  // Several lines are numbered, the best first.
  if (options_.multiPv > 1) snprintf(multipv, sizeof multipv, " multipv %d", p.line);
  // 6 characters a move, up to MAX_PV_LENGTH moves, and the fields before.
  char line[180 + 6 * MAX_PV_LENGTH];
  int n = snprintf(line, sizeof line,
                   "info depth %d seldepth %d%s score %s nodes %llu nps %llu time %lld pv", p.depth,
                   p.selDepth, multipv, uci_score_text(p.score, p.rootPly, score, sizeof score),
                   nodes, per_second(nodes, ms), (long long)ms);
  for (int k = 0; k < p.pv.length && n < int(sizeof line) - 8; ++k) {
    char text[8];
    n += snprintf(line + n, sizeof line - size_t(n), " %s", move_text(p.pv.moves[k], text));
  }
  uci_send(line);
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
  uci_send(line);
}

void UciReporter::current_move(int depth, Move m, int number) {
  char line[96], text[8];
  snprintf(line, sizeof line, "info depth %d currmove %s currmovenumber %d", depth,
           move_text(m, text), number);
  uci_send(line);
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
  uci_info_string(note);
}

// Said once for each book file that cannot be read, not at every move.
void UciReporter::book_not_found() {
  if (!options_.ownBook || options_.bookFile[0] == '\0') return;
  if (bookMissingSaid) return;
  bookMissingSaid = 1;
  char note[1100];
  snprintf(note, sizeof note, "no book file %s", options_.bookFile);
  uci_info_string(note);
}

const char* uci_score_text(int score, int rootPly, char* out, size_t outSize) {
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
