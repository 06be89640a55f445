// "bench": the six bench positions searched to a fixed depth, each from a
// fresh table, as the xboard "test" command searches them; the node total at
// depth 9 is the engine's signature.
#include "uci/bench.h"

#include <cstdio>
#include <cstdlib>

#include "board/movetext.h"
#include "engine/bench.h"
#include "uci/output.h"
#include "uci/position.h"
#include "uci/words.h"

namespace {

// Each position's move and nodes, one line each.
class BenchLines : public BenchListener {
public:
  void position_searched(int index, const Game&, const SearchResult& result) override {
    char line[128], text[8];
    snprintf(line, sizeof line, "position %d: bestmove %s nodes %llu", index + 1,
             move_text(result.best, text), (unsigned long long)result.stats.nodes);
    send_line(line);
  }
};

// The searches print nothing; their statistics lines still go to the Debug
// Log File.
class StatisticsOnly : public EngineReporter {
public:
  explicit StatisticsOnly(UciReporter& reporter) : reporter_(reporter) {}
  void search_finished(const SearchStatistics& stats) override { reporter_.search_finished(stats); }

private:
  UciReporter& reporter_;
};

} // namespace

void print_bench(UciSession& s, int depth) {
  BenchLines lines;
  StatisticsOnly quiet(s.reporter);
  const BenchTotals totals = run_bench(s.engine, s.game, depth, &quiet, &lines);
  const int64_t ms = totals.wallMs > 0 ? totals.wallMs : 1;
  char line[128];
  snprintf(line, sizeof line, "Nodes searched: %llu", (unsigned long long)totals.nodes);
  send_line(line);
  snprintf(line, sizeof line, "Nodes/second: %llu",
           (unsigned long long)totals.nodes * 1000ull / (unsigned long long)ms);
  send_line(line);
  // The game is the start position again, on a fresh table.
  s.engine.clear_hash();
  set_start_position(s);
}

int command_bench(UciSession& s, const char* line) {
  int depth = BENCH_DEFAULT_DEPTH;
  char word[16], given[32];
  next_word(next_word(line, word, sizeof word), given, sizeof given);
  if (given[0] != '\0' && !read_bench_depth(given, depth)) {
    char notice[96];
    snprintf(notice, sizeof notice, "bench: \"%.31s\" is no depth from 1 to %d; nothing searched",
             given, BENCH_MAX_DEPTH);
    info_string(notice);
    return 0;
  }
  print_bench(s, depth);
  return 1;
}
