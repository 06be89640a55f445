// Material and piece-square tables and the piece_square_value lookup.
#include <gtest/gtest.h>

#include "board/values.h"
#include "board_test_util.h"
#include "eval/tables.h"

namespace {

using board_test::sq;

TEST(EvalTables, PieceSquareValueExamples) {
  struct Case {
    int kind;
    const char* square;
    int side;
    int value;
  } cases[] = {
      {KNIGHT, "g1", WHITE, 360}, {KNIGHT, "f3", WHITE, 420}, {KNIGHT, "g8", BLACK, 360},
      {KNIGHT, "f6", BLACK, 420}, {KING, "e1", WHITE, 20005}, {PAWN, "e2", WHITE, 100},
      {PAWN, "e7", BLACK, 100},   {QUEEN, "a4", WHITE, 1195}, {QUEEN, "h4", WHITE, 1200},
      {QUEEN, "h5", BLACK, 1195}, {QUEEN, "a5", BLACK, 1200}, {PAWN, "e4", WHITE, 118},
      {PAWN, "d5", BLACK, 118},   {EMPTY, "e4", WHITE, 10},
  };
  for (const Case& c : cases)
    EXPECT_EQ(piece_square_value(c.kind, sq(c.square), c.side), c.value)
        << c.kind << " " << c.square << " " << c.side;
}

TEST(EvalTables, MaterialAndShape) {
  const int16_t values[16] = {0, 0, 100, 400, 400, 600, 1200, 20000, 0, 0, 0, 0, 0, 0, 0, 0};
  for (int k = 0; k < 16; k++) EXPECT_EQ(PieceValue[k], values[k]) << k;
  for (int i = 0; i < 64; i++) {
    for (int k : {0, 1, KING, EMPTY}) EXPECT_EQ(PieceSquare[k][i], 0) << k << " " << i;
    // Every table but the queen's is symmetric between the a- and h-side.
    int mirror = i ^ 7;
    EXPECT_EQ(SquareBonus[i], SquareBonus[mirror]) << i;
    for (int k = PAWN; k <= ROOK; k++) EXPECT_EQ(PieceSquare[k][i], PieceSquare[k][mirror]) << k;
  }
  // The king is worth the same on both castling squares of each colour; the
  // rook loses 10 more going to d1 than to f1: castling orders 0 and -10.
  for (int side = WHITE; side <= BLACK; side++) {
    int base = side == WHITE ? 0 : 56;
    int kingSide =
        piece_square_value(KING, base + 4, side) + piece_square_value(ROOK, base + 7, side) -
        piece_square_value(ROOK, base + 5, side) - piece_square_value(KING, base + 6, side);
    int queenSide =
        piece_square_value(KING, base + 4, side) + piece_square_value(ROOK, base + 0, side) -
        piece_square_value(ROOK, base + 3, side) - piece_square_value(KING, base + 2, side);
    EXPECT_EQ(kingSide, 0) << side;
    EXPECT_EQ(queenSide, -10) << side;
  }
  EXPECT_EQ(KnightPawnBonus[0], -20);
  EXPECT_EQ(KnightPawnBonus[8], 12);
  EXPECT_EQ(RookPawnBonus[0], 15);
  EXPECT_EQ(RookPawnBonus[8], -9);
  EXPECT_EQ(KnightMobility[8], 8);
  EXPECT_EQ(BishopMobility[14], 8);
  EXPECT_EQ(BishopMobility[15], 0);
  EXPECT_EQ(RookMobility[14], 4);
  EXPECT_EQ(RookMobility[15], 0);
}

} // namespace
