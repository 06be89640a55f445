// Games far longer than GameHistory's 1024 entries, through the command
// table: user moves in force mode, then the engine playing both sides with
// "go". The game must go on past the end of the history, every position
// must stay consistent and keyed, and "new" must give a clean game after it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/hash.h"
#include "board/movegen.h"
#include "book/book.h"
#include "driver/driver.h"
#include "search/search.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/unit/scratch_dir.h"

namespace {

const char StartFen[] = "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

int quiet(const char* line) {
  testing::internal::CaptureStdout();
  const int r = dispatch_line(line);
  testing::internal::GetCapturedStdout();
  return r;
}

// Every test in a scratch directory (searches append to "orvast.dbg"), with
// no book, a small table and the driver as at start-up.
class StressLongGame : public ::testing::Test {
protected:
  void SetUp() override {
    fuzz::init_tables_once();
    scratch_.enter("orvast_stress");
    book_open(nullptr);
    init_game_state();
    memory_mb = 1;
    tt_allocate(memory_mb);
  }
  void TearDown() override {
    scratch_.leave();
    init_game_state();
  }
  // The game position after a real move: consistent, keyed as the position
  // with the side to move and the last move.
  static void expect_sound_game() {
    ASSERT_TRUE(fuzz::consistent_board(GameBoard, GameMap)) << "ply " << game_ply;
    ASSERT_EQ(GameBoard.hash, compute_hash(GameBoard, side_to_move, last_move))
        << "ply " << game_ply;
  }
  static void expect_clean_start() {
    Board board;
    PieceMap map;
    int side = BLACK;
    set_position(StartFen, board, map, side);
    EXPECT_EQ(game_ply, 0);
    EXPECT_EQ(last_move, NO_MOVE);
    EXPECT_EQ(force_mode, 0);
    EXPECT_EQ(reply_guard, 0);
    EXPECT_EQ(side_to_move, WHITE);
    EXPECT_EQ(memcmp(&GameBoard, &board, sizeof board), 0);
    EXPECT_EQ(memcmp(GameMap, map, sizeof map), 0);
  }
  test_support::ScratchDir scratch_;
};

TEST_F(StressLongGame, ForcedUserMovesThenEngineMovesPastHistoryEnd) {
  quiet("new\n");
  const HashKey startKey = GameBoard.hash;
  quiet("force\n");
  // Knights out and back: every fourth ply is the start position again.
  const char* const Shuffle[4] = {"usermove g1f3\n", "usermove g8f6\n", "usermove f3g1\n",
                                  "usermove f6g8\n"};
  for (int ply = 0; ply < 1500; ++ply) {
    quiet(Shuffle[ply % 4]);
    ASSERT_EQ(game_ply, ply + 1);
    ASSERT_NO_FATAL_FAILURE(expect_sound_game());
  }
  EXPECT_EQ(side_to_move, WHITE);
  EXPECT_EQ(GameBoard.hash, startKey);
  // The history holds what fits: entry p is the key after p plies.
  EXPECT_EQ(GameHistory[0], startKey);
  EXPECT_EQ(GameHistory[1020], startKey);
  EXPECT_NE(GameHistory[1021], startKey);

  // The engine takes over for both sides, searching on top of ply 1500.
  quiet("sd 2\n");
  quiet("time 100000\n");
  for (int k = 1; k <= 40; ++k) {
    quiet("go\n");
    ASSERT_EQ(game_ply, 1500 + k);
    ASSERT_NO_FATAL_FAILURE(expect_sound_game());
  }
  // Out of force mode a user move is answered, still past the history's end.
  EXPECT_EQ(force_mode, 0);
  Move list[MAX_MOVES];
  ASSERT_GT(genmoves(GameBoard, GameMap, list, side_to_move, last_move), 0);
  char text[8];
  const std::string line = std::string("usermove ") + move_text(list[0], text) + "\n";
  quiet(line.c_str());
  EXPECT_EQ(game_ply, 1542);
  EXPECT_EQ(reply_guard, 1);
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
    ASSERT_EQ(game_ply, k) << "no move at ply " << k - 1;
    ASSERT_NO_FATAL_FAILURE(expect_sound_game());
  }
  quiet("new\n");
  expect_clean_start();
}

} // namespace
