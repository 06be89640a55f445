// "bench": the six positions of the built-in test searched to a fixed depth,
// each from a fresh table, as the xboard "test" command searches them; the
// node total at depth 9 is the engine's signature.
#include <cstdio>
#include <cstdlib>

#include "board/fen.h"
#include "board/movetext.h"
#include "game/game.h"
#include "game/test_positions.h"
#include "search/report.h"
#include "search/search.h"
#include "uci/uci.h"

namespace {

constexpr int BENCH_DEFAULT_DEPTH = 9;
constexpr int BENCH_MAX_DEPTH = 30;

} // namespace

void uci_bench(int depth) {
  const SearchReporter* reporter = search_reporter;
  search_reporter = nullptr;
  max_depth = depth;
  time_budget = 1000000;
  time_limit = -1;
  // Summed as the counter is wide: 64 bits on x86-64, 32 (wrapping) on x86.
  unsigned long total_nodes = 0;
  const int64_t start = now_ms();
  char line[128], text[8];
  for (int n = 0; n < TEST_POSITION_COUNT; ++n) {
    tt_allocate(memory_mb);
    game_ply = 0;
    read_fen(TestPositionFens[n], GameBoard, GameMap, side_to_move);
    record_history(game_ply, GameBoard.hash);
    last_move = NO_MOVE;
    const Move m = rootsearch(GameBoard, GameMap, side_to_move, max_depth, NO_MOVE);
    total_nodes += SearchStats.nodes;
    snprintf(line, sizeof line, "position %d: bestmove %s nodes %lu", n + 1, move_text(m, text),
             SearchStats.nodes);
    uci_send(line);
  }
  int64_t ms = now_ms() - start;
  if (ms <= 0) ms = 1;
  snprintf(line, sizeof line, "Nodes searched: %lu", total_nodes);
  uci_send(line);
  snprintf(line, sizeof line, "Nodes/second: %llu",
           (unsigned long long)total_nodes * 1000ull / (unsigned long long)ms);
  uci_send(line);
  search_reporter = reporter;
  // The game is the start position again, on a fresh table.
  tt_allocate(memory_mb);
  uci_set_start_position();
}

void uci_bench_command(const char* line) {
  int depth = BENCH_DEFAULT_DEPTH;
  char word[16], extra[32];
  const int fields = sscanf(line, "%15s %31s", word, extra);
  if (fields == 2) {
    char* end = nullptr;
    const long v = strtol(extra, &end, 10);
    if (end == extra || *end != '\0' || v < 1) {
      uci_info_string("bench takes a depth from 1 up; searching to depth 9");
    } else {
      depth = v > BENCH_MAX_DEPTH ? BENCH_MAX_DEPTH : int(v);
    }
  }
  uci_bench(depth);
}
