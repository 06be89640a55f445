// bench: fixed-depth searches of the six bench positions, reporting nodes,
// CPU seconds and nodes per second for each and in total.
//
//   bench [depth]      (default depth 9)
//
// Nothing is reported while the searches run, and no file is written.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/movetext.h"
#include "engine/bench.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "platform/streams.h"

namespace {

// Which of the engine's two builds this is (see platform/cpu_select.cpp).
#if defined(__POPCNT__) && defined(__BMI2__)
const char* const CodeKind = "popcnt/bmi2 code";
#else
const char* const CodeKind = "baseline code";
#endif

double per_second(double count, double seconds) { return seconds > 0 ? count / seconds : 0; }

// One row per position: nodes, CPU seconds, speed and the move.
class BenchTable : public BenchListener {
public:
  // The whole bench's nodes, 64 bits wide on either build.
  uint64_t totalNodes = 0;

  void position_searched(int index, const Game&, const SearchResult& result) override {
    totalNodes += result.stats.nodes;
    char text[8];
    std::printf("%-4d %12llu %10.3f %12.0f  %s\n", index + 1,
                (unsigned long long)result.stats.nodes, result.stats.seconds,
                per_second(double(result.stats.nodes), result.stats.seconds),
                move_text(result.best, text));
    std::fflush(stdout);
  }
};

} // namespace

int main(int argc, char** argv) {
  prepare_standard_streams();
  int depth = BENCH_DEFAULT_DEPTH;
  if (argc > 2 || (argc == 2 && !read_bench_depth(argv[1], depth))) {
    std::fprintf(stderr, "usage: %s [depth]   (a depth from 1 to %d)\n", argv[0], BENCH_MAX_DEPTH);
    return 2;
  }

  Engine engine{system_clocks(), system_table_memory()};
  Game game;
  game.reset();
  std::printf("bench: depth %d, %d-bit build, %s\n", depth, int(sizeof(void*) * 8), CodeKind);
  std::printf("%-4s %12s %10s %12s  %s\n", "pos", "nodes", "cpu s", "nodes/s", "move");
  BenchTable table;
  const BenchTotals totals = run_bench(engine, game, depth, nullptr, &table);
  std::printf("%-4s %12llu %10.3f %12.0f\n", "all", (unsigned long long)table.totalNodes,
              totals.seconds, per_second(double(table.totalNodes), totals.seconds));
  return 0;
}
