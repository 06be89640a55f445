// The packed Move word: field decoding, the order field and move identity.
#include <gtest/gtest.h>

#include "board/board.h"

namespace {

TEST(BoardMove, DecodesAndEncodesFields) {
  const Move m{0x219830eb}; // Qd6-d1, quiet, no rights, order 0
  EXPECT_EQ(move_from(m), 43);
  EXPECT_EQ(move_to(m), 3);
  EXPECT_EQ(move_capsq(m), 3);
  EXPECT_EQ(move_piece(m), QUEEN);
  EXPECT_EQ(move_newpiece(m), QUEEN);
  EXPECT_EQ(move_captured(m), EMPTY);
  EXPECT_EQ(move_castle(m), 0u);
  EXPECT_EQ(move_order(m), 0);
  EXPECT_EQ(make_move(43, 3, 3, QUEEN, QUEEN, EMPTY).bits, m.bits);

  // White O-O with all four rights: nothing above bit 33.
  const Move castle = make_move(4, 6, 6, KING, KING, EMPTY, 15, 0);
  EXPECT_EQ(castle.bits,
            4ull | 6ull << 6 | 6ull << 12 | 7ull << 18 | 7ull << 22 | 8ull << 26 | 15ull << 30);
  EXPECT_EQ(castle.bits >> 34, 0u);
}

TEST(BoardMove, OrderIsSignExtendedAndNotPartOfTheIdentity) {
  const Move base = make_move(12, 28, 28, PAWN, PAWN, EMPTY, 15, 0);
  const Move neg = with_order(base, -10);
  EXPECT_EQ((neg.bits >> 34) & 0xFFFF, 0xFFF6u);
  EXPECT_EQ(neg.bits >> 50, (1ull << 14) - 1); // bits 50-63 all ones
  EXPECT_EQ(move_order(neg), -10);
  const Move pos = with_order(neg, 1500);
  EXPECT_EQ(pos.bits >> 50, 0u);
  EXPECT_EQ(move_order(pos), 1500);
  EXPECT_EQ(pos.bits & MOVE_LOW34_MASK, base.bits & MOVE_LOW34_MASK);
  // Orders wrap to 16 bits.
  EXPECT_EQ(move_order(with_order(base, 40000)), int16_t(40000 - 65536));

  // Castle rights and order are context, not identity: moves that differ in
  // them alone are equal, moves that differ in a field of the identity are
  // not, and move_id clears the context.
  EXPECT_EQ(with_castle(neg, 3), base);
  EXPECT_NE(base, make_move(12, 20, 20, PAWN, PAWN, EMPTY, 15, 0));
  for (int shift = 0; shift < 30; ++shift) EXPECT_NE(Move{base.bits ^ (1ull << shift)}, base);
  EXPECT_EQ(move_id(neg).bits, base.bits & MOVE_ID_MASK);
  EXPECT_EQ(Move{uint64_t(1) << 40}, NO_MOVE);
}

} // namespace
