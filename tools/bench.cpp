// bench: fixed-depth searches of the six positions of the built-in test suite,
// reporting nodes, CPU seconds and nodes per second for each and in total.
//
//   bench [depth]      (default depth 9)
//
// No reporter is installed, so the search prints nothing (standard output is
// still set aside while it runs); the statistics lines still go to
// "orvast.dbg" in the working directory, as after every search.
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/movetext.h"
#include "game/game.h"
#include "game/test_positions.h"
#include "search/search.h"

namespace {

// Which of the engine's two builds this is (see cmake/cpu_select.cpp).
#if defined(__POPCNT__) && defined(__BMI2__)
const char* const CodeKind = "popcnt/bmi2 code";
#else
const char* const CodeKind = "baseline code";
#endif

double per_second(double count, double seconds) { return seconds > 0 ? count / seconds : 0; }

} // namespace

int main(int argc, char** argv) {
  int depth = 9;
  if (argc > 1) depth = std::atoi(argv[1]);
  if (depth < 1) depth = 1;

  init_tables();
  init_leaper_tables();
  time_budget = 1000000;

  const int quiet = open("/dev/null", O_WRONLY);
  const int console = dup(STDOUT_FILENO);
  FILE* report = fdopen(console, "w");
  if (quiet < 0 || console < 0 || report == nullptr) return 1;

  std::fprintf(report, "bench: depth %d, %d-bit build, %s\n", depth, int(sizeof(void*) * 8),
               CodeKind);
  std::fprintf(report, "%-4s %12s %10s %12s  %s\n", "pos", "nodes", "cpu s", "nodes/s", "move");
  uint64_t totalNodes = 0;
  double totalSeconds = 0;
  for (int i = 0; i < TEST_POSITION_COUNT; ++i) {
    tt_allocate(memory_mb);
    Board board{};
    PieceMap map{};
    int side = WHITE;
    read_fen(TestPositionFens[i], board, map, side);
    game_ply = 0;
    record_history(0, board.hash);

    std::fflush(stdout);
    dup2(quiet, STDOUT_FILENO);
    const Move m = rootsearch(board, map, side, depth, NO_MOVE);
    std::fflush(stdout);
    dup2(console, STDOUT_FILENO);

    char text[8];
    std::fprintf(report, "%-4d %12lu %10.3f %12.0f  %s\n", i + 1, SearchStats.nodes,
                 SearchStats.seconds, per_second(double(SearchStats.nodes), SearchStats.seconds),
                 move_text(m, text));
    std::fflush(report);
    totalNodes += SearchStats.nodes;
    totalSeconds += SearchStats.seconds;
  }
  std::fprintf(report, "%-4s %12llu %10.3f %12.0f\n", "all", (unsigned long long)totalNodes,
               totalSeconds, per_second(double(totalNodes), totalSeconds));
  std::fclose(report);
  close(quiet);
  return 0;
}
