// The built-in test suite: six tactical positions searched to depth 9, with
// the moves found, the CPU time and the nodes, then the totals.
#include <cstdio>

#include "driver/driver.h"
#include "search/search.h"

namespace {

struct TestPosition {
  const char* setboard_line;
  const char* announcement;
  Move expected;
};

constexpr Move expect(int from, int to, int piece) {
  return make_move(from, to, to, piece, piece, EMPTY);
}

// Squares: a1 = 0 ... h8 = 63.
const TestPosition TestPositions[6] = {
    {"setboard 1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1", "searched: d6d1",
     expect(43, 3, QUEEN)},
    {"setboard 3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w ---- - 0 1", "searched: d5",
     expect(27, 35, PAWN)},
    {"setboard 2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b ---- - 0 1",
     "searched: f6f5", expect(45, 37, PAWN)},
    {"setboard rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1", "searched: e5e6",
     expect(36, 44, PAWN)},
    {"setboard r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w ---- - 0 1", "searched: c3d5",
     expect(18, 35, KNIGHT)},
    {"setboard 2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w ---- - 0 1", "searched: g5g6",
     expect(38, 46, PAWN)},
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

  for (int n = 0; n < 6; ++n) {
    const TestPosition& test = TestPositions[n];
    printf("Doing BK Test %02i:\n", n + 1);
    tt_allocate(memory_mb);
    setboard(test.setboard_line);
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
