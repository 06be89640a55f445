// The engine's news in xboard's words.
#include "xboard/report.h"

#include <cstdio>

#include "board/movetext.h"
#include "xboard/moves.h"

namespace {

// One thinking line: iteration, score, CPU centiseconds, nodes and the move.
void thinking_line(int depth, int score, int centiseconds, NodeCount nodes, Move move) {
  char text[8];
  std::printf("%i %i %i %llu ", depth, score, centiseconds, (unsigned long long)nodes);
  std::printf("%s\n", move_text(move, text));
  std::fflush(stdout);
}

} // namespace

void XboardReporter::search_started() { std::printf("depth score time nodes move\n"); }

// A line for each of the iteration's lines, the best first.
void XboardReporter::iteration_done(const IterationDone& it) {
  for (int j = 0; j < it.count; ++j)
    thinking_line(it.depth, it.lines[j].score, it.centiseconds, it.nodes, it.lines[j].move);
}

// The move that beat the best, with the score it beat.
void XboardReporter::new_best(const NewBest& b) {
  thinking_line(b.depth, b.beaten, b.centiseconds, b.nodes, b.move);
}

// Appends the statistics line to the log file. When the log cannot be opened
// (a read-only directory, a directory of that name) the line is lost and the
// engine goes on.
void XboardReporter::search_finished(const SearchStatistics& stats) {
  if (statsLogPath == nullptr) return;
  FILE* log = std::fopen(statsLogPath, "ab+");
  if (log == nullptr) return;
  char line[STATISTICS_LINE_SIZE];
  statistics_line(stats, line, sizeof line);
  std::fputs(line, log);
  std::fclose(log);
}

void XboardReporter::book_move(Move m) {
  std::printf("# Bookmove:");
  print_move(m);
}

void XboardReporter::book_key_missing(HashKey key) {
  std::printf("# No Scuh Book-KEY: %llu\n", (unsigned long long)key);
}

void XboardReporter::book_not_found() { std::printf("# no book.bin found\n"); }
