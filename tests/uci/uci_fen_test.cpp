// Which FENs the engine plays from, and what it keeps of them.
#include <gtest/gtest.h>

#include <string>

#include "board/attacks.h"
#include "game/game.h"

namespace {

// The check test reads the attack tables.
class UciFen : public testing::Test {
protected:
  static void SetUpTestSuite() { build_board_tables(); }
};

TEST_F(UciFen, RefusesPositionsItCannotPlay) {
  const char* const Bad[] = {
      "",
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR",              // no side to move
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq - 0 1", // side x
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP w KQkq - 0 1",          // seven ranks
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR/8 w - - 0 1",  // nine ranks
      "rnbqkbnr/ppppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",   // nine files
      "rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",     // seven files
      "rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w - - 0 1",    // digit 9
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQXBNR w - - 0 1",    // no such piece
      "8/8/8/8/8/8/8/8 w - - 0 1",                                // no kings
      "k7/8/8/8/8/8/8/K6K w - - 0 1",                             // two white kings
      "k6P/8/8/8/8/8/8/K7 w - - 0 1",                             // pawn on rank 8
      "k7/8/8/8/8/8/8/K6p b - - 0 1",                             // pawn on rank 1
      "k7/8/8/8/8/8/8/R6K w - - 0 1",                             // black, not to move, in check
      "QQQQQQQQ/QQQQQQQQ/8/8/8/8/8/K6k w - - 0 1",                // more than a game can give
      "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQxq - 0 1", // castling letter x
  };
  for (const char* fen : Bad) {
    char normal[256];
    const char* why = nullptr;
    EXPECT_EQ(check_fen(fen, normal, sizeof normal, &why), 0) << fen;
    EXPECT_NE(why, nullptr) << fen;
  }
}

TEST_F(UciFen, KeepsOnlyWhatThePositionAllows) {
  const struct {
    const char* fen;
    const char* normal;
  } Cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
       "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"},
      // Only the side to move and the placement: the rest counts as "-".
      {"4k3/8/8/8/8/8/8/4K3 b", "4k3/8/8/8/8/8/8/4K3 b - - 0 1"},
      // Rights without their rook (h1 empty) or king (e8 empty) are dropped.
      {"r6k/8/8/8/8/8/8/R3K3 w KQkq - 0 1", "r6k/8/8/8/8/8/8/R3K3 w Q - 0 1"},
      // An en-passant square behind a pawn that just stepped two is kept ...
      {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3",
       "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 1"},
      // ... one with no such pawn, or on the wrong rank, is not.
      {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 3",
       "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"},
      {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d3 0 3",
       "rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1"},
      // The half-move clock is kept (the fifty-move rule's count); what is
      // no count of plies is 0, and a huge one stops at 9999.
      {"4k3/8/8/8/8/8/8/4K2R w K - 37 80", "4k3/8/8/8/8/8/8/4K2R w K - 37 1"},
      {"4k3/8/8/8/8/8/8/4K2R w K - x 80", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
      {"4k3/8/8/8/8/8/8/4K2R w K - -5 80", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
      {"4k3/8/8/8/8/8/8/4K2R w K - 12x 80", "4k3/8/8/8/8/8/8/4K2R w K - 0 1"},
      {"4k3/8/8/8/8/8/8/4K2R w K - 123456789012 80", "4k3/8/8/8/8/8/8/4K2R w K - 9999 1"},
  };
  for (const auto& c : Cases) {
    char normal[256];
    const char* why = "";
    ASSERT_EQ(check_fen(c.fen, normal, sizeof normal, &why), 1) << c.fen << ": " << why;
    EXPECT_STREQ(normal, c.normal);
  }
}

} // namespace
