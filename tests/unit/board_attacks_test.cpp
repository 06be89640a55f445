// Attack tables: masks, leapers, magic lookups against an independent ray walk.
#include <gtest/gtest.h>

#include <cstdlib>

#include "board/attacks.h"

namespace {

class BoardAttacks : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_board_tables(); }
};

// Square from text such as "d4".
int sq(const char* s) { return (s[1] - '1') * 8 + (s[0] - 'a'); }

Bitboard set_of(std::initializer_list<const char*> squares) {
  Bitboard b = 0;
  for (const char* s : squares) b |= Bitboard(1) << sq(s);
  return b;
}

// Reference slider: step square by square along (df, dr) with explicit bounds.
Bitboard reference_slide(int from, Bitboard occ, int bishop) {
  static const int rookDirs[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
  static const int bishopDirs[4][2] = {{1, 1}, {1, -1}, {-1, 1}, {-1, -1}};
  const int(*dirs)[2] = bishop ? bishopDirs : rookDirs;
  Bitboard att = 0;
  for (int d = 0; d < 4; d++) {
    for (int step = 1; step < 8; step++) {
      int f = from % 8 + step * dirs[d][0], r = from / 8 + step * dirs[d][1];
      if (f < 0 || f > 7 || r < 0 || r > 7) break;
      att |= Bitboard(1) << (r * 8 + f);
      if (occ >> (r * 8 + f) & 1) break;
    }
  }
  return att;
}

TEST_F(BoardAttacks, MasksAndBitRoutines) {
  for (int i = 0; i < 64; i++) {
    EXPECT_EQ(SetMask[i], Bitboard(1) << i);
    EXPECT_EQ(ClearMask[i], ~(Bitboard(1) << i));
    EXPECT_EQ(bitscan_forward(Bitboard(1) << i), i);
    // Lowest bit wins whatever lies above it.
    EXPECT_EQ(bitscan_forward(~Bitboard(0) << i), i);
  }
  EXPECT_EQ(SetMask[64], 0u);
  EXPECT_EQ(ClearMask[64], ~Bitboard(0));
  EXPECT_EQ(bitscan_forward(0), 0);

  Bitboard b = set_of({"h8", "a1", "e4"});
  EXPECT_EQ(popcount(b), 3);
  EXPECT_EQ(pop_lowest(b), sq("a1"));
  EXPECT_EQ(pop_lowest(b), sq("e4"));
  EXPECT_EQ(pop_lowest(b), sq("h8"));
  EXPECT_EQ(b, 0u);
  EXPECT_EQ(popcount(~Bitboard(0)), 64);
}

// popcount is one instruction or a branch-free count in registers depending
// on the build; either must agree with counting bit by bit, in both halves of
// the word and in every byte.
TEST_F(BoardAttacks, PopcountAgreesWithCountingBits) {
  const Bitboard patterns[] = {0,
                               Bitboard(1) << 63,
                               0x8000000080000000ull,
                               0xaaaaaaaaaaaaaaaaull,
                               0x00ff00ff00ff00ffull,
                               0xfffffffe7fffffffull,
                               0x0123456789abcdefull};
  for (Bitboard b : patterns) {
    int bits = 0;
    for (int i = 0; i < 64; i++) bits += int(b >> i & 1);
    EXPECT_EQ(popcount(b), bits) << std::hex << b;
  }
}

TEST_F(BoardAttacks, LeaperTablesDoNotWrap) {
  EXPECT_EQ(KnightAttack[sq("a1")], set_of({"b3", "c2"}));
  EXPECT_EQ(KnightAttack[sq("h1")], set_of({"f2", "g3"}));
  EXPECT_EQ(KnightAttack[sq("d4")], set_of({"c2", "e2", "b3", "f3", "b5", "f5", "c6", "e6"}));
  EXPECT_EQ(KingAttack[sq("a1")], set_of({"a2", "b1", "b2"}));
  EXPECT_EQ(KingAttack[sq("h8")], set_of({"g8", "g7", "h7"}));
  EXPECT_EQ(PawnAttack[WHITE][sq("a2")], set_of({"b3"}));
  EXPECT_EQ(PawnAttack[WHITE][sq("h2")], set_of({"g3"}));
  EXPECT_EQ(PawnAttack[WHITE][sq("e4")], set_of({"d5", "f5"}));
  EXPECT_EQ(PawnAttack[BLACK][sq("h5")], set_of({"g4"}));
  EXPECT_EQ(PawnAttack[BLACK][sq("a5")], set_of({"b4"}));
  EXPECT_EQ(PawnPush[WHITE][sq("e2")], set_of({"e3"}));
  EXPECT_EQ(PawnPush[BLACK][sq("e7")], set_of({"e6"}));
  // From the first rank a push still has a target; from the last none.
  EXPECT_EQ(PawnPush[WHITE][sq("c1")], set_of({"c2"}));
  for (int f = 0; f < 8; f++) {
    EXPECT_EQ(PawnPush[WHITE][56 + f], 0u);
    EXPECT_EQ(PawnPush[BLACK][f], 0u);
  }
  for (int t = 0; t < 64; t++) {
    EXPECT_EQ(PawnAttackedFrom[WHITE][t], PawnAttack[BLACK][t]) << t;
    EXPECT_EQ(PawnAttackedFrom[BLACK][t], PawnAttack[WHITE][t]) << t;
    EXPECT_EQ(KnightAttackedFrom[t], KnightAttack[t]) << t;
    EXPECT_EQ(KingAttackedFrom[t], KingAttack[t]) << t;
  }
}

TEST_F(BoardAttacks, SliderMasksShiftsAndOffsets) {
  EXPECT_EQ(RookMask[sq("a1")],
            set_of({"b1", "c1", "d1", "e1", "f1", "g1", "a2", "a3", "a4", "a5", "a6", "a7"}));
  EXPECT_EQ(BishopMask[sq("d4")], set_of({"b2", "c3", "e3", "f2", "c5", "b6", "e5", "f6", "g7"}));
  // Shift classes of the board: corner, edge, centre four, ring around it, rest.
  for (int s = 0; s < 64; s++) {
    int f = s % 8, r = s / 8;
    int corner = (f == 0 || f == 7) && (r == 0 || r == 7);
    int edge = f == 0 || f == 7 || r == 0 || r == 7;
    int centre = f >= 3 && f <= 4 && r >= 3 && r <= 4;
    int ring = !centre && f >= 2 && f <= 5 && r >= 2 && r <= 5;
    int rook = corner ? 52 : edge ? 53 : 54;
    int bishop = corner ? 58 : edge ? 59 : centre ? 55 : ring ? 57 : 59;
    EXPECT_EQ(RookShift[s], rook) << s;
    EXPECT_EQ(BishopShift[s], bishop) << s;
    EXPECT_EQ(popcount(RookMask[s]), 64 - RookShift[s]) << s;
    EXPECT_EQ(popcount(BishopMask[s]), 64 - BishopShift[s]) << s;
  }
  EXPECT_EQ(RookOffset[0], 0);
  EXPECT_EQ(RookOffset[1], 4096);
  EXPECT_EQ(RookOffset[2], 6144);
  EXPECT_EQ(RookOffset[3], 8192);
  EXPECT_EQ(RookOffset[63], 98304);
  EXPECT_EQ(BishopOffset[0], 0);
  EXPECT_EQ(BishopOffset[1], 64);
  EXPECT_EQ(BishopOffset[2], 96);
  EXPECT_EQ(BishopOffset[3], 128);
  EXPECT_EQ(BishopOffset[63], 5184);
}

TEST_F(BoardAttacks, SliderExamples) {
  EXPECT_EQ(popcount(rook_attacks(sq("a1"), 0)), 14);
  EXPECT_EQ(popcount(bishop_attacks(sq("d4"), 0)), 13);
  EXPECT_EQ(rook_attacks(sq("d4"), set_of({"d5", "f4"})),
            set_of({"d1", "d2", "d3", "a4", "b4", "c4", "e4", "f4", "d5"}));
  // The piece on the square itself does not matter; blockers of any colour stop.
  Bitboard occ = set_of({"a1", "a4"});
  EXPECT_TRUE(rook_attacks(sq("a1"), occ) & SetMask[sq("a4")]);
  EXPECT_FALSE(rook_attacks(sq("a1"), occ) & SetMask[sq("a5")]);
  EXPECT_EQ(queen_attacks(sq("d4"), occ),
            rook_attacks(sq("d4"), occ) | bishop_attacks(sq("d4"), occ));
  EXPECT_EQ(popcount(queen_attacks(sq("d4"), 0)), 27);
}

TEST_F(BoardAttacks, MagicLookupsEqualRayWalk) {
  uint64_t state = 88172645463325252ull;
  auto rnd = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int s = 0; s < 64; s++) {
    // Every subset of the relevant mask ...
    for (int bishop = 0; bishop < 2; bishop++) {
      Bitboard mask = bishop ? BishopMask[s] : RookMask[s];
      Bitboard subset = 0;
      do {
        Bitboard got = bishop ? bishop_attacks(s, subset) : rook_attacks(s, subset);
        ASSERT_EQ(got, reference_slide(s, subset, bishop)) << "sq " << s << " bishop " << bishop;
        subset = (subset - mask) & mask; // next subset (carry-rippler)
      } while (subset);
    }
    // ... and random full-board occupancies, dense and sparse.
    for (int i = 0; i < 300; i++) {
      Bitboard occ = rnd();
      if (i % 3 == 1) occ &= rnd();
      if (i % 3 == 2) occ &= rnd() & rnd();
      ASSERT_EQ(rook_attacks(s, occ), reference_slide(s, occ, 0)) << s;
      ASSERT_EQ(bishop_attacks(s, occ), reference_slide(s, occ, 1)) << s;
    }
  }
}

} // namespace
