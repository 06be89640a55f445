// Chess960 castling on the board: the castling field in both notations, the
// rights refused when the placement does not hold them, castling's rules
// (each case derived by hand), both pieces moved to their end squares with
// the key kept, and the rights following the rooks.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/chess960.h"
#include "board/hash.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "board_test_util.h"

namespace {

using namespace board_test;

// The position of a FEN whose castling field is read as Chess960's; false
// when the field is refused.
bool chess960_position(const std::string& placementAndSide, const char* field, Position& p,
                       const char** why) {
  p = from_fen((placementAndSide + " - - 0 1").c_str());
  return read_chess960_castling(field, p, why);
}

std::string written(const Position& p, bool shredder) {
  char out[8];
  write_chess960_castling(p, shredder, out);
  return out;
}

TEST(Chess960Fen, CastlingFieldsReadAndWrittenInBothNotations) {
  const struct {
    const char* position;
    const char* field;
    const char* shredder;
    const char* xfen;
  } Cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "KQkq", "HAha", "KQkq"},
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w", "HAha", "HAha", "KQkq"},
      // King on g1 between the rooks of f1 and h1: each is the outermost of
      // its wing.
      {"bqnb1rkr/pp3ppp/3ppn2/2p5/5P2/P2P4/NPP1P1PP/BQ1BNRKR w", "HFhf", "HFhf", "KQkq"},
      // The rook of b1 castles while a1 holds another: X-FEN names its file.
      {"1r2k2r/8/8/8/8/8/8/RR2K2R w", "KBk", "HBh", "KBk"},
      {"1r2k2r/8/8/8/8/8/8/RR2K2R w", "HBh", "HBh", "KBk"},
      // A right of the outer rook while the inner one stands beside it.
      {"1r2k2r/8/8/8/8/8/8/RR2K2R w", "Qq", "Ab", "Qq"},
      {"4k3/8/8/8/8/8/8/RK5R w", "HA", "HA", "KQ"},
      {"4k3/8/8/8/8/8/8/RK5R w", "-", "-", "-"},
  };
  for (const auto& c : Cases) {
    Position p;
    const char* why = "";
    ASSERT_TRUE(chess960_position(c.position, c.field, p, &why)) << c.position << " " << why;
    EXPECT_TRUE(p.castling.chess960);
    EXPECT_EQ(written(p, true), c.shredder) << c.position << " " << c.field;
    EXPECT_EQ(written(p, false), c.xfen) << c.position << " " << c.field;
    EXPECT_EQ(p.board.hash, compute_hash(p)) << c.position << " " << c.field;
    // Each written field reads back as the same rights on the same rooks.
    for (const bool shredder : {true, false}) {
      Position q;
      ASSERT_TRUE(chess960_position(c.position, written(p, shredder).c_str(), q, &why));
      EXPECT_EQ(q.board.castle, p.board.castle) << c.position;
      for (int i = 0; i < 4; ++i) {
        if (p.board.castle >> i & 1) EXPECT_EQ(q.castling.rook[i], p.castling.rook[i]);
      }
    }
  }
}

TEST(Chess960Fen, RightsThePlacementDoesNotHoldAreRefused) {
  const struct {
    const char* position;
    const char* field;
  } Cases[] = {
      {"4k3/8/8/8/8/8/8/4K3 w", "K"},     // no rook at all
      {"4k3/8/8/8/8/8/8/R3K2R w", "C"},   // no rook on c1
      {"4k3/8/8/8/8/8/8/R3K2R w", "E"},   // the king's own file
      {"4k3/8/8/8/8/8/8/R3K2R w", "h"},   // no black rook on h8
      {"4k3/8/8/8/8/8/4K3/R6R w", "K"},   // the king off its first rank
      {"4k3/8/8/8/8/8/8/R3K1RR w", "HG"}, // two rights on one wing
      {"4k3/8/8/8/8/8/8/R3K2R w", "KX"},  // no castling letter
      {"4k3/8/8/8/8/8/8/R3K2R w", "K1"},  // nor a digit
      {"r3k2r/8/8/8/8/8/8/4K3 w", "Kk"},  // no white rook
  };
  for (const auto& c : Cases) {
    Position p = from_fen((std::string(c.position) + " - - 0 1").c_str());
    const Position before = p;
    const char* why = "";
    EXPECT_FALSE(read_chess960_castling(c.field, p, &why)) << c.position << " " << c.field;
    EXPECT_GT(std::strlen(why), 0u);
    EXPECT_TRUE(same_position(p, before));
    EXPECT_FALSE(p.castling.chess960);
  }
}

// The castling a text names, when the generator lists it.
Move listed_castling(Position& p, const char* text) {
  const Move m = legal_move_from_text(p, text);
  return m != NO_MOVE && is_chess960_castling(m) ? m : NO_MOVE;
}

TEST(Chess960Castling, TheRulesOfCastling) {
  const struct {
    const char* position;
    const char* field;
    const char* move;
    bool legal;
  } Cases[] = {
      {"4k3/8/8/8/8/8/8/R3K2R w", "KQ", "e1h1", true},
      {"4k3/8/8/8/8/8/8/R3K2R w", "KQ", "e1a1", true},
      // Out of check, through an attacked f1, onto an attacked g1: never.
      {"4r1k1/8/8/8/8/8/8/4K2R w", "K", "e1h1", false},
      {"5rk1/8/8/8/8/8/8/4K2R w", "K", "e1h1", false},
      {"4k1r1/8/8/8/8/8/8/4K2R w", "K", "e1h1", false},
      // Only the rook's path attacked (b1): the king's squares are safe.
      {"1r2k3/8/8/8/8/8/8/R3K3 w", "Q", "e1a1", true},
      // The rook of b1 hides the queen of a1 from the king, which stays on
      // c1 while the rook goes to d1.
      {"4k3/8/8/8/8/8/8/qRK5 w", "B", "c1b1", false},
      // A knight on b1 stands in the rook's way to d1; a bishop on f1 on
      // the rook's end square.
      {"4k3/8/8/8/8/8/8/RN2K3 w", "A", "e1a1", false},
      {"4k3/8/8/8/8/8/8/4KBR1 w", "G", "e1g1", false},
      // The king already on g1, the rook already on f1, the two swapping.
      {"4k3/8/8/8/8/8/8/4R1KR w", "H", "g1h1", true},
      {"4k3/8/8/8/8/8/8/1K3R2 w", "F", "b1f1", true},
      {"4k3/8/8/8/8/8/8/5KR1 w", "G", "f1g1", true},
      {"4k3/8/8/8/8/8/8/2RK4 w", "C", "d1c1", true},
      // The same swap with c1, where the rook stands and the king ends,
      // attacked down the file or (once the rook has gone) along the rank.
      {"2r1k3/8/8/8/8/8/8/2RK4 w", "C", "d1c1", false},
      {"4k3/8/8/8/8/8/8/r1RK4 w", "C", "d1c1", false},
      // Black, on both wings.
      {"r3k1r1/8/8/8/8/8/8/4K3 b", "ga", "e8g8", true},
      {"r3k1r1/8/8/8/8/8/8/4K3 b", "ga", "e8a8", true},
  };
  for (const auto& c : Cases) {
    Position p;
    const char* why = "";
    ASSERT_TRUE(chess960_position(c.position, c.field, p, &why)) << c.position << " " << why;
    EXPECT_EQ(listed_castling(p, c.move) != NO_MOVE, c.legal) << c.position << " " << c.move;
  }
}

TEST(Chess960Castling, BothPiecesReachTheirEndSquaresAndComeBack) {
  const struct {
    const char* position;
    const char* field;
    const char* move;
    const char* king;
    const char* rook;
  } Cases[] = {
      {"4k3/8/8/8/8/8/8/R5K1 w", "A", "g1a1", "c1", "d1"},
      {"4k3/8/8/8/8/8/8/4R1KR w", "H", "g1h1", "g1", "f1"},
      {"4k3/8/8/8/8/8/8/1K3R2 w", "F", "b1f1", "g1", "f1"},
      {"4k3/8/8/8/8/8/8/5KR1 w", "G", "f1g1", "g1", "f1"},
      {"4k3/8/8/8/8/8/8/2RK4 w", "C", "d1c1", "c1", "d1"},
      {"4k3/8/8/8/8/8/8/RK5R w", "HA", "b1a1", "c1", "d1"},
      {"r3k1r1/8/8/8/8/8/8/4K3 b", "ga", "e8g8", "g8", "f8"},
      {"r3k1r1/8/8/8/8/8/8/4K3 b", "ga", "e8a8", "c8", "d8"},
  };
  for (const auto& c : Cases) {
    Position p;
    const char* why = "";
    ASSERT_TRUE(chess960_position(c.position, c.field, p, &why)) << c.position;
    const Move m = listed_castling(p, c.move);
    ASSERT_NE(m, NO_MOVE) << c.position << " " << c.move;
    char text[8];
    EXPECT_STREQ(move_text(m, text), c.move);
    const Position before = p;
    const int side = p.side;
    const MoveUndo undo = undo_point(p);
    domove(p, m);
    const Bitboard own = p.board.bb[side];
    EXPECT_EQ(own & p.board.bb[KING], set_of({c.king})) << c.position << " " << c.move;
    EXPECT_EQ(p.map[sq(c.king)], uint64_t(KING));
    EXPECT_EQ(p.map[sq(c.rook)], uint64_t(ROOK));
    EXPECT_TRUE(own & p.board.bb[ROOK] & set_of({c.rook}));
    EXPECT_EQ(popcount(own), popcount(before.board.bb[side]));
    EXPECT_EQ(p.board.castle & castle_rights_of(side), 0u);
    EXPECT_EQ(p.board.hash, compute_hash(p)) << c.position << " " << c.move;
    undomove(p, m, undo);
    EXPECT_TRUE(same_position(p, before)) << c.position << " " << c.move;
  }
}

TEST(Chess960Castling, RightsFollowTheirRooks) {
  const struct {
    const char* position;
    const char* field;
    const char* move;
    uint64_t rights; // afterwards
  } Cases[] = {
      // The rook of h1 captured on its square.
      {"4k3/8/8/8/8/8/6b1/R3K2R b", "KQ", "g2h1", CASTLE_WQ},
      // The castling rook of g1 leaves; the rook of a1 leaving keeps the
      // right of the b1 rook, which castles on that wing.
      {"4k3/8/8/8/8/8/8/RR2K1R1 w", "GB", "g1g5", CASTLE_WQ},
      {"4k3/8/8/8/8/8/8/RR2K1R1 w", "GB", "a1a5", CASTLE_WK | CASTLE_WQ},
      // A king's step gives up both of its rights, not the other side's.
      {"r3k2r/8/8/8/8/8/8/R2K3R w", "HAha", "d1d2", CASTLE_BK | CASTLE_BQ},
  };
  for (const auto& c : Cases) {
    Position p;
    const char* why = "";
    ASSERT_TRUE(chess960_position(c.position, c.field, p, &why)) << c.position;
    const Move m = legal_move_from_text(p, c.move);
    ASSERT_NE(m, NO_MOVE) << c.position << " " << c.move;
    domove(p, m);
    EXPECT_EQ(p.board.castle, c.rights) << c.position << " " << c.move;
    EXPECT_EQ(p.board.hash, compute_hash(p)) << c.position << " " << c.move;
  }
}

} // namespace
