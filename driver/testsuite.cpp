// The built-in test suite: six tactical positions searched to depth 9, with
// the moves found, the CPU time and the nodes, then the totals.
#include <cstdio>

#include "driver/driver.h"
#include "game/test_positions.h"
#include "search/search.h"

namespace {

struct TestPosition {
  const char* announcement;
  Move expected;
};

constexpr Move expect(int from, int to, int piece) {
  return make_move(from, to, to, piece, piece, EMPTY);
}

// What the report announces and expects for each of TestPositionFens, in
// order. Squares: a1 = 0 ... h8 = 63.
const TestPosition TestPositions[TEST_POSITION_COUNT] = {
    {"searched: d6d1", expect(43, 3, QUEEN)},   {"searched: d5", expect(27, 35, PAWN)},
    {"searched: f6f5", expect(45, 37, PAWN)},   {"searched: e5e6", expect(36, 44, PAWN)},
    {"searched: c3d5", expect(18, 35, KNIGHT)}, {"searched: g5g6", expect(38, 46, PAWN)},
};

} // namespace

void run_test_suite() {
  max_depth = 9;
  time_budget = 1000000;
  time_limit = -1; // the test positions run without a hard stop
  int found = 0;
  double total_seconds = 0;
  // Summed as the counter is wide: 64 bits on x86-64, 32 (wrapping) on x86.
  unsigned long total_nodes = 0;

  for (int n = 0; n < TEST_POSITION_COUNT; ++n) {
    const TestPosition& test = TestPositions[n];
    printf("Doing BK Test %02i:\n", n + 1);
    tt_allocate(memory_mb);
    char line[128];
    snprintf(line, sizeof line, "setboard %s", TestPositionFens[n]);
    setboard(line);
    last_move = NO_MOVE;
    game_ply = 0;
    Move m = rootsearch(GameBoard, GameMap, side_to_move, max_depth, NO_MOVE);
    puts(test.announcement);
    fputs("found:", stdout);
    print_move(m);
    printf("time: %f \n", SearchStats.seconds);
    total_seconds += SearchStats.seconds;
    total_nodes += SearchStats.nodes;
    if (move_id(m) == move_id(test.expected)) ++found;
  }

  puts("\n");
  printf("total found: %i \n", found);
  printf("total seconds: %i \n", int(total_seconds));
  printf("total nodes: %li \n", long(total_nodes));
  puts("\n");
  fflush(stdout);
}
