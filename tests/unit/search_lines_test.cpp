// Several best lines (MultiPV), a root restricted to some moves
// (searchmoves), and the engine's threads: what they report and return, and
// that one line, all moves and one thread are the plain search exactly.
#include <set>
#include <vector>

#include "engine/engine.h"
#include "tests/core_system.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

const char* const Middlegame = "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1";

class LinesTest : public ::testing::Test {
protected:
  SearchResult run(const char* fen, SearchLimits limits) {
    rig.table.allocate(1);
    const Position p = from_fen(fen);
    game = game_of(p, 0);
    rec = RecordingReporter{};
    return rootsearch(*rig.worker, game, make_root_moves(game.pos, limits), limits, &rec);
  }
  SearchRig rig;
  Game game;
  RecordingReporter rec;
};

TEST_F(LinesTest, EachIterationReportsItsLinesBestFirst) {
  SearchLimits limits = depth_limits(5);
  limits.multiPv = 3;
  const SearchResult r = run(Middlegame, limits);
  const std::vector<LineReport> lines = rec.of(RecordingReporter::ITERATION);
  ASSERT_EQ(lines.size(), 5u * 3u);
  for (int depth = 1; depth <= 5; ++depth) {
    std::set<uint64_t> moves;
    for (int j = 0; j < 3; ++j) {
      const LineReport& line = lines[size_t(3 * (depth - 1) + j)];
      EXPECT_EQ(line.depth, depth);
      EXPECT_EQ(line.line, j + 1);
      moves.insert(move_id(line.move).bits);
      if (j > 0) EXPECT_LE(line.score, lines[size_t(3 * (depth - 1) + j - 1)].score);
    }
    EXPECT_EQ(moves.size(), 3u) << "three different moves at depth " << depth;
  }
  // The result holds the last iteration's lines as reported, exact; the
  // move played and its score are line 1's.
  ASSERT_EQ(r.lineCount, 3);
  for (int j = 0; j < 3; ++j) {
    const LineReport& line = lines[size_t(12 + j)];
    const RootLine& kept = r.lines[j];
    EXPECT_EQ(move_id(kept.move), move_id(line.move)) << j;
    EXPECT_EQ(kept.score, line.score) << j;
    EXPECT_EQ(kept.bound, ScoreBound::EXACT) << j;
    EXPECT_EQ(kept.depth, 5) << j;
    ASSERT_EQ(kept.pv.length, line.pv.length) << j;
    ASSERT_GE(kept.pv.length, 1) << j;
    EXPECT_EQ(kept.pv.moves[0], kept.move) << j;
  }
  EXPECT_EQ(r.played, 0);
  EXPECT_EQ(move_id(r.best), move_id(lines[12].move));
  EXPECT_EQ(r.score, lines[12].score);
}

TEST_F(LinesTest, AStoppedIterationLeavesTheLinesOfTheLastCompletedOne) {
  // Caps inside the first iteration and inside later ones: the result holds
  // the lines of the last iteration reported, or none.
  int stops = 0;
  for (unsigned long cap : {300ul, 3000ul, 20000ul, 60000ul}) {
    SCOPED_TRACE(cap);
    SearchLimits limits = depth_limits(8);
    limits.multiPv = 3;
    limits.nodeLimit = cap;
    const SearchResult r = run(Middlegame, limits);
    stops += r.aborted;
    const std::vector<LineReport> lines = rec.of(RecordingReporter::ITERATION);
    ASSERT_EQ(r.lineCount, lines.empty() ? 0 : 3);
    ASSERT_EQ(size_t(r.depth) * 3, lines.size());
    for (int j = 0; j < r.lineCount; ++j) {
      const LineReport& line = lines[lines.size() - 3 + size_t(j)];
      EXPECT_EQ(move_id(r.lines[j].move), move_id(line.move)) << j;
      EXPECT_EQ(r.lines[j].score, line.score) << j;
      EXPECT_EQ(r.lines[j].depth, r.depth) << j;
    }
  }
  EXPECT_EQ(stops, 4);
}

TEST_F(LinesTest, NoMoreLinesThanMoves) {
  // Black has one legal move, Ka8-b8.
  SearchLimits limits = depth_limits(3);
  limits.multiPv = 5;
  const SearchResult r = run("k7/8/1K6/8/8/8/8/2Q5 b - - 0 1", limits);
  const std::vector<LineReport> lines = rec.of(RecordingReporter::ITERATION);
  ASSERT_EQ(lines.size(), 3u);
  for (const LineReport& line : lines) EXPECT_EQ(text_of(line.move), "a8b8");
  EXPECT_EQ(text_of(r.best), "a8b8");
}

TEST_F(LinesTest, SearchMovesRestrictTheRoot) {
  const Position p = from_fen(Middlegame);
  const Move a2a4 = text_move(p, "a2a4"), h2h3 = text_move(p, "h2h3");
  const Move unlisted = make_move(12, 36, 36, PAWN, PAWN, EMPTY); // e2e5: no legal move here

  SearchLimits limits = depth_limits(5);
  const SearchResult all = run(Middlegame, limits);
  const std::string allThinking = rec.thinking(false);

  const Move one[] = {a2a4};
  limits.searchMoves = one;
  limits.searchMoveCount = 1;
  EXPECT_EQ(move_id(run(Middlegame, limits).best), move_id(a2a4));

  const Move two[] = {a2a4, h2h3};
  limits.searchMoves = two;
  limits.searchMoveCount = 2;
  limits.multiPv = 3;
  run(Middlegame, limits);
  for (const LineReport& line : rec.of(RecordingReporter::ITERATION)) {
    EXPECT_TRUE(line.move == a2a4 || line.move == h2h3);
    EXPECT_LE(line.line, 2) << "two moves, two lines";
  }

  // None of the listed moves legal: every move is searched, exactly as
  // without a list.
  const Move none[] = {unlisted};
  limits.searchMoves = none;
  limits.searchMoveCount = 1;
  limits.multiPv = 1;
  const SearchResult r = run(Middlegame, limits);
  EXPECT_EQ(counters(r.stats), counters(all.stats));
  EXPECT_EQ(rec.thinking(false), allThinking);
}

// The root list: the generator's moves, those named instead (the
// generator's first), and with more lines asked for than it lists, the legal
// moves it leaves out after its own. The positions' legal moves are counted
// by hand (an independent engine's perft 1 agrees): in the first the
// generator lists the queen's promotion and three king steps of seven legal
// moves; in the second the bishop on a8 attacks the corner h1 but neither f1
// nor g1, so castling is legal and not generated beside the king's five steps and
// the rook's nine.
TEST(RootMoves, TheGeneratorsAndWhatItLeavesOut) {
  const char* const Promotion = "8/1P6/8/8/8/8/6k1/4K3 w - - 0 1";
  const char* const Castling = "b7/8/1k6/8/8/8/8/4K2R w K - 0 1";
  const std::set<std::string> PromotionListed = {"b7b8q", "e1e2", "e1d1", "e1d2"};
  const std::set<std::string> CastlingListed = {"e1d1", "e1d2", "e1e2", "e1f1", "e1f2",
                                                "h1f1", "h1g1", "h1h2", "h1h3", "h1h4",
                                                "h1h5", "h1h6", "h1h7", "h1h8"};
  const struct {
    const char* fen;
    int multiPv;
    std::vector<const char*> named;
    std::set<std::string> head;    // the first moves, in any order
    std::vector<std::string> tail; // the moves after them, in this order
  } Cases[] = {
      {Promotion, 1, {}, PromotionListed, {}},
      {Promotion, 4, {}, PromotionListed, {}},
      {Promotion, 5, {}, PromotionListed, {"b7b8n", "b7b8r", "b7b8b"}},
      {Promotion, 1, {"b7b8n", "e1d1"}, {"e1d1"}, {"b7b8n"}},
      {Castling, 20, {}, CastlingListed, {"e1g1"}},
      {Castling, 1, {"e1g1"}, {}, {"e1g1"}},
      {Castling, 3, {"e1g1", "h1h2"}, {"h1h2"}, {"e1g1"}},
      // Named moves none of which is legal: every move, as without a list.
      {Castling, 1, {"e1c1", "h1a1"}, CastlingListed, {}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(std::string(c.fen) + " MultiPV " + std::to_string(c.multiPv));
    Position p = from_fen(c.fen);
    std::vector<Move> named;
    for (const char* t : c.named) named.push_back(text_move(p, t));
    SearchLimits limits;
    limits.multiPv = c.multiPv;
    limits.searchMoves = named.data();
    limits.searchMoveCount = int(named.size());
    const RootMoves root = make_root_moves(p, limits);
    const Move* list = root.moves;
    const int n = root.count;
    ASSERT_EQ(size_t(n), c.head.size() + c.tail.size());
    std::set<std::string> head;
    for (size_t k = 0; k < c.head.size(); ++k) head.insert(text_of(list[k]));
    EXPECT_EQ(head, c.head);
    for (size_t k = 0; k < c.tail.size(); ++k)
      EXPECT_EQ(text_of(list[c.head.size() + k]), c.tail[k]);
  }
}

// The engine with helper threads finds a legal move, counts the nodes of
// all its threads, and back at one thread searches exactly as a fresh
// single-threaded engine does: nothing of the parallel searches is left.
TEST(EngineThreads, BackAtOneThreadTheSearchIsExactlyTheSingleOne) {
  board_test::init_once();
  const Position p = from_fen(Middlegame);
  Engine fresh{core_system::clocks(), core_system::memory()};
  fresh.set_hash(1);
  Game g1 = game_of(p, 0);
  const SearchResult alone = fresh.think(g1, depth_limits(6), nullptr);

  Engine engine{core_system::clocks(), core_system::memory()};
  engine.set_hash(1);
  engine.set_threads(3);
  EXPECT_EQ(engine.threads(), 3);
  Game g2 = game_of(p, 0);
  const SearchResult parallel = engine.think(g2, depth_limits(6), nullptr);
  char text[8];
  EXPECT_NE(legal_move_from_text(g2.pos, move_text(parallel.best, text)), NO_MOVE);
  EXPECT_GE(parallel.depth, 6);
  // Whichever worker's result is played, its move, score and depth are
  // those of its best line.
  ASSERT_EQ(parallel.lineCount, 1);
  EXPECT_EQ(parallel.played, 0);
  EXPECT_EQ(parallel.best, parallel.lines[0].move);
  EXPECT_EQ(parallel.score, parallel.lines[0].score);
  EXPECT_EQ(parallel.lines[0].depth, parallel.depth);

  engine.set_threads(1);
  engine.clear_hash();
  Game g3 = game_of(p, 0);
  const SearchResult again = engine.think(g3, depth_limits(6), nullptr);
  EXPECT_EQ(move_id(again.best), move_id(alone.best));
  EXPECT_EQ(again.score, alone.score);
  EXPECT_EQ(counters(again.stats), counters(alone.stats));
}

} // namespace
