// Polyglot keys: the published key table and the documented example keys.
#include <gtest/gtest.h>

#include "board/hash.h"
#include "board_test_util.h"

namespace {

using namespace board_test;

TEST(BoardHash, KeyTableMatchesPublishedValues) {
  EXPECT_EQ(Random64[0], 0x9D39247E33776D41ull);
  EXPECT_EQ(Random64[1], 0x2AF7398005AAA5C7ull);
  EXPECT_EQ(Random64[780], 0xF8D626AAAF278509ull);
  EXPECT_EQ(polyglot_piece(PAWN, BLACK), 0);
  EXPECT_EQ(polyglot_piece(PAWN, WHITE), 1);
  EXPECT_EQ(polyglot_piece(KING, BLACK), 10);
  EXPECT_EQ(polyglot_piece(KING, WHITE), 11);
}

// The example positions of the book format, each with the double push that
// led to it (so the en-passant rule is driven by the last move).
TEST(BoardHash, DocumentedExampleKeys) {
  struct Case {
    const char* fen;
    const char* lastPush; // a double push that produced the position, or ""
    uint64_t key;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", "", 0x463b96181691fc9cull},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", "e2e4",
       0x823c9b50fd114196ull},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", "d7d5",
       0x0756b94461c50fb0ull},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", "", 0x662fafb965db29d4ull},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", "f7f5",
       0x22a48b5a8e47ff78ull},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", "", 0x652a607ca3f242c1ull},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", "", 0x00fdd303c946bdd9ull},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", "c2c4",
       0x3c8123ea7b067637ull},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", "", 0x5c3f9b829b279560ull},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    Move lm = NO_MOVE;
    if (c.lastPush[0])
      lm = make_move(sq(c.lastPush), sq(c.lastPush + 2), sq(c.lastPush + 2), PAWN, PAWN, EMPTY);
    EXPECT_EQ(compute_hash(p.board, p.side, lm), c.key) << c.fen;
    // Without the last move no en-passant key can be present.
    if (c.key == 0x22a48b5a8e47ff78ull || c.key == 0x3c8123ea7b067637ull) {
      EXPECT_NE(compute_hash(p.board, p.side, NO_MOVE), c.key) << c.fen;
    }
  }
}

TEST(BoardHash, EnPassantKeyNeedsAPawnBesideOnTheSameRank) {
  auto push = [](const char* t) {
    return make_move(sq(t), sq(t + 2), sq(t + 2), PAWN, PAWN, EMPTY);
  };
  struct Case {
    const char* fen;
    const char* lm;
    int expected;
  } cases[] = {
      // Black pawn beside e4 (d4 / f4): key for black to move.
      {"4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "e2e4", 1},
      {"4k3/8/8/8/4Pp2/8/8/4K3 b - - 0 1", "e2e4", 1},
      // White h4 with the black pawn on a5: not beside (wraps a rank).
      {"4k3/8/8/p7/7P/8/8/4K3 b - - 0 1", "h2h4", 0},
      // A white pawn beside it is the wrong colour.
      {"4k3/8/8/8/3PP3/8/8/4K3 b - - 0 1", "e2e4", 0},
      // Black double push to a5 with a white pawn on b5; and one on h4 (other rank).
      {"4k3/8/8/pP6/8/8/8/4K3 w - - 0 1", "a7a5", 1},
      {"4k3/8/8/p7/7P/8/8/4K3 w - - 0 1", "a7a5", 0},
      // A single step or a non-pawn move never gives a key.
      {"4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", "e3e4", 0},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    EXPECT_EQ(has_en_passant_key(p.board, p.side, push(c.lm)), c.expected) << c.fen << " " << c.lm;
  }
  Position p = from_fen("4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1");
  Move rookLike = make_move(sq("e2"), sq("e4"), sq("e4"), ROOK, ROOK, EMPTY);
  EXPECT_EQ(has_en_passant_key(p.board, p.side, rookLike), 0);
  // The key is that of the pushed pawn's file.
  EXPECT_EQ(compute_hash(p.board, BLACK, push("e2e4")) ^ compute_hash(p.board, BLACK, NO_MOVE),
            Random64[RANDOM_EN_PASSANT + 4]);
}

} // namespace
