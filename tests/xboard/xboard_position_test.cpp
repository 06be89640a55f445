// Position text: the FEN of a "setboard" line into the game's Board,
// PieceMap and side; the board diagram.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "board/hash.h"
#include "xboard/position.h"
#include "xboard_test_util.h"

using xboard_test::bit;

namespace {

struct Set {
  Board board;
  PieceMap map;
  int side = WHITE;
};

// One session for the readings of this file, reset before each.
XboardSession& session() {
  static const std::unique_ptr<XboardSession> s = std::make_unique<XboardSession>();
  return *s;
}

// The position a "setboard <fen>" line sets, with `side_before` to move
// before it.
Set read(const std::string& fen, int side_before = WHITE) {
  XboardSession& s = session();
  s.reset();
  s.game.pos.side = side_before;
  xboard_test::output_of([&] { command_setboard(s, ("setboard " + fen).c_str()); });
  Set r;
  r.board = s.game.pos.board;
  memcpy(r.map, s.game.pos.map, sizeof r.map);
  r.side = s.game.pos.side;
  return r;
}

// Every square is either EMPTY in the map and in no word, or holds its kind
// in exactly one colour word and in its own kind word only.
void expect_consistent(const Set& s) {
  for (int sq = 0; sq < 64; ++sq) {
    uint64_t kind = s.map[sq];
    int colours = ((s.board.bb[WHITE] & bit(sq)) != 0) + ((s.board.bb[BLACK] & bit(sq)) != 0);
    if (kind == uint64_t(EMPTY)) {
      EXPECT_EQ(colours, 0) << "square " << sq;
      for (int k = PAWN; k <= EMPTY; ++k) EXPECT_EQ(s.board.bb[k] & bit(sq), 0u) << sq;
    } else {
      ASSERT_GE(kind, uint64_t(PAWN)) << sq;
      ASSERT_LE(kind, uint64_t(KING)) << sq;
      EXPECT_EQ(colours, 1) << "square " << sq;
      for (int k = PAWN; k <= EMPTY; ++k)
        EXPECT_EQ((s.board.bb[k] & bit(sq)) != 0, k == int(kind)) << sq;
    }
  }
}

TEST(DriverPosition, PolyglotExampleKeys) {
  // The example positions and keys of the Polyglot book format document.
  const struct {
    const char* fen;
    uint64_t key;
  } cases[] = {
      {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0x463b96181691fc9cULL},
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 0x823c9b50fd114196ULL},
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq d6 0 2", 0x0756b94461c50fb0ULL},
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", 0x662fafb965db29d4ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3", 0x22a48b5a8e47ff78ULL},
      {"rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR b kq - 0 3", 0x652a607ca3f242c1ULL},
      {"rnbq1bnr/ppp1pkpp/8/3pPp2/8/8/PPPPKPPP/RNBQ1BNR w - - 0 4", 0x00fdd303c946bdd9ULL},
      {"rnbqkbnr/p1pppppp/8/8/PpP4P/8/1P1PPPP1/RNBQKBNR b KQkq c3 0 3", 0x3c8123ea7b067637ULL},
      {"rnbqkbnr/p1pppppp/8/8/P6P/R1p5/1P1PPPP1/1NBQKBNR b Kkq - 0 4", 0x5c3f9b829b279560ULL},
  };
  for (const auto& c : cases) {
    Set s = read(c.fen);
    EXPECT_EQ(s.board.hash, c.key) << c.fen;
    expect_consistent(s);
  }
}

TEST(DriverPosition, CastlingLettersWhereverTheyStand) {
  const struct {
    const char* field;
    uint64_t rights;
  } cases[] = {
      {"KQkq", 15},
      {"kq", CASTLE_BK | CASTLE_BQ},
      {"Kkq", CASTLE_WK | CASTLE_BK | CASTLE_BQ},
      {"Qk", CASTLE_WQ | CASTLE_BK},
      {"-", 0},
      {"----", 0},
      {"KQ--", CASTLE_WK | CASTLE_WQ},
      {"q", CASTLE_BQ},
      {"xKz", CASTLE_WK},
  };
  for (const auto& c : cases) {
    Set s = read(std::string("r3k2r/8/8/8/8/8/8/R3K2R w ") + c.field + " - 0 1");
    EXPECT_EQ(s.board.castle, c.rights) << c.field;
  }
}

TEST(DriverPosition, EnPassantKeyOnlyWithAPawnBesideTheDoublePush) {
  const struct {
    const char* fen;
    int file; // file whose en-passant key the position carries, or -1
  } cases[] = {
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6 0 1", 3},  // white pawn on e5
      {"4k3/8/8/2P5/8/8/8/4K3 w - d6 0 1", 3},  // white pawn on c5
      {"4k3/8/8/8/4P3/8/8/4K3 w - d6 0 1", -1}, // pawn on e4, not beside d5
      {"4k3/8/8/1P6/8/8/8/4K3 w - a6 0 1", 0},  // b5
      {"4k3/8/8/8/7P/8/8/4K3 w - a6 0 1", -1},  // h4 is a6 - 9 but off the rank
      // Squares no double step passes give no key, a pawn on the far edge
      // of the board beside the square's neighbour notwithstanding.
      {"4k3/8/8/P7/8/8/8/4K3 w - h5 0 1", -1},
      {"4k3/8/8/7P/8/8/8/4K3 w - a7 0 1", -1},
      {"4k3/8/8/8/7p/8/8/4K3 b - a4 0 1", -1},
      {"4k3/8/8/8/3p4/8/8/4K3 b - e3 0 1", 4},  // black pawn on d4
      {"4k3/8/8/8/5p2/8/8/4K3 b - e3 0 1", 4},  // f4
      {"4k3/8/8/8/5P2/8/8/4K3 b - e3 0 1", -1}, // the f4 pawn is white
      {"4k3/8/8/8/5p2/8/8/4K3 w - e3 0 1", -1}, // white to move: looks for white pawns
      {"4k3/8/8/4n3/8/8/8/4K3 w - d6 0 1", -1}, // a knight on e5 is no pawn
      // Not square names: no key, whatever stands beside.
      {"4k3/8/8/4P3/8/8/8/4K3 w - d6x 0 1", -1},
      {"4k3/8/8/4P3/8/8/8/4K3 w - i6 0 1", -1},
      {"4k3/8/8/4P3/8/8/8/4K3 w - d9 0 1", -1},
      {"4k3/8/8/4P3/8/8/8/4K3 w - D6 0 1", -1},
  };
  for (const auto& c : cases) {
    Set s = read(c.fen);
    HashKey plain = compute_hash(s.board, s.side, NO_MOVE);
    HashKey expected = c.file < 0 ? plain : plain ^ Random64[RANDOM_EN_PASSANT + c.file];
    EXPECT_EQ(s.board.hash, expected) << c.fen;
  }
}

TEST(DriverPosition, SideFieldAndMoveCounters) {
  EXPECT_EQ(read("8/8/8/8/8/8/8/K6k W - - 0 1", BLACK).side, WHITE);
  EXPECT_EQ(read("8/8/8/8/8/8/8/K6k B - - 0 1", WHITE).side, BLACK);
  EXPECT_EQ(read("8/8/8/8/8/8/8/K6k b - - 0 1", WHITE).side, BLACK);
  // Another letter, or no side field at all, keeps the side as it was.
  EXPECT_EQ(read("8/8/8/8/8/8/8/K6k x - - 0 1", BLACK).side, BLACK);
  EXPECT_EQ(read("8/8/8/8/8/8/8/K6k", BLACK).side, BLACK);
  EXPECT_EQ(read("8/8/8/8/8/8/8/K6k", WHITE).side, WHITE);

  HashKey key = read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1").board.hash;
  EXPECT_EQ(read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 57 200").board.hash, key);
  EXPECT_EQ(read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq -").board.hash, key);
  EXPECT_EQ(read("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - x y").board.hash, key);
}

TEST(DriverPosition, BadPlacementNeverLeavesTheBoard) {
  // A ninth piece on a rank is dropped, not carried to the next rank.
  Set s = read("ppppppppp/8/8/8/8/8/8/4K3 w - - 0 1");
  expect_consistent(s);
  EXPECT_EQ(s.board.bb[BLACK], 0xFF00000000000000ULL);
  // Pieces below rank 1 are dropped.
  s = read("4k3/8/8/8/8/8/8/7/QQQ w - - 0 1");
  expect_consistent(s);
  EXPECT_EQ(s.board.bb[WHITE], 0u);
  EXPECT_EQ(s.board.bb[BLACK], bit(60));
  // Digits that run far past file h, unknown characters, a '9' (not a skip).
  s = read("88888888r/9q/x#Z3k/ w - - 0 1");
  expect_consistent(s);
  EXPECT_EQ(s.map[48], uint64_t(QUEEN)); // the '9' skips nothing
  EXPECT_EQ(s.map[43], uint64_t(KING));
  EXPECT_EQ(s.board.bb[BLACK], bit(48) | bit(43));
  // A placement that ends early: what it names, and nothing else.
  s = read("8/2k5 b - - 0 1");
  expect_consistent(s);
  EXPECT_EQ(s.board.bb[BLACK], bit(50));
  EXPECT_EQ(s.side, BLACK);
  // Far more ranks than eight, in a field longer than the buffer.
  s = read(std::string(300, '/') + "K w - - 0 1");
  expect_consistent(s);
  EXPECT_EQ(s.board.bb[WHITE] | s.board.bb[BLACK], 0u);
}

TEST(DriverPosition, OverlongFieldsAreReadInBounds) {
  // A castling field longer than 15 characters: the first 15 are the field,
  // the rest is read as the en-passant field, which names no square.
  Set s = read("4k3/8/8/4P3/8/8/8/4K3 w KQkq-----------Qd6 d6 0 1");
  expect_consistent(s);
  EXPECT_EQ(s.board.castle, 15u);
  EXPECT_EQ(s.board.hash, compute_hash(s.board, WHITE, NO_MOVE));
  // An en-passant field longer than 14 characters.
  s = read("4k3/8/8/4P3/8/8/8/4K3 w - d6" + std::string(200, '6') + " 0 1");
  EXPECT_EQ(s.board.hash, compute_hash(s.board, WHITE, NO_MOVE));
  // Nothing after the command word: an empty board, every square EMPTY.
  XboardSession& g = session();
  g.reset();
  g.game.pos.side = BLACK;
  memset(&g.game.pos.board, 0xFF, sizeof g.game.pos.board);
  for (auto& k : g.game.pos.map) k = KING;
  xboard_test::output_of([&] { command_setboard(g, "setboard"); });
  Set e;
  e.board = g.game.pos.board;
  memcpy(e.map, g.game.pos.map, sizeof e.map);
  e.side = g.game.pos.side;
  expect_consistent(e);
  EXPECT_EQ(e.side, BLACK);
  EXPECT_EQ(e.board.castle, 0u);
  // A line that does not begin with the word reads the same way.
  EXPECT_STREQ(setboard_fen("position 4k3/8/8/8/8/8/8/4K3 w - - 0 1"), "");
  EXPECT_STREQ(setboard_fen("setboard 8/8 b"), " 8/8 b");
}

TEST(DriverPosition, DiagramOfTheStartPosition) {
  Set s = read("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  EXPECT_EQ(xboard_test::output_of([&] { print_board(s.board, s.map); }), "###ABCDEFGH###\n"
                                                                          "#8 rnbqkbnr\n"
                                                                          "#7 pppppppp\n"
                                                                          "#6 --------\n"
                                                                          "#5 --------\n"
                                                                          "#4 --------\n"
                                                                          "#3 --------\n"
                                                                          "#2 PPPPPPPP\n"
                                                                          "#1 RNBQKBNR\n");
}

TEST(DriverPosition, SetboardStartsTheGameOnThePosition) {
  xboard_test::Driver d;
  d.s.game.ply = 7;
  d.s.game.history[7] = 0x5555;
  d.s.game.pos.lastMove = make_move(12, 28, 28, PAWN, PAWN, EMPTY);
  d.s.game.pos.side = WHITE;
  std::string out = xboard_test::output_of([&] {
    command_setboard(d.s, "setboard 1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1\n");
  });
  EXPECT_EQ(out, "###ABCDEFGH###\n"
                 "#8 -k-r----\n"
                 "#7 pp-b-R--\n"
                 "#6 ---q--pp\n"
                 "#5 ----p---\n"
                 "#4 --B-----\n"
                 "#3 ----Q---\n"
                 "#2 PPP--B--\n"
                 "#1 --K-----\n");
  const Game& game = d.s.game;
  EXPECT_EQ(game.pos.side, BLACK);
  EXPECT_EQ(game.pos.board.castle, 0u);
  EXPECT_EQ(game.pos.board.hash, compute_hash(game.pos.board, BLACK, NO_MOVE));
  // A game from the position: ply 0, no last move, its key the history's
  // first entry and nothing after it.
  EXPECT_EQ(game.ply, 0);
  EXPECT_EQ(game.pos.lastMove, NO_MOVE);
  EXPECT_EQ(game.history[0], game.pos.board.hash);
  EXPECT_EQ(game.history[7], 0u);
}

TEST(DriverPosition, DiagramLettersNeedAColourBit) {
  Set s = read("8/8/8/8/8/8/8/8 w - - 0 1");
  // A map entry without a colour bit, and a colour bit over an EMPTY entry,
  // both print as empty squares.
  s.map[0] = ROOK;
  s.board.bb[BLACK] |= bit(7);
  s.board.bb[WHITE] |= bit(63);
  s.map[63] = KNIGHT;
  std::string out = xboard_test::output_of([&] { print_board(s.board, s.map); });
  EXPECT_NE(out.find("#8 -------N\n"), std::string::npos) << out;
  EXPECT_NE(out.find("#1 --------\n"), std::string::npos) << out;
}

} // namespace
