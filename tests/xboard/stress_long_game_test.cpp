// Games far longer than the game history's 1024 entries, through the command
// table: user moves in force mode, then the engine playing both sides with
// "go". The game must go on past the end of the history, every position
// must stay consistent and keyed, and "new" must give a clean game after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/hash.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/scratch_dir.h"
#include "tests/xboard/xboard_test_util.h"

namespace {

const char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

// Every test in a scratch directory (searches append to "orvast.dbg"), with
// no book, a small table and the session as at start-up.
class StressLongGame : public ::testing::Test {
protected:
  void SetUp() override {
    scratch_.enter("orvast_stress");
    d.s.memoryMb = 1;
    d.s.engine.set_hash(d.s.memoryMb);
  }
  void TearDown() override { scratch_.leave(); }
  int quiet(const char* line) { return d.quiet(line); }
  // The game position after a real move: consistent, keyed as the position
  // with the side to move and the last move.
  void expect_sound_game() const {
    const Game& g = d.s.game;
    ASSERT_TRUE(fuzz::consistent_board(g.pos.board, g.pos.map)) << "ply " << g.ply;
    ASSERT_EQ(g.pos.board.hash, compute_hash(g.pos)) << "ply " << g.ply;
  }
  void expect_clean_start() const {
    const Game& g = d.s.game;
    Position start{};
    start.side = BLACK;
    read_fen(StartFen, start);
    EXPECT_EQ(g.ply, 0);
    EXPECT_EQ(g.pos.lastMove, NO_MOVE);
    EXPECT_EQ(d.s.forceMode, 0);
    EXPECT_EQ(d.s.replyGuard, 0);
    EXPECT_EQ(g.pos.side, WHITE);
    EXPECT_EQ(memcmp(&g.pos.board, &start.board, sizeof start.board), 0);
    EXPECT_EQ(memcmp(g.pos.map, start.map, sizeof start.map), 0);
  }
  xboard_test::Driver d;
  test_support::ScratchDir scratch_;
};

TEST_F(StressLongGame, ForcedUserMovesThenEngineMovesPastHistoryEnd) {
  const Game& game = d.s.game;
  quiet("new\n");
  const HashKey startKey = game.pos.board.hash;
  quiet("force\n");
  // Knights out and back: every fourth ply is the start position again.
  const char* const Shuffle[4] = {"usermove g1f3\n", "usermove g8f6\n", "usermove f3g1\n",
                                  "usermove f6g8\n"};
  for (int ply = 0; ply < 1500; ++ply) {
    quiet(Shuffle[ply % 4]);
    ASSERT_EQ(game.ply, ply + 1);
    ASSERT_NO_FATAL_FAILURE(expect_sound_game());
  }
  EXPECT_EQ(game.pos.side, WHITE);
  EXPECT_EQ(game.pos.board.hash, startKey);
  // The history holds what fits: entry p is the key after p plies.
  EXPECT_EQ(game.history[0], startKey);
  EXPECT_EQ(game.history[1020], startKey);
  EXPECT_NE(game.history[1021], startKey);

  // The engine takes over for both sides, searching on top of ply 1500.
  quiet("sd 2\n");
  quiet("time 100000\n");
  for (int k = 1; k <= 40; ++k) {
    quiet("go\n");
    ASSERT_EQ(game.ply, 1500 + k);
    ASSERT_NO_FATAL_FAILURE(expect_sound_game());
  }
  // Out of force mode a user move is answered, still past the history's end.
  EXPECT_EQ(d.s.forceMode, 0);
  Move list[MAX_MOVES];
  Position copy = game.pos;
  ASSERT_GT(genmoves(copy, list), 0);
  char text[8];
  const std::string line = std::string("usermove ") + move_text(list[0], text) + "\n";
  quiet(line.c_str());
  EXPECT_EQ(game.ply, 1542);
  EXPECT_EQ(d.s.replyGuard, 1);
  ASSERT_NO_FATAL_FAILURE(expect_sound_game());

  quiet("new\n");
  expect_clean_start();
}

TEST_F(StressLongGame, EngineAgainstItselfPastHistoryEnd) {
  // Kings and bishops on squares of one colour: no sequence of moves can
  // mate, so the game runs as long as the engine is asked to move.
  quiet("setboard 4kb2/8/8/8/8/8/8/2B1K3 w - - 0 1\n");
  quiet("sd 2\n");
  quiet("time 100000\n");
  for (int k = 1; k <= 1100; ++k) {
    quiet("go\n");
    ASSERT_EQ(d.s.game.ply, k) << "no move at ply " << k - 1;
    ASSERT_NO_FATAL_FAILURE(expect_sound_game());
  }
  quiet("new\n");
  expect_clean_start();
}

} // namespace
