// The hard stop seen from a front end: with a clock on which the budget is
// larger than the clock itself, every answer still comes within a quarter of
// the clock, the game goes on and the next command is answered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"

using namespace e2e;

namespace {

TEST(E2eHardStop, BudgetAboveTheClockStillAnswersInTime) {
  // 5 s left and an increment of 2000 s: the budget is 2000050 ms, so
  // without the stop each search would iterate for more than half an hour
  // and the run would be killed after its 120 s. The stop ends each one at
  // 1200 ms (a quarter of the clock less 50 ms), on the wall clock, however
  // busy the machine is.
  TempDir dir;
  auto s = run_engine(
      dir.path, lines_of({"xboard", "protover 2", "new", "level 0 1 2000", "time 500", "otim 500",
                          "usermove e2e4", "time 500", "otim 500", "usermove d2d4", "quit"}));
  ASSERT_EQ(s.timed_out, 0) << "a search ran on past its hard stop";
  ASSERT_EQ(s.exit_code, 0);

  // Both user moves are answered with a move line and a score line, and the
  // score line repeats the last completed iteration's score.
  auto lines = split_lines(s.out);
  int answers = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].rfind("move ", 0) != 0) continue;
    ++answers;
    ASSERT_LT(i + 2, lines.size());
    EXPECT_EQ(lines[i + 1], "");
    // The thinking lines of this search, grouped by iteration. The last
    // completed iteration ends with its own line; a stopped iteration may have
    // printed progress lines but never its own, so the move and the score are
    // the last line of the final group or of the group before it.
    std::vector<Thinking> group, previous;
    for (size_t j = i; j-- > 0;) {
      if (lines[j] == "depth score time nodes move") break;
      Thinking t;
      if (!parse_thinking(lines[j], t)) continue;
      if (group.empty() || group.back().depth == t.depth) {
        group.push_back(t);
      } else if (previous.empty() || previous.back().depth == t.depth) {
        previous.push_back(t);
      } else {
        break;
      }
    }
    ASSERT_FALSE(group.empty());
    const std::string played = lines[i].substr(5), score = lines[i + 2];
    auto matches = [&](const std::vector<Thinking>& g) {
      return !g.empty() && g.front().move == played &&
             score == "eval score = " + std::to_string(g.front().score);
    };
    EXPECT_TRUE(matches(group) || matches(previous)) << lines[i] << " / " << score;
  }
  EXPECT_EQ(answers, 2);
  // One statistics line per search, the stopped ones included.
  EXPECT_EQ(debug_log(dir).size(), 2u);
}

} // namespace
