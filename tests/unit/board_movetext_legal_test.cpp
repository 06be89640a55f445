// Move text checked against the legal moves, and the bare FEN reader.
#include <gtest/gtest.h>

#include <string>

#include "board/fen.h"
#include "board/movetext.h"
#include "game/game.h"
#include "tests/unit/board_test_util.h"

namespace {

using board_test::from_fen;

TEST(BoardLegalMoveText, OnlyLegalMovesAreFound) {
  const struct {
    const char* fen;
    const char* text;
    bool legal;
  } cases[] = {
      {board_test::START_FEN, "e2e4", true},
      {board_test::START_FEN, "g1f3", true},
      {board_test::START_FEN, "e2e5", false}, // three squares
      {board_test::START_FEN, "e7e5", false}, // the opponent's pawn
      {board_test::START_FEN, "e1e2", false}, // onto an own piece
      {board_test::START_FEN, "a3a4", false}, // from an empty square
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1g1", true},
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w Qkq - 0 1", "e1g1", false}, // right gone
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1", "e8c8", true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", false}, // h1 under the h8 rook
      {"4k3/4r3/8/8/8/8/4B3/4K3 w - - 0 1", "e2d3", false},    // pinned bishop
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d1", false},      // into check
      {"4k3/8/8/8/8/8/3r4/4K3 w - - 0 1", "e1d2", true},       // taking the checker
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8q", true},
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e7e8", false}, // a promotion needs its letter
      {"k7/4P3/8/8/8/8/8/4K3 w - - 0 1", "e2e4q", false},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "", false},
      {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", "e1", false},
  };
  for (const auto& c : cases) {
    Position p = from_fen(c.fen);
    const Position before = p;
    const Move m = legal_move_from_text(p, c.text);
    EXPECT_EQ(m != NO_MOVE, c.legal) << c.fen << " " << c.text;
    if (c.legal) { EXPECT_EQ(m, board_test::text_move(p, c.text)) << c.fen << " " << c.text; }
    EXPECT_TRUE(board_test::same_position(p, before)) << c.fen << " " << c.text;
  }
}

// A GUI's castling the rules allow is found on request even where the
// generator leaves it out (the rook's path attacked); what the
// rules forbid stays no move either way.
TEST(BoardLegalMoveText, CastlingByTheRulesOnRequest) {
  const struct {
    const char* fen;
    const char* text;
    bool generated, byTheRules;
  } cases[] = {
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false, true}, // b1 attacked
      {"r3k3/8/8/8/8/8/8/1R2K3 b q - 0 1", "e8c8", false, true}, // b8 attacked
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1q", false, false},
      {"1r2k3/8/8/8/8/8/8/R3K3 w - - 0 1", "e1c1", false, false}, // no right
      {"3rk3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false, false},  // through d1
      {"2r1k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1c1", false, false}, // into c1
      {"1r2k3/8/8/8/8/8/8/R3K3 w Q - 0 1", "e1d1", true, true},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1g1", false, true}, // h1 attacked
      {"r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1", "e1g1", true, true},
  };
  for (const auto& c : cases) {
    Position p = from_fen(c.fen);
    const Position before = p;
    EXPECT_EQ(legal_move_from_text(p, c.text) != NO_MOVE, c.generated) << c.fen << " " << c.text;
    const Move m = legal_move_from_text(p, c.text, TextCastling::ByTheRules);
    EXPECT_EQ(m != NO_MOVE, c.byTheRules) << c.fen << " " << c.text;
    if (m != NO_MOVE) {
      char text[8];
      EXPECT_STREQ(move_text(m, text), c.text) << c.fen;
      EXPECT_EQ(move_piece(m), KING) << c.fen << " " << c.text;
    }
    EXPECT_TRUE(board_test::same_position(p, before)) << c.fen << " " << c.text;
  }
}

TEST(BoardLegalMoveText, UnderPromotionIsMadeAsGiven) {
  Position p = from_fen("k7/4P3/8/8/8/8/8/4K3 w - - 0 1");
  for (const char* text : {"e7e8n", "e7e8b", "e7e8r"}) {
    const Move m = legal_move_from_text(p, text);
    EXPECT_EQ(m, board_test::text_move(p, text)) << text;
  }
  // Where the queen's promotion is illegal, so is every other.
  Position blocked = from_fen("k3r3/4P3/8/8/8/8/8/4K3 w - - 0 1");
  EXPECT_EQ(legal_move_from_text(blocked, "e7e8n"), NO_MOVE);
}

// The bare reader is the game's reading of a position (the xboard reading):
// a missing side field keeps the game's side.
TEST(BoardFen, BareFenReadsAsTheGameReadsIt) {
  for (const char* fen : {board_test::START_FEN, "r3k2r/8/8/8/8/8/8/R3K2R b Kq - 3 9",
                          "4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", "8/8/8/8/8/8/8/8", "", "4k3/8/8/8 b",
                          "rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3"}) {
    Position bare{};
    bare.side = BLACK; // a missing side field keeps the side
    read_fen(fen, bare);
    Game game;
    game.reset();
    game.pos.side = BLACK;
    game.set_fen(fen);
    Position read{};
    read.board = game.pos.board;
    memcpy(read.map, game.pos.map, sizeof read.map);
    EXPECT_TRUE(board_test::same_position(bare, read)) << fen;
    EXPECT_EQ(bare.side, game.pos.side) << fen;
  }
  Position p{};
  p.side = BLACK;
  read_fen(board_test::START_FEN, p);
  EXPECT_EQ(p.side, WHITE);
  EXPECT_EQ(p.board.castle, uint64_t(CASTLE_WK | CASTLE_WQ | CASTLE_BK | CASTLE_BQ));
  EXPECT_EQ(p.map[4], uint64_t(KING));
}

} // namespace
