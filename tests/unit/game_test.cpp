// The game value: moves that are recorded and moves that are not, and the
// two readings of a position (as set up, and checked).
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "board/hash.h"
#include "board/movetext.h"
#include "game/game.h"
#include "tests/unit/board_test_util.h"

namespace {

using board_test::START_FEN;

// Keys of the example games of the Polyglot book format.
constexpr HashKey START_KEY = 0x463b96181691fc9cULL;
constexpr HashKey AFTER_E4 = 0x823c9b50fd114196ULL;
constexpr HashKey AFTER_E4_D5 = 0x0756b94461c50fb0ULL;
constexpr HashKey AFTER_E4_D5_E5 = 0x662fafb965db29d4ULL;
constexpr HashKey AFTER_E4_D5_E5_F5 = 0x22a48b5a8e47ff78ULL;

class GameTest : public ::testing::Test {
protected:
  void SetUp() override {
    board_test::init_once();
    game = std::make_unique<Game>();
    game->reset();
  }
  Move move(const char* text) { return parse_move(text, game->pos); }
  std::unique_ptr<Game> game;
};

TEST_F(GameTest, PlayRecordsThePositionItLeavesAndMakesTheMove) {
  game->set_fen(START_FEN);
  const struct {
    const char* move;
    HashKey key;
  } steps[] = {{"e2e4", AFTER_E4},
               {"d7d5", AFTER_E4_D5},
               {"e4e5", AFTER_E4_D5_E5},
               {"f7f5", AFTER_E4_D5_E5_F5}};
  HashKey left = START_KEY;
  for (int i = 0; i < 4; ++i) {
    // A stale entry at the ply about to be left: play writes it anew.
    game->history[i] = 0x5555;
    const Move m = move(steps[i].move);
    game->play(m);
    EXPECT_EQ(game->history[i], left) << steps[i].move;
    EXPECT_EQ(game->ply, i + 1);
    EXPECT_EQ(game->pos.side, i % 2 == 0 ? BLACK : WHITE);
    EXPECT_EQ(game->pos.lastMove, m);
    EXPECT_EQ(game->pos.board.hash, steps[i].key) << steps[i].move;
    EXPECT_EQ(game->history[i + 1], 0u) << "nothing recorded ahead";
    left = steps[i].key;
  }
  // record_key computes the key of the position as it stands, with the
  // en-passant part that f7f5 gives (e5xf6 is possible).
  game->record_key();
  EXPECT_EQ(game->history[4], AFTER_E4_D5_E5_F5);
}

TEST_F(GameTest, MakeRecordsNothing) {
  game->set_fen(START_FEN);
  memset(game->history, 0x77, sizeof game->history);
  Game before = *game;
  const Move e2e4 = move("e2e4");
  game->make(e2e4);
  EXPECT_EQ(memcmp(game->history, before.history, sizeof before.history), 0);
  EXPECT_EQ(game->ply, 1);
  EXPECT_EQ(game->pos.side, BLACK);
  EXPECT_EQ(game->pos.lastMove, e2e4);
  EXPECT_EQ(game->pos.board.hash, AFTER_E4);

  // record writes the given key at the current ply only, and nothing past
  // the end of the history.
  game->record(0x1234);
  EXPECT_EQ(game->history[1], 0x1234u);
  EXPECT_EQ(game->history[0], before.history[0]);
  before = *game;
  for (int ply : {GAME_HISTORY_SIZE, GAME_HISTORY_SIZE + 5, -1}) {
    game->ply = ply;
    game->record(0x9999);
    EXPECT_EQ(memcmp(game->history, before.history, sizeof before.history), 0) << ply;
  }
}

TEST_F(GameTest, SetFenStartsAGameOnThePosition) {
  game->set_fen(START_FEN);
  game->play(move("e2e4"));
  game->play(move("e7e5"));
  memset(game->history + 2, 0x66, sizeof(HashKey) * 40);
  game->set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(game->ply, 0);
  EXPECT_EQ(game->pos.lastMove, NO_MOVE);
  EXPECT_EQ(game->pos.side, BLACK);
  EXPECT_EQ(game->pos.board.hash, AFTER_E4);
  EXPECT_EQ(game->history[0], AFTER_E4);
  for (int p = 1; p < GAME_HISTORY_SIZE; ++p) ASSERT_EQ(game->history[p], 0u) << p;
}

TEST_F(GameTest, CheckedFenRefusesAndKeepsTheGame) {
  game->set_fen(START_FEN);
  game->play(move("g1f3"));
  const Game before = *game;
  for (const char* bad : {"", "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBN w KQkq - 0 1",
                          "8/8/8/8/8/8/8/8 w - - 0 1", "4k3/8/8/8/8/8/8/4K3 x - - 0 1",
                          "4k3/8/8/8/8/8/8/4QK2 w - - 0 1" /* black in check, white to move */}) {
    const char* why = nullptr;
    EXPECT_EQ(game->set_checked_fen(bad, &why), 0) << bad;
    ASSERT_NE(why, nullptr) << bad;
    EXPECT_GT(strlen(why), 0u) << bad;
    EXPECT_EQ(memcmp(game.get(), &before, sizeof before), 0) << bad;
  }
}

TEST_F(GameTest, CheckedFenKeepsTheEnPassantStepAsTheLastMove) {
  const struct {
    const char* fen;
    Move last;
    HashKey key;
  } cases[] = {
      // f7f5 just played, e5xf6 possible: the key has the en-passant part.
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
       make_move(53, 37, 37, PAWN, PAWN, EMPTY, 15), AFTER_E4_D5_E5_F5},
      // e2e4 just played, no black pawn beside: the step without a key part.
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
       make_move(12, 28, 28, PAWN, PAWN, EMPTY, 15), AFTER_E4},
      // No pawn passed e6: the square is dropped.
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq e6 0 1", NO_MOVE, START_KEY},
  };
  for (const auto& c : cases) {
    game->reset();
    const char* why = nullptr;
    ASSERT_EQ(game->set_checked_fen(c.fen, &why), 1) << c.fen << ": " << why;
    EXPECT_EQ(game->pos.lastMove.bits, c.last.bits) << c.fen;
    EXPECT_EQ(game->ply, 0);
    EXPECT_EQ(game->pos.board.hash, c.key) << c.fen;
    EXPECT_EQ(game->pos.board.hash,
              compute_hash(game->pos.board, game->pos.side, game->pos.lastMove))
        << c.fen;
    EXPECT_EQ(game->history[0], c.key) << c.fen;
  }
  // The game goes on from the step: d7d5 after 1.e4 gives the documented key.
  game->reset();
  const char* why = nullptr;
  ASSERT_EQ(game->set_checked_fen(cases[1].fen, &why), 1);
  game->play(move("d7d5"));
  EXPECT_EQ(game->pos.board.hash, AFTER_E4_D5);
  EXPECT_EQ(game->history[0], AFTER_E4);
}

} // namespace
