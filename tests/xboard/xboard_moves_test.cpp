// Engine and user moves: the game position, its history and the modes as
// "usermove", "go" and "result" leave them.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "board/hash.h"
#include "board/movetext.h"
#include "search/limits.h"
#include "tests/core_hooks.h"
#include "tests/scratch_dir.h"
#include "xboard_test_util.h"

using xboard_test::Driver;

namespace {

// The node count of the last statistics line in the log at `path`, or -1.
long last_logged_nodes(const std::string& path) {
  std::ifstream in(path);
  long nodes = -1;
  for (std::string line; std::getline(in, line);) {
    if (std::sscanf(line.c_str(), "nodes: %ld ,", &nodes) != 1) nodes = -1;
  }
  return nodes;
}

TEST(DriverMoves, UserMovesInForceModeKeepThePolyglotKeys) {
  Driver d;
  d.quiet("new\n");
  d.quiet("force\n");
  // The example games of the Polyglot book format, with their keys.
  const struct {
    const char* move;
    HashKey key;
  } game[] = {
      {"e2e4", 0x823c9b50fd114196ULL}, {"d7d5", 0x0756b94461c50fb0ULL},
      {"e4e5", 0x662fafb965db29d4ULL}, {"f7f5", 0x22a48b5a8e47ff78ULL},
      {"e1e2", 0x652a607ca3f242c1ULL}, {"e8f7", 0x00fdd303c946bdd9ULL},
  };
  HashKey previous = 0x463b96181691fc9cULL;
  int ply = 0;
  for (const auto& step : game) {
    std::string out = d.out(std::string("usermove ") + step.move + "\n");
    ++ply;
    EXPECT_EQ(out.rfind("###ABCDEFGH###\n", 0), 0u) << out; // one diagram, nothing else
    EXPECT_EQ(out.size(), 15u + 8 * 12) << out;
    EXPECT_EQ(d.s.game.pos.board.hash, step.key) << step.move;
    EXPECT_EQ(d.s.game.history[ply - 1], previous) << step.move;
    EXPECT_EQ(d.s.game.ply, ply);
    EXPECT_EQ(d.s.game.pos.side, ply % 2 == 1 ? BLACK : WHITE);
    char text[6];
    EXPECT_STREQ(move_text(d.s.game.pos.lastMove, text), step.move);
    previous = step.key;
  }
  EXPECT_EQ(d.s.forceMode, 1);
  EXPECT_EQ(d.s.replyGuard, 0);

  d.s.reset();
  d.quiet("new\n");
  d.quiet("force\n");
  for (const char* m : {"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"})
    d.quiet(std::string("usermove ") + m + "\n");
  EXPECT_EQ(d.s.game.pos.board.hash, 0x3c8123ea7b067637ULL);
  d.quiet("usermove b4c3\n"); // en passant, told from the text alone
  d.quiet("usermove a1a3\n");
  EXPECT_EQ(d.s.game.pos.board.hash, 0x5c3f9b829b279560ULL);
  EXPECT_EQ(d.s.game.pos.map[26], uint64_t(EMPTY)); // the c4 pawn was taken
}

TEST(DriverMoves, DiagramAfterAUserMove) {
  Driver d;
  d.quiet("new\n");
  d.quiet("force\n");
  EXPECT_EQ(d.out("usermove g1f3\n"), "###ABCDEFGH###\n"
                                      "#8 rnbqkbnr\n"
                                      "#7 pppppppp\n"
                                      "#6 --------\n"
                                      "#5 --------\n"
                                      "#4 --------\n"
                                      "#3 -----N--\n"
                                      "#2 PPPPPPPP\n"
                                      "#1 RNBQKB-R\n");
}

TEST(DriverMoves, GoUnderTheGuardOnlyLeavesForceMode) {
  Driver d;
  d.quiet("new\n");
  d.quiet("force\n");
  d.quiet("usermove e2e4\n");
  d.s.replyGuard = 1;
  EXPECT_EQ(d.out("go\n"), "");
  EXPECT_EQ(d.s.forceMode, 0);
  EXPECT_EQ(d.s.game.ply, 1);
  EXPECT_EQ(d.s.game.pos.side, BLACK);
  // Only a new game lifts the guard.
  d.quiet("setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
  EXPECT_EQ(d.s.replyGuard, 0);
}

TEST(DriverMoves, AMoveWhoseGameIsOverIsNeitherSentNorMade) {
  // Input waiting while the engine owes a move: a line that starts another
  // game withdraws the move and stops the search at its first look (every
  // STOP_POLL_INTERVAL nodes); anything else changes nothing.
  const struct {
    const char* command;
    const char* waiting;
    bool sent;
  } cases[] = {
      {"go\n", "new\n", false},
      {"go\n", "time 100\nresult 1/2-1/2\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n", false},
      {"go\n", "result 1-0\ntime 100\notim 100\nforce\nusermove e7e5\nquit\n", true},
      {"usermove e2e4\n", "result 1/2-1/2\nnew\n", false},
      {"usermove e2e4\n", "time 100\nnews\n", true},
  };
  // The statistics line in the log tells how far each search went.
  test_support::ScratchDir scratch;
  scratch.enter("orvast_moves");
  for (const auto& c : cases) {
    Driver d;
    d.quiet("new\n");
    d.quiet("sd 5\n"); // a search of some 20000 nodes
    d.quiet("time 100000\n");
    d.s.lastScore = 77;
    std::remove("orvast.dbg");
    const bool user = c.command[0] == 'u';
    xboard_test::InputPipe in;
    in.write_text(c.waiting);
    const std::string out = d.out(c.command);
    const bool printed = out.rfind("move ", 0) == 0 || out.find("\nmove ") != std::string::npos;
    EXPECT_EQ(printed, c.sent) << c.waiting;
    const long nodes = last_logged_nodes("orvast.dbg");
    EXPECT_GE(nodes, 0) << c.waiting;
    if (c.sent) {
      EXPECT_EQ(d.s.game.ply, user ? 2 : 1) << c.waiting;
      EXPECT_GT(nodes, long(STOP_POLL_INTERVAL)) << c.waiting;
      continue;
    }
    // Only the user's move is made; the search's score is not kept either.
    EXPECT_EQ(d.s.game.ply, user ? 1 : 0) << c.waiting;
    EXPECT_EQ(d.s.game.pos.side, user ? BLACK : WHITE) << c.waiting;
    EXPECT_EQ(d.s.game.pos.board.hash, user ? 0x823c9b50fd114196ULL : 0x463b96181691fc9cULL)
        << c.waiting;
    EXPECT_EQ(d.s.lastScore, 77) << c.waiting;
    EXPECT_LE(nodes, long(STOP_POLL_INTERVAL)) << c.waiting;
    EXPECT_EQ(out.find("eval score"), std::string::npos) << out;
  }
  scratch.leave();
}

TEST(DriverMoves, TheEnginesNodeBoundCapsEverySearch) {
  // The bound is looked at every STOP_POLL_INTERVAL nodes: a capped search
  // counts fewer nodes than the cap and one interval.
  const unsigned long cap = 3000;
  test_support::ScratchDir scratch;
  scratch.enter("orvast_node_limit");
  Driver d;
  d.quiet("memory 1\n");
  d.quiet("new\n");
  d.quiet("sd 30\n");
  d.quiet("time 100000\n");
  EngineBounds bounds;
  bounds.maxNodes = cap;
  bound_engine(d.s.engine, bounds);
  EXPECT_NE(d.out("go\n").find("move "), std::string::npos);
  const long nodes = last_logged_nodes("orvast.dbg");
  EXPECT_GT(nodes, 0);
  EXPECT_LT(nodes, long(cap + STOP_POLL_INTERVAL));
  EXPECT_EQ(d.s.game.ply, 1);

  // The six searches of "test" as well (uncapped, they take millions).
  const std::string out = d.out("test\n");
  long total = -1;
  const size_t at = out.find("total nodes: ");
  ASSERT_NE(at, std::string::npos) << out;
  ASSERT_EQ(std::sscanf(out.c_str() + at, "total nodes: %ld", &total), 1);
  EXPECT_GT(total, 0);
  EXPECT_LT(total, 6 * long(cap + STOP_POLL_INTERVAL));

  // Without it (no bounds) a search runs to its depth.
  bound_engine(d.s.engine, EngineBounds{});
  d.s.reset();
  d.quiet("new\n");
  d.quiet("sd 5\n"); // a search of some 20000 nodes
  d.quiet("time 100000\n");
  d.quiet("go\n");
  EXPECT_GT(last_logged_nodes("orvast.dbg"), long(cap + STOP_POLL_INTERVAL));
  scratch.leave();
}

TEST(DriverMoves, ResultReportsOnlyAFoundMate) {
  Driver d;
  const struct {
    int score;
    const char* out;
  } cases[] = {
      {29901, "\ncomputer mates\n"},
      {29998, "\ncomputer mates\n"},
      {29900, ""},
      {0, ""},
      {-29990, ""},
  };
  for (const auto& c : cases) {
    d.s.lastScore = c.score;
    EXPECT_EQ(d.out("result 1-0 {White mates}\n"), c.out) << c.score;
    EXPECT_EQ(d.out("result\n"), c.out) << c.score;
    EXPECT_EQ(d.s.lastScore, c.score);
  }
}

TEST(DriverMoves, GamesLongerThanTheHistory) {
  Driver d;
  d.quiet("new\n");
  d.quiet("force\n");
  d.s.game.ply = GAME_HISTORY_SIZE - 2;
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 8; ++i) d.quiet(std::string("usermove ") + shuffle[i % 4] + "\n");
  EXPECT_EQ(d.s.game.ply, GAME_HISTORY_SIZE + 6);
  EXPECT_EQ(d.s.game.pos.board.hash, 0x463b96181691fc9cULL);
  EXPECT_EQ(d.s.game.history[GAME_HISTORY_SIZE - 2], 0x463b96181691fc9cULL);
}

} // namespace
