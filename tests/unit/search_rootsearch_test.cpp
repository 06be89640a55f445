// Root search: what it returns and prints, the statistics line of the debug
// log, mate and repetition scores seen from the root, and the book.
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "board/check.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

const std::regex kLine(R"((\d+) (-?\d+) (\d+) (\d+) ([a-h][1-8][a-h][1-8][qrbn]?))");
const std::regex kStats(R"(nodes: (\d+) ,moves: (\d+) ,beta-cuts: (\d+) ,alpha-cuts: (\d+), )"
                        R"(TT_MOVE: (\d+) ,TT_BETA: 0 ,TT_ALPHA: 0 , debug I: 0 , debug II: 0 )"
                        R"(,sec: \d+\.\d{6} )");

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

std::string read_file(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class RootSearchTest : public ScratchDirTest {
protected:
  // Runs rootsearch on p at game ply `ply`; returns the move, keeps the output.
  Move run(Position& p, int maxDepth, int ply = 40) {
    fresh_search(p, ply);
    return run_again(p, maxDepth);
  }
  Move run_again(Position& p, int maxDepth) {
    Position before = p;
    testing::internal::CaptureStdout();
    Move m = rootsearch(p.board, p.map, p.side, maxDepth, p.last);
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(same_position(before, p)) << "board not restored";
    return m;
  }
  std::string out;
};

TEST_F(RootSearchTest, NoIterationWithoutTimeOrDepth) {
  Position p = from_fen(board_test::START_FEN);
  Move list[MAX_MOVES];
  genmoves(p.board, p.map, list, WHITE, NO_MOVE);
  for (int limit : {0, -3}) {
    // Depth limit 0 or below: header and log line, nothing searched.
    last_score = 77;
    Move m = run(p, limit);
    EXPECT_EQ(out, "depth score time nodes move\n") << limit;
    EXPECT_EQ(m, list[0]);
    EXPECT_EQ(last_score, -32000);
    EXPECT_EQ(SearchStats.nodes, 0u);
    EXPECT_EQ(SearchStats.moves, 20u); // the root moves
  }
  // Budget 0: the deadline has passed when the first iteration would start.
  time_budget = 0;
  EXPECT_EQ(run(p, 9), list[0]);
  EXPECT_EQ(out, "depth score time nodes move\n");
  EXPECT_EQ(last_score, -32000);
  // A budget below zero as well; a root move in the table is returned instead.
  time_budget = -10;
  fresh_search(p, 40);
  const Move d2d4 = text_move(p, "d2d4");
  tt_store(p.board.hash, with_order(d2d4, 555), 0, TT_LOWER, 1);
  Move m = run_again(p, 9);
  EXPECT_EQ(move_id(m), move_id(d2d4));
  EXPECT_EQ(move_castle(m), 15u);
  EXPECT_EQ(SearchStats.tt_move, 1);
  const std::string log = read_file("orvast.dbg");
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 4);
}

TEST_F(RootSearchTest, TableMoveThatIsNoRootMoveIsNotPlayed) {
  Position p = from_fen(board_test::START_FEN);
  Move list[MAX_MOVES];
  genmoves(p.board, p.map, list, WHITE, NO_MOVE);
  time_budget = 0;
  fresh_search(p, 40);
  // e2e5 fits the board (own pawn, empty square) but is no legal move.
  tt_store(p.board.hash, make_move(12, 36, 36, PAWN, PAWN, EMPTY), 0, TT_EXACT, 1);
  EXPECT_EQ(run_again(p, 9), list[0]);
  EXPECT_EQ(SearchStats.tt_move, 1);
}

TEST_F(RootSearchTest, ThinkingLinesAndStatisticsLine) {
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  Move m = run(p, 4);
  std::vector<std::string> lines = lines_of(out);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "depth score time nodes move");
  int iteration = 0;
  unsigned long lastNodes = 0;
  std::smatch g;
  for (size_t i = 1; i < lines.size(); ++i) {
    ASSERT_TRUE(std::regex_match(lines[i], g, kLine)) << lines[i];
    const int it = std::stoi(g[1]);
    const unsigned long nodes = std::stoul(g[4]);
    EXPECT_GE(nodes, lastNodes);
    lastNodes = nodes;
    // Progress lines carry the iteration under way; iterations come in order.
    EXPECT_TRUE(it == iteration || it == iteration + 1) << lines[i];
    iteration = it;
  }
  EXPECT_EQ(iteration, 4);
  ASSERT_TRUE(std::regex_match(lines.back(), g, kLine));
  EXPECT_EQ(std::stoi(g[2]), last_score);
  EXPECT_EQ(g[5].str(), text_of(m));
  EXPECT_EQ(std::stoul(g[4]), SearchStats.nodes);
  EXPECT_EQ(out.back(), '\n');

  // One statistics line, with the counters of the search.
  std::string log = read_file("orvast.dbg");
  std::vector<std::string> logLines = lines_of(log);
  ASSERT_EQ(logLines.size(), 1u);
  ASSERT_TRUE(std::regex_match(logLines[0], g, kStats)) << logLines[0];
  EXPECT_EQ(std::stoul(g[1]), SearchStats.nodes);
  EXPECT_EQ(std::stoul(g[2]), SearchStats.moves);
  EXPECT_EQ(std::stoi(g[3]), SearchStats.beta_cuts);
  EXPECT_EQ(std::stoi(g[4]), SearchStats.alpha_cuts);
  EXPECT_EQ(std::stoi(g[5]), SearchStats.tt_move);
  EXPECT_EQ(log.back(), '\n');
  EXPECT_GT(SearchStats.beta_cuts, 0);

  // A second search appends a second line.
  run(p, 2);
  EXPECT_EQ(lines_of(read_file("orvast.dbg")).size(), 2u);
}

TEST_F(RootSearchTest, MateScoresCountFromTheStartOfTheGame) {
  // Mate in one (Ra8#) and mate in two (Ra7 and Rb8#, or the other way).
  struct Case {
    const char* fen;
    int depth, matePly;
  } cases[] = {
      {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", 2, 1},
      {"7k/8/8/8/8/8/8/RR4K1 w - - 0 1", 4, 3},
  };
  for (const Case& c : cases) {
    for (int ply : {10, 21}) {
      Position p = from_fen(c.fen);
      Move m = run(p, c.depth, ply);
      EXPECT_EQ(last_score, 30000 - (ply + c.matePly)) << c.fen << " at ply " << ply;
      if (c.matePly == 1) EXPECT_EQ(text_of(m), "a1a8");
    }
  }
}

TEST_F(RootSearchTest, RepetitionIsADrawOnTheThirdOccurrence) {
  // BLACK, a queen down, can play Ke7-e8 into a position seen before. Twice
  // before, that move is a draw and BLACK takes it; once before, it is not.
  Position p = from_fen("8/4k3/8/8/8/8/8/Q6K b - - 0 1");
  const int ply = 10;
  Position x = p;
  const Move ke8 = text_move(p, "e7e8");
  domove(x.board, x.map, ke8, BLACK, 1, NO_MOVE);
  for (int earlier : {1, 2}) {
    fresh_search(p, ply);
    GameHistory[ply - 1] = x.board.hash;
    if (earlier == 2) GameHistory[ply - 5] = x.board.hash;
    Move m = run_again(p, 3);
    if (earlier == 2) {
      EXPECT_EQ(last_score, 0);
      EXPECT_EQ(move_id(m), move_id(ke8));
    } else {
      EXPECT_LT(last_score, -800);
    }
  }
}

TEST_F(RootSearchTest, StalemateAndSingleMoveAndNoMove) {
  // Stalemated or mated side to move: no move, nothing printed, nothing
  // logged, last_score untouched.
  for (const char* fen : {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"}) {
    Position p = from_fen(fen);
    last_score = 123;
    EXPECT_EQ(run(p, 3), NO_MOVE);
    EXPECT_EQ(out, "");
    EXPECT_EQ(last_score, 123);
    struct stat st;
    EXPECT_NE(stat("orvast.dbg", &st), 0);
  }

  // A single legal move (Ka8-b8) is still searched to the depth limit.
  Move list[MAX_MOVES];
  Position one = from_fen("k7/8/1K6/8/8/8/8/2Q5 b - - 0 1");
  ASSERT_EQ(genmoves(one.board, one.map, list, BLACK, NO_MOVE), 1);
  Move m = run(one, 3);
  EXPECT_EQ(m, list[0]);
  std::vector<std::string> lines = lines_of(out);
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].substr(0, 2), std::to_string(i) + " ");

  // WHITE mates with Qc8; Qc7 would stalemate.
  Position s = from_fen("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1");
  m = run(s, 3);
  EXPECT_EQ(text_of(m), "c1c8");
  EXPECT_EQ(last_score, 30000 - 41);
}

TEST_F(RootSearchTest, BookMoveOnlyUpToPly32) {
  // A one-entry book: e2e4 for the start position.
  const unsigned char entry[16] = {0x46, 0x3b, 0x96, 0x18, 0x16, 0x91, 0xfc, 0x9c,
                                   0x03, 0x1c, 0x00, 0x01, 0,    0,    0,    0};
  {
    std::ofstream f("book.bin", std::ios::binary);
    f.write(reinterpret_cast<const char*>(entry), 16);
  }
  book_open("book.bin");
  Position p = from_fen(board_test::START_FEN);
  last_score = 5;
  Move m = run(p, 2, 32);
  EXPECT_EQ(text_of(m), "e2e4");
  EXPECT_EQ(out.find("depth score time nodes move"), std::string::npos);
  EXPECT_EQ(last_score, 5);
  struct stat st;
  EXPECT_NE(stat("orvast.dbg", &st), 0);
  EXPECT_EQ(SearchStats.nodes, 0u);

  run(p, 2, 33);
  EXPECT_NE(out.find("depth score time nodes move"), std::string::npos);
  EXPECT_EQ(stat("orvast.dbg", &st), 0);
  book_open(nullptr);
}

TEST_F(RootSearchTest, UnwritableLogLosesTheLineOnly) {
  // A directory where the log would be: the line is lost, the move is not.
  ASSERT_EQ(mkdir("orvast.dbg", 0755), 0);
  Position p = from_fen(board_test::START_FEN);
  Move m = run(p, 2);
  EXPECT_NE(m, NO_MOVE);
  std::vector<std::string> lines = lines_of(out);
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.back().substr(0, 2), "2 ");
}

TEST_F(RootSearchTest, LongGamesStayInsideHistory) {
  Position p = from_fen(board_test::START_FEN);
  for (int ply : {1020, 1023, 1024, 3000}) {
    const int forceBefore = force_mode, memBefore = memory_mb;
    EXPECT_NE(run(p, 3, ply), NO_MOVE) << ply;
    EXPECT_EQ(force_mode, forceBefore);
    EXPECT_EQ(memory_mb, memBefore);
  }
}

// Regression signature: the counts below are the engine's own output for the
// six positions of the built-in test suite at depth 5 (and two of them deeper),
// recorded when the search was written. They are not derived independently;
// they pin every detail that changes which nodes are visited, so any change to
// the search must either keep them or update them deliberately. They are the
// same on the 32-bit build (far from the point where its 32-bit counters wrap).
TEST_F(RootSearchTest, NodeCountSignature) {
  struct Case {
    const char* line;
    int depth;
    unsigned long nodes, moves;
    const char* move;
  } cases[] = {
      {"setboard 1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1", 5, 14420, 18653, "d6d1"},
      {"setboard 3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w ---- - 0 1", 5, 46779, 70201,
       "f2f3"},
      {"setboard 2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b ---- - 0 1", 5, 37480,
       59833, "h7h5"},
      {"setboard rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1", 5, 96392,
       130873, "e5e6"},
      {"setboard r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w ---- - 0 1", 5, 472262,
       733482, "a1d1"},
      {"setboard 2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w ---- - 0 1", 5, 17088, 29136, "g3f3"},
      {"setboard 1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1", 9, 106486, 123558,
       "d6d1"},
      {"setboard 2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w ---- - 0 1", 7, 98758, 170944, "b3b4"},
  };
  unsigned long total = 0;
  for (const Case& c : cases) {
    Position p;
    p.last = NO_MOVE;
    set_position(c.line, p.board, p.map, p.side);
    Move m = run(p, c.depth, 0);
    EXPECT_EQ(SearchStats.nodes, c.nodes) << c.line << " depth " << c.depth;
    EXPECT_EQ(SearchStats.moves, c.moves) << c.line << " depth " << c.depth;
    EXPECT_EQ(text_of(m), c.move) << c.line << " depth " << c.depth;
    total += SearchStats.nodes;
  }
  EXPECT_EQ(total, 889665ul);
}

} // namespace
