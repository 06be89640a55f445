// Inputs the fuzzers found that once broke the engine, each cut down to the
// few commands that show the fault, and a replay of the fuzzers' seed corpus
// through the same sessions the fuzzers run, so that every build (the 32-bit
// one and the gcc sanitizer build, which are not fuzzed) sees those inputs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "tests/core_hooks.h"
#include "tests/fuzz/book_session.h"
#include "tests/fuzz/corpus_files.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/xboard_session.h"
#include "tests/scratch_dir.h"
#include "tests/xboard/xboard_test_util.h"

namespace {

using xboard_test::Driver;

// A pawn "step" away from its own en-passant rank onto the board's edge: the
// square behind the landing square, where an en-passant victim would stand,
// lies off the board. Such text is an ordinary move to an empty square
// (capture square = landing square), not a read outside the piece map.
TEST(FuzzRegression, PawnTextLandingOnTheEdgeBehindItsOwnEnPassantRank) {
  struct Case {
    const char* setboard;
    int side;
    const char* text;
    int from, to;
  };
  const Case cases[] = {
      {"setboard 4k3/8/8/8/4p3/8/8/4K3 b - - 0 1", BLACK, "e4c8", 28, 58},
      {"setboard 4k3/8/8/8/4p3/8/8/4K3 b - - 0 1", BLACK, "e4h8", 28, 63},
      {"setboard 4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", WHITE, "e5c1", 36, 2},
      {"setboard 4k3/8/8/4P3/8/8/8/4K3 w - - 0 1", WHITE, "e5a1", 36, 0},
  };
  Driver d;
  d.s.engine.set_hash(1);
  for (const Case& c : cases) {
    d.s.reset();
    d.s.memoryMb = 1;
    d.quiet(c.setboard);
    ASSERT_EQ(d.s.game.pos.side, c.side);
    const Move m = parse_move(c.text, d.s.game.pos);
    EXPECT_EQ(move_from(m), c.from) << c.text;
    EXPECT_EQ(move_to(m), c.to) << c.text;
    EXPECT_EQ(move_capsq(m), c.to) << c.text;
    EXPECT_EQ(move_piece(m), PAWN) << c.text;
    EXPECT_EQ(move_newpiece(m), PAWN) << c.text;
    EXPECT_EQ(move_captured(m), EMPTY) << c.text;

    // Made as given through the command table, in force mode.
    d.quiet("force\n");
    d.quiet("usermove " + std::string(c.text) + "\n");
    EXPECT_EQ(d.s.game.ply, 1);
    EXPECT_EQ(d.s.game.pos.map[c.to], uint64_t(PAWN)) << c.text;
    EXPECT_EQ(d.s.game.pos.map[c.from], uint64_t(EMPTY)) << c.text;
    EXPECT_TRUE(fuzz::consistent_board(d.s.game.pos.board, d.s.game.pos.map)) << c.text;
  }
}

// A pawn step of two squares in the wrong direction (black e3e5, made as
// given) looks like a double step to the en-passant rule, but the square
// "behind" it, where an en-passant capture would land, is not the square it
// passed over and may hold a piece. A capture landing there, made and taken
// back by the legality test, erased that piece: the search then changed the
// game position. No en-passant capture may land on an occupied square.
TEST(FuzzRegression, EnPassantNeverLandsOnAnOccupiedSquare) {
  fuzz::init_tables_once();
  // White pawns e6 and d5, the black pawn on e5 just arrived from e3.
  Position pos{};
  pos.side = WHITE;
  read_fen("4k3/8/4P3/3Pp3/8/8/8/4K3 w - - 0 1", pos);
  pos.lastMove = make_move(20, 36, 36, PAWN, PAWN, EMPTY); // backwards
  const Position unmoved = pos;
  Move list[MAX_MOVES];
  const int n = genmoves(pos, list);
  EXPECT_EQ(memcmp(&pos.board, &unmoved.board, sizeof pos.board), 0);
  EXPECT_EQ(memcmp(pos.map, unmoved.map, sizeof pos.map), 0);
  for (int k = 0; k < n; ++k) EXPECT_NE(move_capsq(list[k]), 36) << "d5 takes e5 onto e6";
  EXPECT_EQ(gencaptures(pos, list), 0);

  // The same through the command table: the engine's reply leaves the rest
  // of the board alone.
  Driver d;
  d.quiet("memory 1\n");
  d.quiet("setboard 4k3/8/4P3/3P4/8/4p3/8/4K3 b - - 0 1\n");
  d.quiet("force\n");
  d.quiet("usermove e3e5\n");
  fuzz::GameSnapshot before = fuzz::take_snapshot(d.s.game);
  d.quiet("sd 2\n");
  d.quiet("time 30000\n");
  d.s.reporter.statsLogPath = nullptr;
  d.quiet("go\n");
  ASSERT_EQ(d.s.game.ply, 2);
  fuzz::play_on(before, d.s.game.pos.lastMove);
  EXPECT_TRUE(fuzz::is_game_position(before, d.s.game));
}

TEST(FuzzRegression, PawnStepOfTwoRanksOntoTheEdgeLooksNowhereOffTheBoard) {
  // "usermove d3d1" by White (or e6e8 by Black) passes the double-step test of
  // en passant with its destination on the edge: the square behind it lies
  // off the board and must not be looked at (the sanitizer builds see any
  // read outside the tables). No capture comes of it.
  fuzz::init_tables_once();
  const struct {
    const char* fen;
    int mover;
    Move last;
  } cases[] = {
      {"4k3/8/8/8/8/8/8/3PK3 b - - 0 1", WHITE, make_move(19, 3, 3, PAWN, PAWN, EMPTY)},
      {"3pk3/8/8/8/8/8/8/4K3 w - - 0 1", BLACK, make_move(44, 60, 60, PAWN, PAWN, EMPTY)},
      {"2Ppk3/8/8/8/8/8/8/4K3 w - - 0 1", BLACK, make_move(43, 59, 59, PAWN, PAWN, EMPTY)},
  };
  for (const auto& c : cases) {
    Position pos{};
    pos.side = WHITE;
    read_fen(c.fen, pos);
    pos.side = c.mover ^ 1;
    pos.lastMove = c.last;
    Move list[MAX_MOVES];
    const int n = genmoves(pos, list);
    for (int k = 0; k < n; ++k) EXPECT_EQ(move_capsq(list[k]), move_to(list[k])) << c.fen;
    EXPECT_EQ(gencaptures(pos, list), 0) << c.fen;
  }
}

using fuzz::bytes_of;
using fuzz::corpus_files;

// The seed sessions on the fuzzers' session, each in a scratch directory
// (searches append to "orvast.dbg"), with the fuzzers' limits.
class FuzzCorpusReplay : public ::testing::Test {
protected:
  void SetUp() override {
    fuzz::init_tables_once();
    scratch_.enter("orvast_replay");
  }
  void TearDown() override {
    fuzz::session().engine.open_book(nullptr);
    fuzz::session_book().open(nullptr);
    scratch_.leave();
  }
  test_support::ScratchDir scratch_;
};

TEST_F(FuzzCorpusReplay, DriverSeedSessions) {
  const std::vector<std::string> files =
      corpus_files(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/xboard");
  ASSERT_GE(files.size(), 10u);
  Engine& engine = fuzz::session().engine;
  engine.open_book(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/book/replies.bin");
  ASSERT_TRUE(book_is_open(engine.book()));
  for (const std::string& file : files) {
    const std::vector<uint8_t> input = bytes_of(file);
    const char* fault = nullptr;
    testing::internal::CaptureStdout();
    fault = fuzz::run_xboard_session(input.data(), input.size());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fault, nullptr) << file << ": " << (fault ? fault : "");
  }
}

TEST_F(FuzzCorpusReplay, BookSeedFiles) {
  const std::vector<std::string> files = corpus_files(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/book");
  ASSERT_GE(files.size(), 8u);
  for (const std::string& file : files) {
    const std::vector<uint8_t> input = bytes_of(file);
    const char* fault = nullptr;
    testing::internal::CaptureStdout();
    fault = fuzz::run_book_session(input.data(), input.size(), "book.bin");
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(fault, nullptr) << file << ": " << (fault ? fault : "");
  }
}

} // namespace
