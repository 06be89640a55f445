// Root search: what it returns and reports, the statistics it hands on for
// the statistics line, mate and repetition scores seen from the root; and
// the engine's move in a game, the book first and then the search.
#include <fstream>
#include <regex>
#include <sstream>
#include <vector>

#include "board/check.h"
#include "engine/engine.h"
#include "search/statistics.h"
#include "tests/core_hooks.h"
#include "tests/core_system.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

const std::regex kLine(R"((\d+) (-?\d+) (\d+) (\d+) ([a-h][1-8][a-h][1-8][qrbn]?))");
const std::regex kStats(R"(nodes: (\d+) ,moves: (\d+) ,beta-cuts: (\d+) ,alpha-cuts: (\d+), )"
                        R"(TT_MOVE: (\d+) ,TT_BETA: 0 ,TT_ALPHA: 0 , debug I: 0 , debug II: 0 )"
                        R"(,sec: \d+\.\d{6} \n)");

std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

class RootSearchTest : public ::testing::Test {
protected:
  // Runs rootsearch on p at game ply `ply` from an empty table; keeps the
  // reports.
  SearchResult run(const Position& p, int maxDepth, int ply = 40, int budgetMs = NO_TIME_BUDGET) {
    rig.table.allocate(1);
    game = game_of(p, ply);
    return run_again(maxDepth, budgetMs);
  }
  // The same on the game and table as they stand.
  SearchResult run_again(int maxDepth, int budgetMs = NO_TIME_BUDGET) {
    const Game before = game;
    rec = RecordingReporter{};
    SearchLimits limits = depth_limits(maxDepth);
    limits.budgetMs = budgetMs;
    const SearchResult r =
        rootsearch(*rig.worker, game, make_root_moves(game.pos, limits), limits, &rec);
    EXPECT_EQ(std::memcmp(&before, &game, sizeof game), 0) << "game changed";
    EXPECT_EQ(std::memcmp(&rig.worker->pos.board, &game.pos.board, sizeof game.pos.board), 0)
        << "board not restored";
    EXPECT_EQ(std::memcmp(rig.worker->pos.map, game.pos.map, sizeof game.pos.map), 0)
        << "map not restored";
    // The statistics go out through the engine, with the result's counts
    // (EngineThinkTest); the root search itself only returns them.
    EXPECT_EQ(rec.count(RecordingReporter::FINISHED), 0);
    return r;
  }
  SearchRig rig;
  Game game;
  RecordingReporter rec;
};

TEST_F(RootSearchTest, NoIterationWithoutTimeOrDepth) {
  Position p = from_fen(board_test::START_FEN);
  Move list[MAX_MOVES];
  genmoves_as(p, list, WHITE, NO_MOVE);
  for (int limit : {0, -3}) {
    // Depth limit 0 or below: the heading and the statistics, nothing searched.
    const SearchResult r = run(p, limit);
    EXPECT_EQ(rec.thinking(), "depth score time nodes move\n") << limit;
    EXPECT_EQ(r.best, list[0]);
    EXPECT_EQ(r.score, -32000);
    EXPECT_EQ(r.depth, 0);
    EXPECT_EQ(r.searched, 1);
    EXPECT_EQ(r.stats.nodes, 0u);
    EXPECT_EQ(r.stats.moves, 20u); // the root moves
  }
  // Budget 0: the deadline has passed when the first iteration would start.
  SearchResult r = run(p, 9, 40, 0);
  EXPECT_EQ(r.best, list[0]);
  EXPECT_EQ(rec.thinking(), "depth score time nodes move\n");
  EXPECT_EQ(r.score, -32000);
  // A budget below zero as well; a root move in the table is returned instead.
  rig.table.allocate(1);
  game = game_of(p, 40);
  const Move d2d4 = text_move(p, "d2d4");
  rig.table.store(p.board.hash, with_order(d2d4, 555), 0, TT_LOWER, 1);
  r = run_again(9, -10);
  EXPECT_EQ(move_id(r.best), move_id(d2d4));
  EXPECT_EQ(move_castle(r.best), 15u);
  EXPECT_EQ(r.stats.ttMove, 1);
}

TEST_F(RootSearchTest, TableMoveThatIsNoRootMoveIsNotPlayed) {
  Position p = from_fen(board_test::START_FEN);
  Move list[MAX_MOVES];
  genmoves_as(p, list, WHITE, NO_MOVE);
  rig.table.allocate(1);
  game = game_of(p, 40);
  // e2e5 fits the board (own pawn, empty square) but is no legal move.
  rig.table.store(p.board.hash, make_move(12, 36, 36, PAWN, PAWN, EMPTY), 0, TT_EXACT, 1);
  const SearchResult r = run_again(9, 0);
  EXPECT_EQ(r.best, list[0]);
  EXPECT_EQ(r.stats.ttMove, 1);
}

TEST_F(RootSearchTest, ThinkingLinesAndStatisticsLine) {
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const SearchResult r = run(p, 4);
  std::vector<std::string> lines = lines_of(rec.thinking());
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
  EXPECT_EQ(r.depth, 4);
  ASSERT_TRUE(std::regex_match(lines.back(), g, kLine));
  EXPECT_EQ(std::stoi(g[2]), r.score);
  EXPECT_EQ(g[5].str(), text_of(r.best));
  EXPECT_EQ(std::stoul(g[4]), r.stats.nodes);
  EXPECT_EQ(rec.reports.back().kind, RecordingReporter::ITERATION);

  // The statistics line carries the counters of the search.
  char line[STATISTICS_LINE_SIZE];
  const int length = statistics_line(r.stats, line, sizeof line);
  const std::string text(line);
  EXPECT_EQ(length, int(text.size()));
  ASSERT_TRUE(std::regex_match(text, g, kStats)) << text;
  EXPECT_EQ(std::stoul(g[1]), r.stats.nodes);
  EXPECT_EQ(std::stoul(g[2]), r.stats.moves);
  EXPECT_EQ(std::stoi(g[3]), r.stats.betaCuts);
  EXPECT_EQ(std::stoi(g[4]), r.stats.alphaCuts);
  EXPECT_EQ(std::stoi(g[5]), r.stats.ttMove);
  EXPECT_GT(r.stats.betaCuts, 0);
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
      const SearchResult r = run(p, c.depth, ply);
      EXPECT_EQ(r.score, 30000 - (ply + c.matePly)) << c.fen << " at ply " << ply;
      if (c.matePly == 1) EXPECT_EQ(text_of(r.best), "a1a8");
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
    rig.table.allocate(1);
    game = game_of(p, ply);
    game.history[ply - 1] = x.board.hash;
    if (earlier == 2) game.history[ply - 5] = x.board.hash;
    const SearchResult r = run_again(3);
    if (earlier == 2) {
      EXPECT_EQ(r.score, 0);
      EXPECT_EQ(move_id(r.best), move_id(ke8));
    } else {
      EXPECT_LT(r.score, -800);
    }
  }
}

TEST_F(RootSearchTest, EveryRootMoveARepetitionIteratesOnceWhenAsked) {
  // The root restricted to Ke7-e8, into a position the game has seen twice:
  // the move is a draw before any node is counted, at every depth. The
  // plain search runs every iteration up to the depth limit; asked to, it
  // ends after the first.
  Position p = from_fen("8/4k3/8/8/8/8/8/Q6K b - - 0 1");
  const int ply = 10;
  Position x = p;
  const Move ke8 = text_move(p, "e7e8");
  domove(x.board, x.map, ke8, BLACK, 1, NO_MOVE);
  const Move only[] = {ke8};
  for (const int endEarly : {0, 1}) {
    SCOPED_TRACE(endEarly);
    rig.table.allocate(1);
    game = game_of(p, ply);
    game.history[ply - 1] = x.board.hash;
    game.history[ply - 5] = x.board.hash;
    rec = RecordingReporter{};
    SearchLimits limits = depth_limits(12);
    limits.searchMoves = only;
    limits.searchMoveCount = 1;
    limits.endOnEmptyIteration = endEarly;
    const SearchResult r =
        rootsearch(*rig.worker, game, make_root_moves(game.pos, limits), limits, &rec);
    EXPECT_EQ(move_id(r.best), move_id(ke8));
    EXPECT_EQ(r.score, 0);
    EXPECT_EQ(r.stats.nodes, 0u);
    EXPECT_EQ(r.depth, endEarly ? 1 : 12);
    EXPECT_EQ(rec.of(RecordingReporter::ITERATION).size(), endEarly ? 1u : 12u);
  }
  // A search that counts nodes is not cut short by it.
  rig.table.allocate(1);
  game = game_of(p, ply);
  SearchLimits limits = depth_limits(4);
  limits.endOnEmptyIteration = true;
  EXPECT_EQ(rootsearch(*rig.worker, game, make_root_moves(game.pos, limits), limits, nullptr).depth,
            4);
}

TEST_F(RootSearchTest, StalemateAndSingleMoveAndNoMove) {
  // Stalemated or mated side to move: no move, no search, nothing reported.
  for (const char* fen : {"k7/2Q5/1K6/8/8/8/8/8 b - - 0 1", "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1"}) {
    Position p = from_fen(fen);
    const SearchResult r = run(p, 3);
    EXPECT_EQ(r.best, NO_MOVE);
    EXPECT_EQ(r.searched, 0);
    EXPECT_TRUE(rec.reports.empty()) << rec.thinking();
  }

  // A single legal move (Ka8-b8) is still searched to the depth limit.
  Move list[MAX_MOVES];
  Position one = from_fen("k7/8/1K6/8/8/8/8/2Q5 b - - 0 1");
  ASSERT_EQ(genmoves_as(one, list, BLACK, NO_MOVE), 1);
  SearchResult r = run(one, 3);
  EXPECT_EQ(r.best, list[0]);
  std::vector<std::string> lines = lines_of(rec.thinking());
  ASSERT_EQ(lines.size(), 4u);
  for (int i = 1; i <= 3; ++i) EXPECT_EQ(lines[i].substr(0, 2), std::to_string(i) + " ");

  // WHITE mates with Qc8; Qc7 would stalemate.
  Position s = from_fen("k7/8/1K6/8/8/8/8/2Q5 w - - 0 1");
  r = run(s, 3);
  EXPECT_EQ(text_of(r.best), "c1c8");
  EXPECT_EQ(r.score, 30000 - 41);
}

TEST_F(RootSearchTest, LongGamesStayInsideHistory) {
  // The worker's history ends at GAME_HISTORY_SIZE entries; its counters and
  // its table pointer lie right behind it, where a write past the end would
  // land (the sanitizer build checks the reads and writes of other objects).
  Position p = from_fen(board_test::START_FEN);
  for (int ply : {1020, 1023, 1024, 3000}) {
    const SearchResult r = run(p, 3, ply);
    EXPECT_NE(r.best, NO_MOVE) << ply;
    EXPECT_EQ(rig.worker->table, &rig.table) << ply;
    EXPECT_EQ(rig.worker->limits.nodeLimit, NO_NODE_LIMIT) << ply;
    EXPECT_EQ(rig.worker->limits.input, nullptr) << ply;
    // A depth-3 search of the start position visits a few thousand nodes.
    EXPECT_GT(r.stats.nodes, 20u) << ply;
    EXPECT_LT(r.stats.nodes, 100000u) << ply;
    EXPECT_LT(r.stats.moves, 1000000u) << ply;
    const std::vector<LineReport> its = rec.of(RecordingReporter::ITERATION);
    ASSERT_EQ(its.size(), 3u) << ply;
    EXPECT_EQ(its.back().nodes, r.stats.nodes) << ply;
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
    const char* fen;
    int depth;
    unsigned long nodes, moves;
    const char* move;
  } cases[] = {
      {"1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1", 5, 14420, 18653, "d6d1"},
      {"3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w ---- - 0 1", 5, 46779, 70201, "f2f3"},
      {"2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b ---- - 0 1", 5, 37480, 59833,
       "h7h5"},
      {"rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1", 5, 96392, 130873,
       "e5e6"},
      {"r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w ---- - 0 1", 5, 472262, 733482,
       "a1d1"},
      {"2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w ---- - 0 1", 5, 17088, 29136, "g3f3"},
      {"1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1", 9, 106486, 123558, "d6d1"},
      {"2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w ---- - 0 1", 7, 98758, 170944, "b3b4"},
  };
  unsigned long total = 0;
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    const SearchResult r = run(p, c.depth, 0);
    EXPECT_EQ(r.stats.nodes, c.nodes) << c.fen << " depth " << c.depth;
    EXPECT_EQ(r.stats.moves, c.moves) << c.fen << " depth " << c.depth;
    EXPECT_EQ(text_of(r.best), c.move) << c.fen << " depth " << c.depth;
    total += r.stats.nodes;
  }
  EXPECT_EQ(total, 889665ul);
}

// The engine's move in a game: the book's up to ply 32 when it is legal,
// else the search's; what the book said is reported either way.
class EngineThinkTest : public ::testing::Test {
protected:
  void SetUp() override {
    engine = std::make_unique<Engine>(core_system::clocks(), core_system::memory());
    engine->set_hash(1);
    game.reset();
    game.set_fen(board_test::START_FEN);
  }
  void TearDown() override {
    for (const std::string& path : written) std::remove(path.c_str());
  }
  // A book file of one 16-byte entry: `key`, move code `move`, weight 1.
  std::string book_with(HashKey key, uint16_t move) {
    unsigned char entry[16] = {};
    for (int i = 0; i < 8; ++i) entry[i] = uint8_t(key >> (56 - 8 * i));
    entry[8] = uint8_t(move >> 8);
    entry[9] = uint8_t(move);
    entry[11] = 1;
    const std::string path =
        testing::TempDir() + "orvast_engine_book_" + std::to_string(written.size()) + ".bin";
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(entry), 16);
    written.push_back(path);
    return path;
  }
  SearchResult think(int ply, int depth = 2) {
    game.ply = ply;
    rec = RecordingReporter{};
    return engine->think(game, depth_limits(depth), &rec);
  }
  std::unique_ptr<Engine> engine;
  Game game;
  RecordingReporter rec;
  std::vector<std::string> written;
};

// Key of the start position; move codes: to in bits 0-5, from in bits 6-11.
constexpr HashKey START_KEY = 0x463b96181691fc9cULL;
constexpr uint16_t E2E4_CODE = 28 | 12 << 6;
constexpr uint16_t E2E5_CODE = 36 | 12 << 6;

TEST_F(EngineThinkTest, BookMoveOnlyUpToPly32) {
  engine->open_book(book_with(START_KEY, E2E4_CODE).c_str());
  ASSERT_TRUE(book_is_open(engine->book()));
  for (int ply : {0, 32}) {
    const SearchResult r = think(ply);
    EXPECT_EQ(text_of(r.best), "e2e4") << ply;
    EXPECT_EQ(r.bookMove, 1) << ply;
    EXPECT_EQ(r.searched, 0) << ply;
    EXPECT_EQ(r.stats.nodes, 0u) << ply;
    // The book's move is reported; no search starts or ends.
    ASSERT_EQ(rec.reports.size(), 1u) << ply;
    EXPECT_EQ(rec.reports[0].kind, RecordingReporter::BOOK_MOVE);
    EXPECT_EQ(text_of(rec.reports[0].move), "e2e4");
  }
  // From ply 33 the book is not asked: a search, and no book report.
  const SearchResult r = think(33);
  EXPECT_EQ(r.bookMove, 0);
  EXPECT_EQ(r.searched, 1);
  EXPECT_EQ(r.depth, 2);
  EXPECT_GT(r.stats.nodes, 0u);
  EXPECT_EQ(rec.count(RecordingReporter::BOOK_MOVE), 0);
  EXPECT_EQ(rec.count(RecordingReporter::STARTED), 1);
  EXPECT_EQ(rec.count(RecordingReporter::FINISHED), 1);
}

TEST_F(EngineThinkTest, WithoutABookMoveTheSearchDecides) {
  // The search alone, from an empty table and without a reporter.
  engine->open_book(nullptr);
  engine->clear_hash();
  const SearchResult alone = engine->think(game, depth_limits(3), nullptr);
  ASSERT_EQ(alone.searched, 1);
  struct Case {
    const char* name;
    std::string book; // "" for none
    RecordingReporter::Kind report;
  } cases[] = {
      {"no book", "", RecordingReporter::NO_BOOK},
      // e2e5 is no legal move: proposed and reported, not played.
      {"an illegal book move", book_with(START_KEY, E2E5_CODE), RecordingReporter::BOOK_MOVE},
      {"only another key", book_with(START_KEY + 1, E2E4_CODE),
       RecordingReporter::BOOK_KEY_MISSING},
  };
  for (const Case& c : cases) {
    engine->open_book(c.book.c_str());
    engine->clear_hash();
    const SearchResult r = think(0, 3);
    EXPECT_EQ(r.bookMove, 0) << c.name;
    EXPECT_EQ(r.searched, 1) << c.name;
    EXPECT_EQ(r.best, alone.best) << c.name;
    EXPECT_EQ(r.score, alone.score) << c.name;
    EXPECT_EQ(counters(r.stats), counters(alone.stats)) << c.name;
    ASSERT_GE(rec.reports.size(), 2u) << c.name;
    EXPECT_EQ(rec.reports[0].kind, c.report) << c.name;
    EXPECT_EQ(rec.reports[1].kind, RecordingReporter::STARTED) << c.name;
    if (c.report == RecordingReporter::BOOK_KEY_MISSING)
      EXPECT_EQ(rec.reports[0].key, START_KEY) << c.name;
    if (c.report == RecordingReporter::BOOK_MOVE)
      EXPECT_EQ(text_of(rec.reports[0].move), "e2e5") << c.name;
  }
}

TEST_F(EngineThinkTest, NoLegalMoveNothingToPlayOrReport) {
  // Mated and stalemated: an empty result, nothing reported, the book not
  // asked; the position's key is recorded at the game's ply all the same.
  engine->open_book(book_with(START_KEY, E2E4_CODE).c_str());
  for (const char* fen : {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", "k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"}) {
    game.set_fen(fen);
    game.ply = 7;
    rec = RecordingReporter{};
    const SearchResult r = engine->think(game, depth_limits(3), &rec);
    EXPECT_EQ(r.best, NO_MOVE) << fen;
    EXPECT_EQ(r.searched, 0) << fen;
    EXPECT_EQ(r.bookMove, 0) << fen;
    EXPECT_TRUE(rec.reports.empty()) << fen;
    EXPECT_EQ(game.history[7], game.pos.board.hash) << fen;
    EXPECT_EQ(game.ply, 7);
  }
}

} // namespace
