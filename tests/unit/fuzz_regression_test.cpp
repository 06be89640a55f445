// Inputs the fuzzers found that once broke the engine, each cut down to the
// few commands that show the fault. They run under the sanitizer build too.
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "driver/driver.h"
#include "search/search.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

int quiet(const char* line) {
  testing::internal::CaptureStdout();
  const int r = dispatch_line(line);
  testing::internal::GetCapturedStdout();
  return r;
}

// A pawn "step" away from its own en-passant rank onto the board's edge: the
// square behind the landing square, where an en-passant victim would stand,
// lies off the board. Such text is an ordinary move to an empty square
// (capture square = landing square), not a read outside the piece map.
TEST(FuzzRegression, PawnTextLandingOnTheEdgeBehindItsOwnEnPassantRank) {
  struct Case {
    const char* setboard;
    int side;
    const char* text;
    int from, to;
  };
  const Case cases[] = {
      {"setboard 4k3/8/8/8/4p3/8/8/4K3 b - - 0 1", BLACK, "e4c8", 28, 58},
      {"setboard 4k3/8/8/8/4p3/8/8/4K3 b - - 0 1", BLACK, "e4h8", 28, 63},
      {"setboard 4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", WHITE, "e5c1", 36, 2},
      {"setboard 4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", WHITE, "e5a1", 36, 0},
  };
  fuzz::init_tables_once();
  for (const Case& c : cases) {
    init_game_state();
    tt_allocate(1);
    quiet(c.setboard);
    ASSERT_EQ(side_to_move, c.side);
    const Move m = parse_move(c.text, GameMap, side_to_move);
    EXPECT_EQ(move_from(m), c.from) << c.text;
    EXPECT_EQ(move_to(m), c.to) << c.text;
    EXPECT_EQ(move_capsq(m), c.to) << c.text;
    EXPECT_EQ(move_piece(m), PAWN) << c.text;
    EXPECT_EQ(move_newpiece(m), PAWN) << c.text;
    EXPECT_EQ(move_captured(m), EMPTY) << c.text;

    // Made as given through the command table, in force mode.
    quiet("force\n");
    quiet(("usermove " + std::string(c.text) + "\n").c_str());
    EXPECT_EQ(game_ply, 1);
    EXPECT_EQ(GameMap[c.to], uint64_t(PAWN)) << c.text;
    EXPECT_EQ(GameMap[c.from], uint64_t(EMPTY)) << c.text;
    EXPECT_TRUE(fuzz::consistent_board(GameBoard, GameMap)) << c.text;
  }
  init_game_state();
}

} // namespace
