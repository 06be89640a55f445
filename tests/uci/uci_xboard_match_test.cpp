// The UCI front end drives the same search as the xboard one: for the same
// game, "go depth N" after "position" finds what "sd N" and "go" find, with
// the same node counts at every iteration; and bench reports the engine's
// node signature.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"
#include "tests/uci/uci_session.h"
#include "uci/report.h"

using namespace uci_test;

namespace {

// What a shell command writes on its standard output, and its status as
// pclose gives it (-1 when it could not be started).
std::string shell_output(const std::string& cmd, int* status) {
  std::string out;
  FILE* p = popen(cmd.c_str(), "r");
  if (p == nullptr) return out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  *status = pclose(p);
  return out;
}

constexpr int kDepth = 6;

// The iterations of an xboard search as UCI would print them: the last
// thinking line of each depth is the finished iteration ("depth score nodes
// move"; the scores in UCI words for a search from game ply `ply`).
std::vector<std::string> xboard_iterations(const std::vector<std::string>& commands, int ply,
                                           std::string* move) {
  e2e::TempDir dir;
  auto session = e2e::run_engine(dir.path, e2e::lines_of(commands));
  std::vector<std::string> out;
  int depth = 0;
  for (const auto& line : e2e::split_lines(session.out)) {
    e2e::Thinking t;
    if (starts_with(line, "move ")) *move = line.substr(5);
    if (!e2e::parse_thinking(line, t)) continue;
    char score[32];
    std::string text = std::to_string(t.depth) + " " +
                       score_text(t.score, ply, score, sizeof score) + " " +
                       std::to_string(t.nodes) + " " + t.move;
    if (t.depth == depth)
      out.back() = text;
    else
      out.push_back(text);
    depth = t.depth;
  }
  return out;
}

std::vector<std::string> xboard_setup(const std::string& setup) {
  std::vector<std::string> c = {"xboard", "protover 2"};
  c.push_back(setup);
  return c;
}

std::vector<std::string> xboard_search(std::vector<std::string> c) {
  c.push_back("sd " + std::to_string(kDepth));
  c.push_back("time 100000000");
  c.push_back("go");
  c.push_back("quit");
  return c;
}

std::vector<std::string> uci_iterations(EngineProcess& e, const std::string& position,
                                        std::string* move) {
  e.send("ucinewgame");
  e.send(position);
  auto lines = e.search("go depth " + std::to_string(kDepth), 600000);
  *move = bestmove_of(lines);
  return iterations(lines);
}

TEST(UciLikeXboard, TheSixTestPositions) {
  const char* const Fens[6] = {
      "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
      "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
      "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
      "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
      "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
      "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
  };
  Started s(ORVAST_UCI_BIN, 1); // the same search: one thread
  for (const char* fen : Fens) {
    SCOPED_TRACE(fen);
    std::string xboard_move, uci_move;
    auto x = xboard_iterations(xboard_search(xboard_setup(std::string("setboard ") + fen)), 0,
                               &xboard_move);
    auto u = uci_iterations(s.engine, std::string("position fen ") + fen, &uci_move);
    ASSERT_EQ(x.size(), size_t(kDepth));
    EXPECT_EQ(u, x);
    EXPECT_EQ(uci_move, xboard_move);
  }
}

// Games reached by moves in which the knights have gone out and back twice:
// the start position stands at the root for the third time, and a knight's
// first step repeats a position twice seen. Both front ends must keep the
// same history for the search to agree; and the search does depend on it.
TEST(UciLikeXboard, GamesWithRepetitions) {
  const std::vector<std::vector<std::string>> Games = {
      {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"},
      {"b1c3", "b8c6", "c3b1", "c6b8", "b1c3", "b8c6", "c3b1", "c6b8"},
      {"e2e4", "e7e5", "g1f3", "b8c6", "f3g1", "c6b8", "g1f3", "b8c6", "f3g1", "c6b8"},
  };
  Started s(ORVAST_UCI_BIN, 1); // the same search: one thread
  std::vector<std::vector<std::string>> found;
  for (const auto& game : Games) {
    std::string moves;
    std::vector<std::string> x_commands = {"xboard", "protover 2", "new", "force"};
    for (const auto& m : game) {
      moves += " " + m;
      x_commands.push_back("usermove " + m);
    }
    SCOPED_TRACE(moves);
    std::string xboard_move, uci_move;
    auto x = xboard_iterations(xboard_search(x_commands), int(game.size()), &xboard_move);
    auto u = uci_iterations(s.engine, "position startpos moves" + moves, &uci_move);
    ASSERT_EQ(x.size(), size_t(kDepth));
    EXPECT_EQ(u, x);
    EXPECT_EQ(uci_move, xboard_move);
    found.push_back(u);
  }
  // The same root and game ply, another history: another search.
  EXPECT_NE(found[0], found[1]);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kFullBench = false; // six searches to depth 9 take too long here
#else
constexpr bool kFullBench = true;
#endif

// bench as the first and only command line argument, and as a command.
TEST(UciBench, ReportsTheSignature) {
  if (kFullBench) {
    e2e::TempDir dir;
    const std::string cmd =
        "cd '" + dir.path + "' && " + e2e::engine_command(ORVAST_UCI_BIN) + " bench";
    int status = -1;
    const std::string out = shell_output(cmd, &status);
    EXPECT_EQ(status, 0);
    auto lines = e2e::split_lines(out);
    ASSERT_GE(lines.size(), 2u);
    // The "test" report's total of the xboard engine.
    EXPECT_EQ(lines[lines.size() - 2], "Nodes searched: 22188791");
    EXPECT_TRUE(starts_with(lines.back(), "Nodes/second: ")) << lines.back();
  }
  Started s;
  s.engine.send("bench 3");
  s.engine.wait_for_prefix("Nodes/second: ", 120000);
  unsigned long long sum = 0, total = 0;
  int positions = 0;
  for (const auto& l : s.engine.lines()) {
    if (starts_with(l, "position ")) {
      ++positions;
      sum += std::stoull(field(l, "nodes"));
    }
    if (starts_with(l, "Nodes searched: ")) total = std::stoull(l.substr(16));
  }
  EXPECT_EQ(positions, 6);
  EXPECT_EQ(total, sum);
  EXPECT_GT(total, 0u);
  // The game is the start position again afterwards.
  EXPECT_TRUE(start_position_move(bestmove_of(s.engine.search("go depth 2"))));
}

// A depth the bench cannot read is refused, not replaced by another: on the
// command line an error line and exit status 2, as a command one notice;
// nothing is searched either way.
TEST(UciBench, AnUnreadableDepthIsRefused) {
  for (const char* args :
       {"bench abc", "bench 0", "bench -3", "bench 31", "bench 5x", "bench 3 4"}) {
    SCOPED_TRACE(args);
    e2e::TempDir dir;
    const std::string cmd = "cd '" + dir.path + "' && '" + ORVAST_UCI_BIN + "' " + args + " 2> '" +
                            dir.file("err") + "'";
    int status = -1;
    const std::string out = shell_output(cmd, &status);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 2);
    EXPECT_EQ(out, "");
    const auto err = e2e::split_lines(e2e::read_file(dir.file("err")));
    ASSERT_EQ(err.size(), 1u);
    EXPECT_NE(err[0].find("bench takes one depth from 1 to 30"), std::string::npos) << err[0];
  }
  Started s;
  s.engine.send("position startpos moves e2e4");
  s.engine.send("bench abc");
  s.engine.send("isready");
  s.engine.wait_for_prefix("readyok", 30000);
  int notices = 0, searched = 0;
  for (const auto& l : s.engine.lines()) {
    notices += l == "info string bench: \"abc\" is no depth from 1 to 30; nothing searched";
    searched += starts_with(l, "position ") || starts_with(l, "Nodes");
  }
  EXPECT_EQ(notices, 1);
  EXPECT_EQ(searched, 0);
  // The game is left as it was: Black to move after 1.e4.
  const std::string m = bestmove_of(s.engine.search("go depth 2"));
  EXPECT_TRUE(m[1] == '7' || m[1] == '8') << m;
}

} // namespace
