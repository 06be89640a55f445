// Which FENs the engine plays from, and what it keeps of them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/hash.h"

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
    Position pos{};
    const char* why = read_fen(fen, pos, FenRules::Strict);
    EXPECT_NE(why, nullptr) << fen;
  }
}

TEST_F(UciFen, KeepsOnlyWhatThePositionAllows) {
  const uint64_t All = CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ;
  const struct {
    const char* fen;
    uint64_t castle;
    const char* passed; // the square the last move's double step passed, or ""
    int halfmoves;
  } Cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", All, "", 0},
      // Only the side to move and the placement: the rest counts as "-".
      {"4k3/8/8/8/8/8/8/4K3 b", 0, "", 0},
      // Rights without their rook (h1 empty) or king (e8 empty) are dropped.
      {"r6k/8/8/8/8/8/8/R3K3 w KQkq - 0 1", CASTLE_WQ, "", 0},
      // An en-passant square behind a pawn that just stepped two is kept ...
      {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 3", All, "d6", 0},
      {"4k3/8/8/8/3p4/8/4P3/4K3 b - e3 0 1", 0, "", 0}, // the e2 pawn never left
      {"4k3/8/8/8/3pP3/8/8/4K3 b - e3 0 1", 0, "e3", 0},
      // ... one with no such pawn, or on the wrong rank, is not.
      {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq e6 0 3", All, "", 0},
      {"rnbqkbnr/1pp1pppp/p7/3pP3/8/8/PPPP1PPP/RNBQKBNR w KQkq d3 0 3", All, "", 0},
      // The half-move clock is kept (the fifty-move rule's count); what is
      // no count of plies is 0, and a huge one stops at 9999.
      {"4k3/8/8/8/8/8/8/4K2R w K - 37 80", CASTLE_WK, "", 37},
      {"4k3/8/8/8/8/8/8/4K2R w K - x 80", CASTLE_WK, "", 0},
      {"4k3/8/8/8/8/8/8/4K2R w K - -5 80", CASTLE_WK, "", 0},
      {"4k3/8/8/8/8/8/8/4K2R w K - 12x 80", CASTLE_WK, "", 0},
      {"4k3/8/8/8/8/8/8/4K2R w K - 123456789012 80", CASTLE_WK, "", 9999},
  };
  for (const auto& c : Cases) {
    Position pos{};
    int halfmoves = -1;
    const char* why = read_fen(c.fen, pos, FenRules::Strict, &halfmoves);
    ASSERT_EQ(why, nullptr) << c.fen << ": " << why;
    EXPECT_EQ(pos.board.castle, c.castle) << c.fen;
    EXPECT_EQ(halfmoves, c.halfmoves) << c.fen;
    std::string passed;
    if (pos.lastMove != NO_MOVE) {
      const int over = (move_from(pos.lastMove) + move_to(pos.lastMove)) / 2;
      passed = {char('a' + over % 8), char('1' + over / 8)};
      EXPECT_EQ(move_piece(pos.lastMove), PAWN) << c.fen;
    }
    EXPECT_EQ(passed, c.passed) << c.fen;
    // The key is that of the position with its last move.
    EXPECT_EQ(pos.board.hash, compute_hash(pos)) << c.fen;
  }
}

// The same placement read both ways: the lenient reading only keys the
// en-passant square, the strict one makes it the last move; both keep the
// same board.
TEST_F(UciFen, StrictAndLenientAgreeOnAPlayablePosition) {
  const char* fen = "rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3";
  Position strict{}, lenient{};
  ASSERT_EQ(read_fen(fen, strict, FenRules::Strict), nullptr);
  read_fen(fen, lenient);
  EXPECT_EQ(memcmp(&strict.board, &lenient.board, sizeof strict.board), 0);
  EXPECT_EQ(memcmp(strict.map, lenient.map, sizeof strict.map), 0);
  EXPECT_EQ(lenient.lastMove, NO_MOVE);
  EXPECT_EQ(move_from(strict.lastMove), 53); // f7
  EXPECT_EQ(move_to(strict.lastMove), 37);   // f5
}

TEST_F(UciFen, ARefusedFenLeavesThePositionAsItWas) {
  Position pos{};
  read_fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1", pos);
  const Position before = pos;
  EXPECT_NE(read_fen("4k3/8/8/8/8/8/8/4K2R w KX - 0 1", pos, FenRules::Strict), nullptr);
  EXPECT_NE(read_fen("4k3/8/8/8/8/8/8/4K2R w B - 0 1", pos, FenRules::StrictChess960), nullptr);
  EXPECT_EQ(memcmp(&pos, &before, sizeof pos), 0);
}

} // namespace
