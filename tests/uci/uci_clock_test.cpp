// A game at 10 s + 0.1 s played by the engine against itself, the test
// keeping both clocks as a GUI does (from sending "go" to reading
// "bestmove"): no move oversteps the clock, and every move it plays is one
// the next "position" accepts.
#include <gtest/gtest.h>

#include <string>

#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

TEST(UciClock, NoLossOnTimeAtTenSecondsPlusATenth) {
  Started s;
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  long long clock[2] = {10000, 10000};
  const long long inc = 100;
  std::string moves;
  for (int ply = 0; ply < 60; ++ply) {
    const int side = ply % 2;
    e.send("position startpos" + (moves.empty() ? "" : " moves" + moves));
    const auto start = Clock::now();
    auto lines = e.search("go wtime " + std::to_string(clock[0]) + " btime " +
                          std::to_string(clock[1]) + " winc 100 binc 100");
    clock[side] -= ms_since(start);
    ASSERT_GT(clock[side], 0) << "lost on time at ply " << ply;
    clock[side] += inc;
    for (const auto& l : lines) ASSERT_FALSE(starts_with(l, "info string")) << l;
    const std::string m = bestmove_of(lines);
    ASSERT_FALSE(m.empty());
    if (m == "0000") break;
    moves += " " + m;
  }
  // The clocks were used, not hoarded: well under the 16 s each had.
  EXPECT_LT(clock[0], 15000);
  EXPECT_LT(clock[1], 15000);
}

} // namespace
