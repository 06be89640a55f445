// Quiet-move generation: the non-captures of the full generator, word for word
// and in the same order.
#include "board/check.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

// genmoves' list without its captures (en passant included, it captures).
int quiets_of_genmoves(Position& p, Move* out) {
  Move all[MAX_MOVES];
  int n = genmoves(p, all);
  int k = 0;
  for (int i = 0; i < n; ++i) {
    if (move_captured(all[i]) == EMPTY) out[k++] = all[i];
  }
  return k;
}

void expect_same_as_genmoves(Position& p, const std::string& where) {
  Move expected[MAX_MOVES], got[MAX_MOVES];
  const int ne = quiets_of_genmoves(p, expected);
  Position before = p;
  const int ng = genquiets(p, got);
  ASSERT_TRUE(same_position(before, p)) << where;
  ASSERT_EQ(ng, ne) << where;
  for (int i = 0; i < ne; ++i) {
    ASSERT_EQ(got[i], expected[i])
        << where << " index " << i << ": " << text_of(got[i]) << " vs " << text_of(expected[i]);
  }
}

TEST(GenQuiets, MatchesGenmovesAlongPseudoRandomGames) {
  board_test::init_once();
  const char* fens[] = {
      board_test::START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
  };
  uint32_t rng = 12345;
  for (const char* fen : fens) {
    Position p = from_fen(fen);
    for (int step = 0; step < 60; ++step) {
      expect_same_as_genmoves(p, std::string(fen) + " step " + std::to_string(step));
      Move all[MAX_MOVES];
      int n = genmoves(p, all);
      if (n == 0) break;
      rng = rng * 1103515245u + 12345u;
      Move m = all[(rng >> 16) % uint32_t(n)];
      domove(p.board, p.map, m, p.side, 1, p.lastMove);
      p.side ^= 1;
      p.lastMove = m;
    }
  }
}

TEST(GenQuiets, CastlingAndPromotionWords) {
  board_test::init_once();
  // Both castles, king side first, with their fixed order values.
  Position p = from_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
  Move list[MAX_MOVES];
  int n = genquiets(p, list);
  int ks = -1, qs = -1;
  for (int i = 0; i < n; ++i) {
    if (list[i].bits == make_move(4, 6, 6, KING, KING, EMPTY, 15, 0).bits) ks = i;
    if (list[i].bits == make_move(4, 2, 2, KING, KING, EMPTY, 15, -10).bits) qs = i;
  }
  EXPECT_GE(ks, 0);
  EXPECT_GT(qs, ks);

  // b1 attacked by the rook on b8: no queen-side castle, though the rules of
  // chess would allow it.
  Position b = from_fen("1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1");
  n = genquiets(b, list);
  for (int i = 0; i < n; ++i) EXPECT_NE(text_of(list[i]), "e1c1");

  // A push to the last rank: once, as a queen, ordered 1045.
  Position q = from_fen("8/4P3/8/8/8/8/k7/4K3 w - - 0 1");
  n = genquiets(q, list);
  int promotions = 0;
  for (int i = 0; i < n; ++i) {
    if (move_from(list[i]) == 52) {
      ++promotions;
      EXPECT_EQ(list[i].bits, make_move(52, 60, 60, PAWN, QUEEN, EMPTY, 0, 1045).bits);
    }
  }
  EXPECT_EQ(promotions, 1);
}

} // namespace
