// A limited strength through the real binary: its options, the same game
// again from the same seed (whatever Threads says), the lines MultiPV
// shows, and a weakened move that still answers isready and stop as any
// search does.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "engine/strength.h"
#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

// An engine at the given level with a fixed seed, no book.
struct AtLevel {
  Started s;
  EngineProcess& e = s.engine;
  explicit AtLevel(int elo, int threads = test_threads()) : s(ORVAST_UCI_BIN, threads) {
    e.send("setoption name OwnBook value false");
    e.send("setoption name UCI_LimitStrength value true");
    e.send("setoption name UCI_Elo value " + std::to_string(elo));
    e.send("setoption name Random Seed value 42");
  }
  // The moves it plays from the start position, each side in turn, with a
  // "go" whose only limit is the level's own.
  std::vector<std::string> game(int plies) {
    std::vector<std::string> moves;
    std::string position = "position startpos moves";
    for (int k = 0; k < plies; ++k) {
      e.send(position);
      const std::string m = bestmove_of(e.search("go depth 96"));
      if (m.empty() || m == "0000") break;
      moves.push_back(m);
      position += " " + m;
    }
    return moves;
  }
};

TEST(UciStrength, OptionsAreListed) {
  Started s;
  const auto& lines = s.engine.lines();
  auto listed = [&](const std::string& line) {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  };
  EXPECT_TRUE(listed("option name UCI_LimitStrength type check default false"));
  EXPECT_TRUE(listed("option name UCI_Elo type spin default 1200 min " +
                     std::to_string(STRENGTH_ELO_MIN) + " max " +
                     std::to_string(STRENGTH_ELO_MAX)));
  EXPECT_TRUE(listed("option name Random Seed type spin default 0 min 0 max 2147483647"));
}

TEST(UciStrength, TheSameSeedPlaysTheSameGameOnAnyNumberOfThreads) {
  // One thread and four: under the limit the level searches on one thread,
  // so both play the same game, move for move.
  AtLevel one(800, 1), four(800, 4);
  one.e.send("ucinewgame");
  four.e.send("ucinewgame");
  const std::vector<std::string> game = one.game(12);
  EXPECT_EQ(game.size(), 12u);
  EXPECT_EQ(game, four.game(12));
  // A value out of range is the range's end; one that is no number changes
  // nothing.
  one.e.send("setoption name UCI_Elo value 0");
  one.e.send("setoption name UCI_Elo value x");
  one.e.send("ucinewgame");
  four.e.send("setoption name UCI_Elo value 600");
  four.e.send("ucinewgame");
  EXPECT_EQ(one.game(8), four.game(8));
}

TEST(UciStrength, MultiPvShowsAtMostTheLevelsLines) {
  AtLevel a(STRENGTH_ELO_MIN);
  a.e.send("position startpos");
  // One line: no multipv field; the bestmove is legal and its ponder move
  // follows it in the last line shown.
  auto lines = a.e.search("go depth 96");
  ASSERT_FALSE(iterations(lines).empty());
  for (const auto& l : lines)
    if (iteration_line(l)) EXPECT_TRUE(field(l, "multipv").empty()) << l;
  const std::string best = bestmove_of(lines);
  EXPECT_TRUE(start_position_move(best)) << best;
  std::string last;
  for (const auto& l : lines)
    if (iteration_line(l)) last = l;
  EXPECT_EQ(field(last, "pv"), best);

  // Three lines: each iteration shows lines 1, 2, 3; after them at most
  // line 3 again, the played one.
  a.e.send("setoption name MultiPV value 3");
  lines = a.e.search("go depth 96");
  std::vector<std::string> numbers;
  for (const auto& l : lines)
    if (iteration_line(l)) numbers.push_back(field(l, "multipv"));
  if (numbers.size() % 3 == 1) {
    EXPECT_EQ(numbers.back(), "3");
    numbers.pop_back();
  }
  ASSERT_GE(numbers.size(), 3u);
  for (size_t k = 0; k < numbers.size(); ++k) EXPECT_EQ(numbers[k], std::to_string(k % 3 + 1));
  EXPECT_TRUE(start_position_move(bestmove_of(lines)));
}

// The first move of the last line printed in each place ("1" without a
// multipv field): what a GUI shows when the search is over.
std::map<std::string, std::string> shown_at_end(const std::vector<std::string>& lines) {
  std::map<std::string, std::string> shown;
  for (const auto& l : lines) {
    if (!iteration_line(l)) continue;
    const std::string place = field(l, "multipv");
    shown[place.empty() ? "1" : place] = field(l, "pv");
  }
  return shown;
}

TEST(UciStrength, TheLinesShownEndWithTheOnePlayed) {
  // The lowest level weighs 8 lines; here its search completes one
  // iteration, whose best three are e2d3, d1d3 and d1d2. With seed 4 the
  // level plays h2h3, a lesser line: the last place shown ends with it. With
  // seed 5 it plays d1d3, already shown. With one line shown, that line
  // ends as the played one. (The moves played are the level's own, pinned.)
  const struct {
    int seed, multiPv;
    std::string played;
    std::map<std::string, std::string> shown;
  } cases[] = {
      {4, 3, "h2h3", {{"1", "e2d3"}, {"2", "d1d3"}, {"3", "h2h3"}}},
      {5, 3, "d1d3", {{"1", "e2d3"}, {"2", "d1d3"}, {"3", "d1d2"}}},
      {4, 1, "h2h3", {{"1", "h2h3"}}},
      {5, 1, "d1d3", {{"1", "d1d3"}}},
  };
  for (const auto& c : cases) {
    AtLevel a(STRENGTH_ELO_MIN);
    a.e.send("setoption name Random Seed value " + std::to_string(c.seed));
    a.e.send("setoption name MultiPV value " + std::to_string(c.multiPv));
    a.e.send("position fen r1bq1rk1/pp2bppp/2n1pn2/3p4/2PP4/2N2N2/PP2BPPP/R2QKB1R w KQ - 0 9");
    const auto lines = a.e.search("go depth 6");
    EXPECT_EQ(bestmove_of(lines), c.played) << c.seed << " " << c.multiPv;
    EXPECT_EQ(shown_at_end(lines), c.shown) << c.seed << " " << c.multiPv;
  }
}

TEST(UciStrength, ATimedMoveStillAnswersIsreadyAndStop) {
  AtLevel a(STRENGTH_ELO_MIN);
  // `go`, then isready is answered while no new bestmove has come (the
  // engine has printed `moves_before` of them); stop brings the move.
  const auto answered_then_stopped = [&](const char* go, int moves_before) {
    a.e.send(go);
    a.e.send("isready");
    EXPECT_EQ(a.e.wait_for_prefix("readyok", 20000), "readyok");
    EXPECT_EQ(a.e.count_prefix("bestmove"), moves_before);
    a.e.send("stop");
    return a.e.wait_for_prefix("bestmove", 20000);
  };
  // A minute to think: the level's search is done at once, the rest is
  // waiting, which isready and stop cut short as they would a search.
  a.e.send("position startpos moves e2e4");
  EXPECT_FALSE(answered_then_stopped("go movetime 60000", 0).empty());
  // An endless search waits for its stop as well.
  a.e.send("position startpos");
  EXPECT_TRUE(start_position_move(field(answered_then_stopped("go infinite", 1), "bestmove")));
  a.e.send("quit");
  EXPECT_EQ(a.e.wait_exit(10000), 0);
}

} // namespace
