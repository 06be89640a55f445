// Move generation: order and scores, encodings, legality, castling, en
// passant, list capacity, and the legal-move test.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "board/check.h"
#include "board/legal.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board_test_util.h"

namespace {

using namespace board_test;

std::string text_of(Move m) {
  char buf[8];
  return move_text(m, buf);
}

struct Listed {
  std::vector<Move> moves;
  int index_of(const char* text) const {
    for (size_t i = 0; i < moves.size(); i++)
      if (text_of(moves[i]) == text) return int(i);
    return -1;
  }
  int has(const char* text) const { return index_of(text) >= 0; }
  Move get(const char* text) const { return moves[index_of(text)]; }
};

Listed generate(Position& p, int capturesOnly = 0) {
  Move list[MAX_MOVES];
  const Position before = p;
  int n = capturesOnly ? gencaptures(p, list) : genmoves(p, list);
  EXPECT_TRUE(same_position(p, before)) << "generator changed the position";
  return Listed{std::vector<Move>(list, list + n)};
}

Move push(const char* t) { return make_move(sq(t), sq(t + 2), sq(t + 2), PAWN, PAWN, EMPTY); }

TEST(BoardMovegen, InitialPositionOrderAndScores) {
  Position p = from_fen(START_FEN);
  Listed l = generate(p);
  const char* texts[20] = {"b1c3", "g1f3", "d2d4", "e2e4", "b1a3", "g1h3", "b2b4",
                           "g2g4", "c2c3", "d2d3", "e2e3", "f2f3", "a2a4", "c2c4",
                           "f2f4", "h2h4", "a2a3", "b2b3", "g2g3", "h2h3"};
  const int scores[20] = {60, 60, 18, 18, 10, 10, 8, 8, 7, 7, 7, 7, 3, 3, 3, 3, 2, 2, 2, 2};
  ASSERT_EQ(l.moves.size(), 20u);
  for (int i = 0; i < 20; i++) {
    EXPECT_EQ(text_of(l.moves[i]), texts[i]) << i;
    EXPECT_EQ(move_order(l.moves[i]), scores[i]) << i;
  }
  // The whole word of the first move: fields, castle rights 15 and order 60.
  EXPECT_EQ(l.moves[0], make_move(sq("b1"), sq("c3"), sq("c3"), KNIGHT, KNIGHT, EMPTY, 15, 60));
  EXPECT_EQ(generate(p, 1).moves.size(), 0u);

  // Black after 1.e4 mirrors it.
  p = from_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
  p.lastMove = push("e2e4");
  l = generate(p);
  ASSERT_EQ(l.moves.size(), 20u);
  const char* black[4] = {"b8c6", "g8f6", "d7d5", "e7e5"};
  const int blackScores[4] = {60, 60, 18, 18};
  for (int i = 0; i < 4; i++) {
    EXPECT_EQ(text_of(l.moves[i]), black[i]);
    EXPECT_EQ(move_order(l.moves[i]), blackScores[i]);
  }
}

TEST(BoardMovegen, PromotionsAndCaptureScores) {
  // Quiet promotion: once, to a queen, 1200 - 155 = 1045; not a capture.
  Position p = from_fen("7k/4P3/8/8/8/8/8/K7 w - - 0 1");
  Listed l = generate(p);
  ASSERT_TRUE(l.has("e7e8q"));
  Move m = l.get("e7e8q");
  EXPECT_EQ(move_newpiece(m), QUEEN);
  EXPECT_EQ(move_captured(m), EMPTY);
  EXPECT_EQ(move_order(m), 1045);
  EXPECT_EQ(l.index_of("e7e8q"), 0);
  EXPECT_EQ(l.moves.size(), 4u); // and three king moves
  EXPECT_EQ(generate(p, 1).moves.size(), 0u);

  // Capture scores by victim and mover (a promoting pawn counts as a queen).
  struct Case {
    const char* fen;
    const char* move;
    int order;
  } cases[] = {
      {"3r3k/4P3/8/8/8/8/8/K7 w - - 0 1", "e7d8q", 8400},
      {"7k/8/8/3p4/4P3/8/8/K7 w - - 0 1", "e4d5", 1500},
      {"7k/8/8/3q4/4P3/8/8/K7 w - - 0 1", "e4d5", 19100},
      {"7k/8/8/3n4/8/4N3/8/K7 w - - 0 1", "e3d5", 6000},
      {"7k/8/8/3b4/8/8/8/K2R4 w - - 0 1", "d1d5", 5800},
      {"7k/8/8/3r4/8/8/8/K2Q4 w - - 0 1", "d1d5", 8400},
      {"7k/8/8/8/8/8/p7/K7 w - - 0 1", "a1a2", -18400},
      {"7k/8/8/8/8/8/q7/K7 w - - 0 1", "a1a2", -800},
      {"k7/8/8/8/8/8/4p3/3R3K b - - 0 1", "e2d1q", 8400},
  };
  for (const Case& c : cases) {
    Position q = from_fen(c.fen);
    Listed cl = generate(q);
    ASSERT_TRUE(cl.has(c.move)) << c.fen;
    EXPECT_EQ(move_order(cl.get(c.move)), c.order) << c.fen;
    EXPECT_EQ(move_captured(cl.get(c.move)), int(q.map[sq(c.move + 2)])) << c.fen;
    Listed caps = generate(q, 1);
    ASSERT_TRUE(caps.has(c.move)) << c.fen;
    EXPECT_EQ(caps.get(c.move), cl.get(c.move));
  }

  // King takes pawn sorts after the quiet king move (b1 is attacked).
  p = from_fen("7k/8/8/8/8/8/p7/K7 w - - 0 1");
  l = generate(p);
  ASSERT_EQ(l.moves.size(), 2u);
  EXPECT_EQ(text_of(l.moves[0]), "a1b2");
  EXPECT_EQ(text_of(l.moves[1]), "a1a2");
  EXPECT_EQ(generate(p, 1).moves.size(), 1u);
}

TEST(BoardMovegen, EnPassantComesAfterTheSweepAndNeedsTheLastMove) {
  Position p = from_fen("4k3/8/8/3pP3/2P5/8/8/4K3 w - - 0 1");
  p.lastMove = push("d7d5");
  Listed caps = generate(p, 1);
  ASSERT_EQ(caps.moves.size(), 2u);
  EXPECT_EQ(text_of(caps.moves[0]), "c4d5");
  EXPECT_EQ(caps.moves[1], make_move(sq("e5"), sq("d6"), sq("d5"), PAWN, PAWN, PAWN, 0, 1500));
  Listed all = generate(p);
  EXPECT_EQ(all.index_of("c4d5"), 0);
  EXPECT_EQ(all.index_of("e5d6"), 1);

  // No en passant without the double step as last move, after a single step,
  // or from a pawn on another rank.
  p.lastMove = NO_MOVE;
  EXPECT_FALSE(generate(p).has("e5d6"));
  p.lastMove = push("d6d5");
  EXPECT_FALSE(generate(p).has("e5d6"));
  Position q = from_fen("4k3/8/8/3p4/4P3/8/8/4K3 w - - 0 1");
  q.lastMove = push("d7d5");
  EXPECT_FALSE(generate(q, 1).has("e4d6"));
  EXPECT_EQ(generate(q, 1).moves.size(), 1u); // e4d5 only

  // Black takes en passant, from both sides of the pushed pawn.
  q = from_fen("4k3/8/8/8/2pPp3/8/8/4K3 b - - 0 1");
  q.lastMove = push("d2d4");
  caps = generate(q, 1);
  ASSERT_EQ(caps.moves.size(), 2u);
  EXPECT_EQ(text_of(caps.moves[0]), "c4d3");
  EXPECT_EQ(text_of(caps.moves[1]), "e4d3");
  EXPECT_EQ(move_capsq(caps.moves[1]), sq("d4"));

  // A capture that uncovers the king along the rank is not listed.
  q = from_fen("4k3/8/8/K2pP2r/8/8/8/8 w - - 0 1");
  q.lastMove = push("d7d5");
  EXPECT_FALSE(generate(q).has("e5d6"));
  q = from_fen("4k3/8/8/K2pP3/8/8/8/8 w - - 0 1");
  q.lastMove = push("d7d5");
  EXPECT_TRUE(generate(q).has("e5d6"));
}

TEST(BoardMovegen, PinsAndKingSafety) {
  struct Case {
    const char* fen;
    std::vector<const char*> moves; // the complete legal list, in any order
  } cases[] = {
      // A pinned knight has no move; the king keeps off the rook's file.
      {"4k3/4r3/8/8/8/8/4N3/4K3 w - - 0 1", {"e1d1", "e1d2", "e1f1", "e1f2"}},
      // A pinned rook moves along the pin line only.
      {"4k3/4r3/8/8/8/8/4R3/4K3 w - - 0 1",
       {"e2e3", "e2e4", "e2e5", "e2e6", "e2e7", "e1d1", "e1d2", "e1f1", "e1f2"}},
      // In check by a rook: step aside (not along the file) or capture it.
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", {"e1d2", "e1e2", "e1f2"}},
      {"4k3/8/8/8/8/8/3K4/r7 w - - 0 1", {"d2c3", "d2d3", "d2e3", "d2c2", "d2e2"}},
      // Not next to the enemy king.
      {"8/8/8/8/8/3k4/8/3K4 w - - 0 1", {"d1c1", "d1e1"}},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    Listed l = generate(p);
    EXPECT_EQ(l.moves.size(), c.moves.size()) << c.fen;
    for (const char* m : c.moves) EXPECT_TRUE(l.has(m)) << c.fen << " " << m;
  }
}

TEST(BoardMovegen, CastlingConditions) {
  struct Case {
    const char* fen;
    int kingSide, queenSide;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1, 1},
      {"4k3/8/8/8/8/8/8/R3K2R w K - 0 1", 1, 0},
      {"4k3/8/8/8/8/8/8/R3K2R w Q - 0 1", 0, 1},
      {"4k3/8/8/8/8/8/8/R3K2R w - - 0 1", 0, 0},
      // In check.
      {"4r2k/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0, 0},
      // Occupied squares between king and rook (b1 counts).
      {"4k3/8/8/8/8/8/8/RN2K1NR w KQ - 0 1", 0, 0},
      {"4k3/8/8/8/8/8/8/R2QKB1R w KQ - 0 1", 0, 0},
      // Attacked squares: f1, g1, d1, c1.
      {"5r1k/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0, 1},
      {"6rk/8/8/8/8/8/8/R3K2R w KQ - 0 1", 0, 1},
      {"3r3k/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1, 0},
      {"2r4k/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1, 0},
      // The rook's corner and b1 must be unattacked too (chess would allow it).
      {"7r/k7/8/8/8/8/8/R3K2R w KQ - 0 1", 0, 1},
      {"1r5k/8/8/8/8/8/8/R3K2R w KQ - 0 1", 1, 0},
      {"7k/8/5b2/8/8/8/8/R3K2R w KQ - 0 1", 1, 0},
      // A right without a rook in the corner, or with the king off e1.
      {"4k3/8/8/8/8/8/8/4K2R w KQ - 0 1", 1, 0},
      {"4k3/8/8/8/8/8/8/R4K1R w KQ - 0 1", 0, 0},
      // Black, mirrored.
      {"r3k2r/8/8/8/8/8/8/4K3 b kq - 0 1", 1, 1},
      {"r3k2r/8/8/8/8/8/8/1R2K3 b kq - 0 1", 1, 0},
      {"r3k2r/8/8/8/8/8/8/5R1K b kq - 0 1", 0, 1},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    Listed l = generate(p);
    const char* ks = p.side == WHITE ? "e1g1" : "e8g8";
    const char* qs = p.side == WHITE ? "e1c1" : "e8c8";
    EXPECT_EQ(l.has(ks), c.kingSide) << c.fen;
    EXPECT_EQ(l.has(qs), c.queenSide) << c.fen;
    if (l.has(ks)) {
      EXPECT_EQ(move_order(l.get(ks)), 0) << c.fen;
      EXPECT_EQ(l.get(ks),
                make_move(sq(ks), sq(ks + 2), sq(ks + 2), KING, KING, EMPTY, p.board.castle, 0));
    }
    if (l.has(qs)) { EXPECT_EQ(move_order(l.get(qs)), -10) << c.fen; }
    // Castling comes after every other move of the same score, king side first.
    if (l.has(ks) && l.has(qs)) { EXPECT_LT(l.index_of(ks), l.index_of(qs)); }
    for (size_t i = 0; i < l.moves.size(); i++) {
      Move m = l.moves[i];
      if (move_piece(m) == KING &&
          (move_to(m) - move_from(m) == 2 || move_from(m) - move_to(m) == 2))
        continue;
      if (l.has(ks) && move_order(m) == 0) { EXPECT_LT(int(i), l.index_of(ks)) << c.fen; }
      if (l.has(qs) && move_order(m) == -10) { EXPECT_LT(int(i), l.index_of(qs)) << c.fen; }
    }
  }
}

TEST(BoardMovegen, CompareAndSortAreStableOnOrderOnly) {
  Move a = make_move(1, 2, 2, KNIGHT, KNIGHT, EMPTY, 0, 10);
  Move b = make_move(3, 4, 4, KNIGHT, KNIGHT, EMPTY, 15, 10);
  Move c = make_move(5, 6, 6, KNIGHT, KNIGHT, EMPTY, 0, -20);
  Move d = make_move(7, 8, 8, KNIGHT, KNIGHT, EMPTY, 0, 30);
  EXPECT_EQ(compare_moves(a, d), 20);
  EXPECT_EQ(compare_moves(d, c), -50);
  EXPECT_EQ(compare_moves(a, b), 0);
  Move list[5] = {a, c, b, d, with_order(a, -20)};
  sort_moves(list, 5);
  Move expected[5] = {d, a, b, c, with_order(a, -20)};
  for (int i = 0; i < 5; i++) EXPECT_EQ(list[i], expected[i]) << i;
}

TEST(BoardMovegen, ListsNeverOverflowAndKinglessSidesDoNotCrash) {
  // A legal position with 218 moves fills the list exactly.
  Position p = from_fen("R6R/3Q4/1Q4Q1/4Q3/2Q4Q/Q4Q2/pp1Q4/kBNN1KB1 w - - 0 1");
  std::unique_ptr<Move[]> list(new Move[MAX_MOVES]);
  EXPECT_EQ(genmoves_as(p, list.get(), WHITE, NO_MOVE), 218);
  // Nineteen queens and no kings have 228 moves: generation stops at capacity
  // (the list is allocated with exactly MAX_MOVES entries for the sanitizers).
  p = from_fen("Q3Q3/2Q4Q/6QQ/1Q6/1QQ4Q/3Q1Q2/Q6Q/Q1Q1QQQ1 w - - 0 1");
  const Position before = p;
  EXPECT_EQ(genmoves_as(p, list.get(), WHITE, NO_MOVE), MAX_MOVES);
  EXPECT_TRUE(same_position(p, before));
  for (int i = 1; i < MAX_MOVES; i++) EXPECT_GE(move_order(list[i - 1]), move_order(list[i]));

  // Without a white king the king test asks about a1; nothing crashes.
  p = from_fen("4k3/8/8/8/8/8/PPPPPPPP/RNBQ1BNR w KQ - 0 1");
  int n = genmoves_as(p, list.get(), WHITE, NO_MOVE);
  EXPECT_GT(n, 0);
  EXPECT_EQ(no_legal_move_as(p, WHITE, NO_MOVE), 0);
  p = from_fen("8/8/8/8/8/8/8/8 w - - 0 1");
  EXPECT_EQ(genmoves_as(p, list.get(), WHITE, NO_MOVE), 0);
}

TEST(BoardLegal, NoLegalMove) {
  // Whether the side is in check is for the caller (the evaluation asks only
  // for a side in check): a stalemated side has no legal move either.
  struct Case {
    const char* fen;
    const char* lastPush;
    int expected;
  } cases[] = {
      // Fool's mate: white is mated.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 0 1", "", 1},
      // Stalemate.
      {"7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "", 1},
      // In check with moves left.
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", "", 0},
      // The check of a double step whose only answer is en passant.
      {"5r1k/8/2p5/3pP3/4K3/8/6n1/3r4 w - - 0 1", "", 1},
      {"5r1k/8/2p5/3pP3/4K3/8/6n1/3r4 w - - 0 1", "d7d5", 0},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    Move lm = c.lastPush[0] ? push(c.lastPush) : NO_MOVE;
    const Position before = p;
    EXPECT_EQ(no_legal_move_as(p, p.side, lm), c.expected) << c.fen;
    EXPECT_TRUE(same_position(p, before));
  }
  Position p = from_fen("5r1k/8/2p5/3pP3/4K3/8/6n1/3r4 w - - 0 1");
  EXPECT_EQ(in_check(p.board, WHITE), 1);
}

} // namespace
