// The built-in test suite: the six bench positions searched to depth 9, with
// the moves found, the CPU time and the nodes, then the totals.
#include "xboard/testsuite.h"

#include <cstdio>
#include <type_traits>

#include "engine/bench.h"
#include "xboard/moves.h"
#include "xboard/position.h"

namespace {

struct TestPosition {
  const char* announcement;
  Move expected;
};

constexpr Move expect(int from, int to, int piece) {
  return make_move(from, to, to, piece, piece, EMPTY);
}

// What the report announces and expects for each bench position, in order.
// Squares: a1 = 0 ... h8 = 63.
const TestPosition TestPositions[BENCH_POSITION_COUNT] = {
    {"searched: d6d1", expect(43, 3, QUEEN)},   {"searched: d5", expect(27, 35, PAWN)},
    {"searched: f6f5", expect(45, 37, PAWN)},   {"searched: e5e6", expect(36, 44, PAWN)},
    {"searched: c3d5", expect(18, 35, KNIGHT)}, {"searched: g5g6", expect(38, 46, PAWN)},
};

// Each position: its number and diagram before the search (whose thinking
// lines the reporter prints), the announcement and the move found after.
class TestReport : public BenchListener {
public:
  int found = 0;

  void position_set(int index, const Game& game) override {
    printf("Doing BK Test %02i:\n", index + 1);
    print_board(game.pos.board, game.pos.map);
  }

  void position_searched(int index, const Game&, const SearchResult& result) override {
    const TestPosition& test = TestPositions[index];
    puts(test.announcement);
    fputs("found:", stdout);
    print_move(result.best);
    printf("time: %f \n", result.stats.seconds);
    if (result.best == test.expected) ++found;
  }
};

} // namespace

void command_test(XboardSession& s) {
  // The table is sized as "memory" set it.
  s.engine.set_hash(s.memoryMb);
  TestReport report;
  const BenchTotals totals = run_bench(s.engine, s.game, BENCH_DEFAULT_DEPTH, &s.reporter, &report);
  puts("\n");
  printf("total found: %i \n", report.found);
  printf("total seconds: %i \n", int(totals.seconds));
  // A signed sum, as wide as the counters.
  printf("total nodes: %lli \n", (long long)std::make_signed_t<NodeCount>(totals.nodes));
  puts("\n");
  fflush(stdout);
}
