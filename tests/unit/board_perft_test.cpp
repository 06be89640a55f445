// Perft: leaf counts of genmoves against counts of independent move
// generators, where this engine's rules coincide with standard chess, and
// small hand-counted cases where they differ on purpose (queen promotions
// only; castling also refused when the rook's corner, or b1/b8, is attacked;
// no en passant in the first move after a position is set up).
#include <gtest/gtest.h>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/perft.h"
#include "board_test_util.h"

namespace {

using namespace board_test;

uint64_t perft_fen(const char* fen, int depth) {
  Position p = from_fen(fen);
  const Position before = p;
  uint64_t n = perft(p, depth);
  EXPECT_TRUE(same_position(p, before)) << fen;
  return n;
}

#if defined(__SANITIZE_ADDRESS__)
constexpr int SHALLOWER = 1;
#else
constexpr int SHALLOWER = 0;
#endif

TEST(BoardPerft, AgreesWithStandardChessWhereTheRulesCoincide) {
  struct Case {
    const char* fen;
    int depth;
    uint64_t leaves;      // at depth
    uint64_t leavesLess1; // at depth - 1 (used in the sanitizer build)
  } cases[] = {
      {START_FEN, 5, 4865609, 197281},
      // En passant, pins along ranks and discovered checks.
      {"8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1", 5, 674624, 43238},
      {"r4rk1/1pp1qppp/p1np1n2/2b1p1B1/2B1P1b1/P1NP1N2/1PP1QPPP/R4RK1 w - - 0 10", 4, 3894594,
       89890},
      // Castling on both sides for both colours at every level.
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", 4, 369906, 15206},
  };
  for (const Case& c : cases) {
    int depth = c.depth - SHALLOWER;
    EXPECT_EQ(perft_fen(c.fen, depth), SHALLOWER ? c.leavesLess1 : c.leaves) << c.fen;
  }
}

TEST(BoardPerft, HandCountedDifferencesFromStandardChess) {
  struct Case {
    const char* fen;
    int depth;
    uint64_t leaves;
  } cases[] = {
      // King 5 moves + b8=Q only (chess: 8 with the three under-promotions).
      {"4k3/1P6/8/8/8/8/8/4K3 w - - 0 1", 1, 6},
      // King 5 + e6; exd6 e.p. is not offered although the FEN names d6.
      {"4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", 1, 6},
      // Rooks 10 + 9, king 5, O-O; O-O-O is refused as b1 is attacked (chess: 26).
      {"1r2k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1, 25},
      // The black rooks attack a1 and h1: no castling at all (chess: 26).
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", 1, 24},
      // Kiwipete: 2039 in chess, less four castlings refused by the rook-square
      // rule (after Nxd7 b8 is attacked, after Nxf7, Qxh3 and Qh5 h8 is).
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 1, 48},
      {"r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1", 2, 2035},
  };
  for (const Case& c : cases) EXPECT_EQ(perft_fen(c.fen, c.depth), c.leaves) << c.fen;

  // En passant is generated inside the tree, after the double step: 1...d5
  // lets e5xd6 in, so depth 2 has one leaf more than the same moves without it.
  Position p = from_fen("4k3/3p4/8/4P3/8/8/8/4K3 b - - 0 1");
  Move list[MAX_MOVES];
  int n = genmoves_as(p, list, BLACK, NO_MOVE), found = 0;
  for (int i = 0; i < n; i++) {
    if (move_from(list[i]) != sq("d7") || move_to(list[i]) != sq("d5")) continue;
    found = 1;
    const MoveUndo undo = undo_point(p);
    domove(p, list[i]);
    EXPECT_EQ(perft(p, 1), 7u); // king 5, e6, exd6
    p.lastMove = NO_MOVE;
    EXPECT_EQ(perft(p, 1), 6u);
    p.lastMove = list[i];
    undomove(p, list[i], undo);
  }
  EXPECT_TRUE(found);
}

} // namespace
