// What the engine's search and book tell a front end through a reporter,
// and the principal variation from the table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "search/pv.h"
#include "tests/core_system.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

TEST(SearchReport, ReporterHearsEveryIterationAndNothingIsPrinted) {
  const auto engine = std::make_unique<Engine>(core_system::clocks(), core_system::memory());
  engine->set_hash(1);
  Game game;
  game.reset();
  game.set_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  game.ply = 6;
  RecordingReporter rec;
  testing::internal::CaptureStdout();
  const SearchResult r = engine->think(game, depth_limits(5), &rec);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  // The book first (there is none), then the search from its start to its end.
  ASSERT_GE(rec.reports.size(), 8u);
  EXPECT_EQ(rec.reports[0].kind, RecordingReporter::NO_BOOK);
  EXPECT_EQ(rec.reports[1].kind, RecordingReporter::STARTED);
  EXPECT_EQ(rec.reports.back().kind, RecordingReporter::FINISHED);
  EXPECT_EQ(rec.count(RecordingReporter::STARTED), 1);
  EXPECT_EQ(rec.count(RecordingReporter::FINISHED), 1);
  const std::vector<SearchProgress> iterations = rec.of(RecordingReporter::ITERATION);
  ASSERT_EQ(iterations.size(), 5u);
  for (size_t i = 0; i < iterations.size(); ++i) {
    EXPECT_EQ(iterations[i].depth, int(i) + 1);
    EXPECT_EQ(iterations[i].rootPly, 6);
    // Each iteration's variation starts with its move and is at most as
    // long as the iteration is deep.
    ASSERT_GE(iterations[i].pv.length, 1);
    EXPECT_LE(iterations[i].pv.length, int(i) + 1);
    EXPECT_EQ(iterations[i].pv.moves[0], iterations[i].move);
  }
  const SearchProgress& last = iterations.back();
  EXPECT_EQ(last.move, r.best);
  EXPECT_EQ(last.score, r.score);
  EXPECT_EQ(last.nodes, r.stats.nodes);
  // The result carries the variation last reported, and its second move as
  // the reply to ponder on.
  ASSERT_EQ(r.pv.length, last.pv.length);
  for (int k = 0; k < r.pv.length; ++k) EXPECT_EQ(r.pv.moves[k], last.pv.moves[k]) << k;
  ASSERT_GE(r.pv.length, 2);
  EXPECT_EQ(r.ponder(), last.pv.moves[1]);
  // A new best is reported with its move alone.
  int bests = 0;
  for (const RecordingReporter::Report& report : rec.reports) {
    if (report.kind != RecordingReporter::NEW_BEST) continue;
    ++bests;
    ASSERT_EQ(report.progress.pv.length, 1);
    EXPECT_EQ(report.progress.pv.moves[0], report.progress.move);
  }
  EXPECT_GT(bests, 0);
  // With no reporter at all the search is the same and silent.
  engine->clear_hash();
  testing::internal::CaptureStdout();
  const SearchResult silent = engine->think(game, depth_limits(5), nullptr);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_EQ(silent.best, r.best);
  EXPECT_EQ(silent.score, r.score);
  EXPECT_EQ(counters(silent.stats), counters(r.stats));
}

// Stores `texts` as the table's moves along the line they make from p.
void store_line(TranspositionTable& table, Position p, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    const Move m = board_test::text_move(p, t);
    table.store(p.board.hash, m, 0, TT_EXACT, 10);
    domove(p, m);
  }
}

std::vector<std::string> line_of(const Move* pv, int n) {
  std::vector<std::string> texts;
  for (int k = 0; k < n; ++k) texts.push_back(text_of(pv[k]));
  return texts;
}

TEST(SearchReport, PrincipalVariationFollowsLegalTableMoves) {
  using Line = std::vector<std::string>;
  SearchRig rig;
  TranspositionTable& table = rig.table;
  Position p = from_fen(board_test::START_FEN);
  const Position before = p;
  Move pv[MAX_PV_LENGTH];
  auto walk = [&](int max, Move first = NO_MOVE) {
    const int n = tt_principal_variation(table, p, pv, max, first);
    EXPECT_TRUE(same_position(p, before));
    return line_of(pv, n);
  };

  table.allocate(1);
  store_line(table, p, {"e2e4", "e7e5", "g1f3"});
  EXPECT_EQ(walk(MAX_PV_LENGTH), (Line{"e2e4", "e7e5", "g1f3"}));
  EXPECT_EQ(walk(2), (Line{"e2e4", "e7e5"}));
  // A first move given by the caller starts the line; the table goes on.
  EXPECT_EQ(walk(MAX_PV_LENGTH, board_test::text_move(p, "d2d4")), Line{"d2d4"});

  // A table move or a first move that is not legal ends the line before it.
  const Move e2e5 = make_move(12, 36, 36, PAWN, PAWN, EMPTY);
  EXPECT_EQ(walk(MAX_PV_LENGTH, e2e5), Line{});
  table.allocate(1);
  table.store(p.board.hash, e2e5, 0, TT_EXACT, 1);
  EXPECT_EQ(walk(MAX_PV_LENGTH), Line{});

  // A line that comes back to its start ends there.
  table.allocate(1);
  store_line(table, p, {"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(walk(MAX_PV_LENGTH), (Line{"g1f3", "g8f6", "f3g1", "f6g8"}));
}

TEST(SearchReport, SearchReturnsTheVariationOfItsMove) {
  SearchRig rig;
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const Position before = p;
  const SearchLimits limits = depth_limits(6);
  const Game game = game_of(p);
  const SearchResult r =
      rootsearch(*rig.worker, game, make_root_moves(game.pos, limits), limits, nullptr);
  ASSERT_GE(r.pv.length, 2);
  EXPECT_LE(r.pv.length, 6);
  EXPECT_EQ(r.pv.moves[0], r.best);
  EXPECT_EQ(r.ponder(), r.pv.moves[1]);
  // It is the line the table holds after the search, walked from the root.
  Move pv[MAX_PV_LENGTH];
  const int n = tt_principal_variation(rig.table, p, pv, 6, r.best);
  EXPECT_TRUE(same_position(p, before));
  ASSERT_EQ(n, r.pv.length);
  for (int k = 0; k < n; ++k) EXPECT_EQ(pv[k], r.pv.moves[k]) << k;
  // Every move of the line is legal where it stands.
  Position at = p;
  for (int k = 0; k < n; ++k) {
    char text[8];
    const Move legal = legal_move_from_text(at, move_text(r.pv.moves[k], text));
    ASSERT_EQ(legal, r.pv.moves[k]) << k;
    domove(at, legal);
  }
}

} // namespace
