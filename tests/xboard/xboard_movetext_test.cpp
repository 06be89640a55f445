// Move text: coordinate text into a Move for the game position, and back.
#include <gtest/gtest.h>

#include <string>

#include "board/movetext.h"
#include "xboard/moves.h"
#include "xboard/position.h"
#include "xboard_test_util.h"

namespace {

TEST(DriverMoveText, ParseMoveFillsEveryField) {
  const struct {
    const char* fen;
    const char* text;
    Move expected;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "e2e4",
       make_move(12, 28, 28, PAWN, PAWN, EMPTY, 15)},
      // En passant, told by a diagonal pawn step onto an empty square.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", make_move(36, 43, 35, PAWN, PAWN, PAWN, 0)},
      {"4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "d4e3", make_move(27, 20, 28, PAWN, PAWN, PAWN, 0)},
      // The same step onto an occupied square is an ordinary capture.
      {"4k3/8/3n4/3pP3/8/8/8/4K3 w - - 0 1", "e5d6", make_move(36, 43, 43, PAWN, PAWN, KNIGHT, 0)},
      // A straight push from the fifth rank is no capture.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1", "e5e6", make_move(36, 44, 44, PAWN, PAWN, EMPTY, 0)},
      // Promotions: the letter in either case; none leaves the pawn.
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8n", make_move(52, 60, 60, PAWN, KNIGHT, EMPTY, 0)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", make_move(52, 60, 60, PAWN, PAWN, EMPTY, 0)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8Q", make_move(52, 60, 60, PAWN, QUEEN, EMPTY, 0)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8R", make_move(52, 60, 60, PAWN, ROOK, EMPTY, 0)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8b", make_move(52, 60, 60, PAWN, BISHOP, EMPTY, 0)},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8x", make_move(52, 60, 60, PAWN, PAWN, EMPTY, 0)},
      // Castling is a king's two-file step; the castle field is the game's.
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQ - 0 1", "e1g1", make_move(4, 6, 6, KING, KING, EMPTY, 3)},
      {"r3k2r/8/8/8/8/8/8/R3K2R b kq - 0 1", "e8c8", make_move(60, 58, 58, KING, KING, EMPTY, 12)},
      // No validation: an empty from-square gives an EMPTY mover.
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "a2a4", make_move(8, 24, 24, EMPTY, EMPTY, EMPTY, 0)},
  };
  xboard_test::Driver d;
  for (const auto& c : cases) {
    // The game position as "setboard" sets it (parse_move reads its castle
    // rights).
    d.quiet(std::string("setboard ") + c.fen + "\n");
    EXPECT_EQ(parse_move(c.text, d.s.game.pos).bits, c.expected.bits) << c.fen << " " << c.text;
  }
}

TEST(DriverMoveText, TextThatNamesNoTwoSquares) {
  xboard_test::Driver d;
  for (const char* bad : {"", "e", "e2", "e2e", "i2e4", "e0e4", "e2e9", "E2E4", "e2 e4", "`2e4"}) {
    EXPECT_EQ(valid_move_text(bad), 0) << bad;
    EXPECT_EQ(parse_move(bad, d.s.game.pos), NO_MOVE) << bad;
  }
  for (const char* good : {"a1h8", "h8a1", "e7e8q", "e2e4 "}) EXPECT_EQ(valid_move_text(good), 1);
}

TEST(DriverMoveText, MoveTextAndTheMoveLine) {
  const struct {
    Move move;
    const char* text;
  } cases[] = {
      {make_move(52, 60, 60, PAWN, QUEEN, EMPTY), "e7e8q"},
      {make_move(9, 0, 0, PAWN, KNIGHT, ROOK), "b2a1n"},
      {make_move(4, 6, 6, KING, KING, EMPTY, 15), "e1g1"},
      {make_move(52, 60, 60, PAWN, PAWN, EMPTY), "e7e8"},  // no promotion kind, no letter
      {make_move(48, 56, 56, ROOK, QUEEN, EMPTY), "a7a8"}, // only pawns get a letter
      {with_order(make_move(12, 28, 28, PAWN, PAWN, EMPTY, 15), -300), "e2e4"},
      {make_move(63, 0, 0, BISHOP, BISHOP, EMPTY), "h8a1"},
  };
  for (const auto& c : cases) {
    char out[6];
    EXPECT_STREQ(move_text(c.move, out), c.text);
    EXPECT_EQ(xboard_test::output_of([&] { print_move(c.move); }),
              std::string("move ") + c.text + "\n");
  }
}

} // namespace
