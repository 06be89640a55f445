// Attack and check detection.
#include <gtest/gtest.h>

#include "board/check.h"
#include "board_test_util.h"

namespace {

using namespace board_test;

// Both tests here run a table of positions: each row's FEN is parsed afresh into a Position, and
// the board is asked one question whose answer stands in the row. The first asks square_attacked
// about a named square. The second asks in_check about a side's king and then checks that answer
// against square_attacked, so the two routines cannot drift apart unnoticed.
TEST(BoardCheck, SquareAttackedByEachKindOfPiece) {
  struct Case {
    const char* fen;
    // The colour whose pieces must do the attacking. It is passed explicitly, so it need not be
    // the side to move in the FEN: several rows have White to move and ask about BLACK.
    int attacker;
    const char* square;
    // Compared with EXPECT_EQ, so the result must be exactly 1 or 0; a nonzero bitboard would
    // fail.
    int expected;
  } cases[] = {
      // Pawns attack diagonally forward only, without wrapping.
      {"4k3/8/8/8/4P3/8/8/K7 w - - 0 1", WHITE, "d5", 1},
      {"4k3/8/8/8/4P3/8/8/K7 w - - 0 1", WHITE, "f5", 1},
      {"4k3/8/8/8/4P3/8/8/K7 w - - 0 1", WHITE, "e5", 0},
      {"4k3/8/8/8/4P3/8/8/K7 w - - 0 1", WHITE, "d3", 0},
      {"4k3/8/8/8/P7/8/8/7K w - - 0 1", WHITE, "b5", 1},
      {"4k3/8/8/8/P7/8/8/7K w - - 0 1", WHITE, "h5", 0},
      {"k7/8/8/7p/8/8/8/4K3 w - - 0 1", BLACK, "g4", 1},
      {"k7/8/8/7p/8/8/8/4K3 w - - 0 1", BLACK, "a4", 0},
      {"k7/8/8/7p/8/8/8/4K3 w - - 0 1", BLACK, "g6", 0},
      // Sliders stop at the first piece of either colour.
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", WHITE, "a4", 1},
      {"4k3/8/8/8/P7/8/8/R3K3 w - - 0 1", WHITE, "a5", 0},
      {"4k3/8/8/8/p7/8/8/R3K3 w - - 0 1", WHITE, "a5", 0},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "a8", 1},
      {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", WHITE, "b2", 0},
      {"4k3/8/8/8/8/2B5/8/4K3 w - - 0 1", WHITE, "h8", 1},
      {"4k3/8/8/8/8/2B5/8/4K3 w - - 0 1", WHITE, "c4", 0},
      {"4k3/8/8/8/8/2Q5/8/4K3 w - - 0 1", WHITE, "h8", 1},
      {"4k3/8/8/8/8/2Q5/8/4K3 w - - 0 1", WHITE, "c8", 1},
      {"4k3/8/8/8/8/2Q5/8/4K3 w - - 0 1", WHITE, "d5", 0},
      // Leapers jump over pieces.
      {"4k3/8/8/8/8/ppp5/pNp5/ppp1K3 w - - 0 1", WHITE, "d3", 1},
      {"4k3/8/8/8/8/ppp5/pNp5/ppp1K3 w - - 0 1", WHITE, "a4", 1},
      {"4k3/8/8/8/8/ppp5/pNp5/ppp1K3 w - - 0 1", WHITE, "d1", 1},
      {"4k3/8/8/8/8/ppp5/pNp5/ppp1K3 w - - 0 1", WHITE, "b4", 0},
      {"4k3/8/8/8/8/ppp5/pNp5/ppp1K3 w - - 0 1", WHITE, "c3", 0},
      // Kings attack their neighbours, even the enemy king's square.
      {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", BLACK, "e1", 1},
      {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", WHITE, "d2", 1},
      {"8/8/8/8/8/8/3k4/4K3 w - - 0 1", BLACK, "g1", 0},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    EXPECT_EQ(square_attacked(p.board, c.attacker, sq(c.square)), c.expected)
        << c.fen << " " << c.square;
  }
}

TEST(BoardCheck, InCheckTestsTheKingSquare) {
  struct Case {
    const char* fen;
    int side;
    int expected;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/4K2r w - - 0 1", WHITE, 1},
      {"4k3/8/8/8/8/8/8/4KN1r w - - 0 1", WHITE, 0},
      {"4k3/3P4/8/8/8/8/8/4K3 b - - 0 1", BLACK, 1},
      {"4k3/4P3/8/8/8/8/8/4K3 b - - 0 1", BLACK, 0},
      {"4k3/8/5n2/8/8/8/8/4K3 w - - 0 1", WHITE, 0},
      {"4k3/8/8/8/8/5n2/8/4K3 w - - 0 1", WHITE, 1},
      // No white king: the test asks about a1.
      {"r3k3/8/8/8/8/8/8/8 w - - 0 1", WHITE, 1},
      {"1r2k3/8/8/8/8/8/8/8 w - - 0 1", WHITE, 0},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    EXPECT_EQ(in_check(p.board, c.side), c.expected) << c.fen;
    // Colour set and king set intersect in the king's bit. With no white king the intersection is
    // 0 and the scan gives 0, which is a1: a rook on a8 then attacks it down the open file, one on
    // b8 does not.
    int ksq = bitscan_forward(p.board.bb[c.side] & p.board.bb[KING]);
    // The ^ 1 turns a side into its opponent, which needs WHITE and BLACK to differ in the lowest
    // bit alone.
    EXPECT_EQ(in_check(p.board, c.side), square_attacked(p.board, c.side ^ 1, ksq)) << c.fen;
  }
}

} // namespace
