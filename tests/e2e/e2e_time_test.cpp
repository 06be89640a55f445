// Time control and depth limit as the thinking output shows them: how many
// iterations a search runs under each budget and depth limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"

using namespace e2e;

namespace {

const char Position[] = "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1";

struct Search {
  int iterations = 0; // depth of the last thinking line, 0 for none
  std::string move;   // the move line that followed
};

// Runs the commands; every "go" is preceded by a fresh setboard, so each
// search starts from the same position, and what follows a "go" is written
// once its move is out, as a front end waits for it (a setboard already
// waiting would withdraw the move).
std::vector<Search> searches(const std::vector<std::string>& commands, TempDir& dir) {
  std::vector<std::string> parts = {"xboard\n"};
  for (const auto& c : commands) {
    if (c == "go") parts.back() += std::string(Position) + "\n";
    parts.back() += c + "\n";
    if (c == "go") parts.emplace_back();
  }
  auto s = run_engine_in_turns(dir.path, parts, 300);
  EXPECT_EQ(s.exit_code, 0);
  std::vector<Search> found;
  auto lines = split_lines(s.out);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] != "depth score time nodes move") continue;
    Search one;
    Thinking t;
    while (i + 1 < lines.size() && parse_thinking(lines[i + 1], t)) {
      one.iterations = t.depth;
      ++i;
    }
    if (i + 1 < lines.size()) one.move = lines[i + 1];
    found.push_back(one);
  }
  return found;
}

// A budget of zero or less has passed before the first iteration, whatever
// the machine's load: no iteration. A positive one here is always ample (at
// least 10 s, and a hard stop of at least 25 s, for searches of a few
// thousand nodes), so that the depth limit alone ends the search even on a
// machine too busy to run the engine for seconds; where the budget formula
// turns small clocks into small budgets (1 s into 10 ms) is the unit tests'
// business, not a race against the clock.
TEST(E2eTime, IterationsUnderEachBudget) {
  const struct {
    std::vector<std::string> commands;
    int iterations;
  } cases[] = {
      {{"sd 1", "go"}, 0},                  // no "time" yet: budget 0
      {{"sd 1", "level 40 5 30", "go"}, 0}, // "level" alone sets no budget
      {{"sd 1", "time 99", "go"}, 0},       // 99 cs: 0 ms
      {{"sd 1", "time 100000", "go"}, 1},   // 1000 s: 10 s
      {{"sd 1", "time -150", "go"}, 0},     // -10 ms
      // "5:00" stops the conversions at the colon: the increment stays 1000 s.
      {{"sd 3", "level 0 0 1000", "level 40 5:00 0", "time 100000", "go"}, 3},
      {{"sd 3", "level 0 0 1000", "level 40 5 0", "time 0", "go"}, 0},
      // "time" without a number keeps the clock and recomputes the budget.
      {{"sd 2", "time 100000", "time", "go"}, 2},
      {{"sd 2", "time 100000", "time x", "go"}, 2},
      // "%d" reads no hexadecimal: "0x10" is the clock 0.
      {{"sd 2", "time 0x10", "go"}, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    auto found = searches(c.commands, dir);
    ASSERT_EQ(found.size(), 1u) << c.commands.back();
    EXPECT_EQ(found[0].iterations, c.iterations) << c.commands[1];
    EXPECT_EQ(found[0].move.rfind("move ", 0), 0u) << found[0].move;
    // Every search writes its statistics line, iterations or not.
    auto log = debug_log(dir);
    ASSERT_EQ(log.size(), 1u);
    Stats st;
    EXPECT_TRUE(parse_stats(log[0], st)) << log[0];
    if (c.iterations == 0) EXPECT_EQ(st.nodes, 0u) << log[0];
  }
}

TEST(E2eTime, DepthLimitInDecimalHexAndOctal) {
  TempDir dir;
  auto found = searches({"time 1000000", "sd 010", "go", "sd 0x10", "go", "sd 5", "go", "sd", "go",
                         "sd 0", "go", "sd -2", "go"},
                        dir);
  ASSERT_EQ(found.size(), 6u);
  const int expected[] = {8, 16, 5, 5, 0, 0};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(found[i].iterations, expected[i]) << i;
  EXPECT_EQ(debug_log(dir).size(), 6u);
}

TEST(E2eTime, FirstSearchBeforeAnyTimeCommand) {
  // Budget 0: the header, no iteration, the statistics line, and a score of
  // -32000 on the score line.
  TempDir dir;
  auto s = run_engine(dir.path, lines_of({"xboard", "new", "usermove e2e4", "quit"}));
  ASSERT_EQ(s.exit_code, 0);
  auto lines = split_lines(s.out);
  // banner (4), "> feature done=0", start diagram, e2e4 diagram, then:
  ASSERT_EQ(lines.size(), 5u + 9 + 9 + 2 + 9 + 3);
  EXPECT_TRUE(diagram_at(lines, 14));
  EXPECT_EQ(lines[23], "# no book.bin found");
  EXPECT_EQ(lines[24], "depth score time nodes move");
  EXPECT_TRUE(diagram_at(lines, 25));
  EXPECT_EQ(lines[34].rfind("move ", 0), 0u);
  EXPECT_TRUE(lines[34][6] == '7' || lines[34][6] == '8') << lines[34]; // a black move
  EXPECT_EQ(lines[35], "");
  EXPECT_EQ(lines[36], "eval score = -32000");
  auto log = debug_log(dir);
  ASSERT_EQ(log.size(), 1u);
  Stats st;
  ASSERT_TRUE(parse_stats(log[0], st)) << log[0];
  EXPECT_EQ(st.nodes, 0u);
  EXPECT_EQ(st.moves, 20u); // Black's twenty moves, listed once
  EXPECT_EQ(log[0].rfind("nodes: 0 ,moves: 20 ,beta-cuts: 0 ,alpha-cuts: 0, TT_MOVE: 0 ,", 0), 0u);
}

} // namespace
