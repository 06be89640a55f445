// What the engine's search and book tell a front end through a reporter,
// and the principal variation from the table.
#include <gtest/gtest.h>

#include <cstring>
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
  const std::vector<LineReport> iterations = rec.of(RecordingReporter::ITERATION);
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
  const LineReport& last = iterations.back();
  EXPECT_EQ(last.move, r.best);
  EXPECT_EQ(last.score, r.score);
  EXPECT_EQ(last.nodes, r.stats.nodes);
  // The result carries the line last reported, exact, and its second move
  // as the reply to ponder on.
  ASSERT_EQ(r.lineCount, 1);
  EXPECT_EQ(r.played, 0);
  EXPECT_EQ(r.lines[0].bound, ScoreBound::EXACT);
  EXPECT_EQ(r.lines[0].depth, 5);
  EXPECT_EQ(r.lines[0].selDepth, last.selDepth);
  EXPECT_EQ(r.linesNodes, last.nodes);
  ASSERT_EQ(r.lines[0].pv.length, last.pv.length);
  for (int k = 0; k < last.pv.length; ++k) EXPECT_EQ(r.lines[0].pv.moves[k], last.pv.moves[k]) << k;
  ASSERT_GE(last.pv.length, 2);
  EXPECT_EQ(r.ponder(), last.pv.moves[1]);
  EXPECT_GT(rec.count(RecordingReporter::NEW_BEST), 0);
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

// A game from a FEN and moves played in it, as the UCI front end plays them.
Game played(const char* fen, std::initializer_list<const char*> moves) {
  board_test::init_once();
  Game g;
  g.reset();
  const char* why = "";
  EXPECT_TRUE(g.set_checked_fen(fen, &why)) << why;
  for (const char* t : moves) {
    const Move m = legal_move_from_text(g.pos, t);
    EXPECT_NE(m, NO_MOVE) << t;
    g.play(m);
  }
  g.record_key();
  return g;
}

// Walked in its game, a line ends with the move that draws: the third time a
// position stands in the game and the line, or the hundredth ply without a
// capture or a pawn move. The counts are the game's, done by hand.
TEST(SearchReport, PrincipalVariationEndsAtTheGamesDraws) {
  using Line = std::vector<std::string>;
  SearchRig rig;
  TranspositionTable& table = rig.table;
  Move pv[MAX_PV_LENGTH];
  auto walk = [&](Game& g, const Game* history) {
    const int n = tt_principal_variation(table, g.pos, pv, MAX_PV_LENGTH, NO_MOVE, history);
    return line_of(pv, n);
  };
  auto position_of = [](const Game& g) { return g.pos; };

  // The knights out and back twice, then Nc3: the start position has stood
  // at plies 0, 4 and 8, the one after Nf3 at plies 1 and 5. The line's
  // ...Nc6 Nb1 Nb8 gives the start position a fourth time: it ends there.
  // Without the game it runs on until it comes back to a position of its
  // own (the start position again, after Nf3 Nf6 Ng1 Ng8).
  Game g = played(board_test::START_FEN,
                  {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8", "b1c3"});
  table.allocate(1);
  store_line(table, position_of(g),
             {"b8c6", "c3b1", "c6b8", "g1f3", "g8f6", "f3g1", "f6g8", "e2e4"});
  EXPECT_EQ(walk(g, &g), (Line{"b8c6", "c3b1", "c6b8"}));
  EXPECT_EQ(walk(g, nullptr), (Line{"b8c6", "c3b1", "c6b8", "g1f3", "g8f6", "f3g1", "f6g8"}));

  // From the start position the third time: Nf3 makes its position stand a
  // third time at once.
  Game s = played(board_test::START_FEN,
                  {"g1f3", "g8f6", "f3g1", "f6g8", "g1f3", "g8f6", "f3g1", "f6g8"});
  table.allocate(1);
  store_line(table, position_of(s), {"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(walk(s, &s), Line{"g1f3"});
  EXPECT_EQ(walk(s, nullptr), (Line{"g1f3", "g8f6", "f3g1", "f6g8"}));

  // 98 plies without a capture or a pawn move: the second quiet move is the
  // hundredth; a pawn move or a capture starts the count again.
  const char* const Quiet = "4k3/4p3/8/8/8/8/8/4K2R w K - 98 80";
  Game f = played(Quiet, {});
  EXPECT_EQ(f.halfmoves, 98);
  table.allocate(1);
  store_line(table, position_of(f), {"h1h2", "e8d8", "h2h1", "d8e8"});
  EXPECT_EQ(walk(f, &f), (Line{"h1h2", "e8d8"}));
  table.allocate(1);
  store_line(table, position_of(f), {"h1h2", "e7e6", "h2h1", "e8d8"});
  EXPECT_EQ(walk(f, &f), (Line{"h1h2", "e7e6", "h2h1", "e8d8"}));
  // The count goes on over the moves of the game.
  Game f2 = played(Quiet, {"h1h3"});
  EXPECT_EQ(f2.halfmoves, 99);
  table.allocate(1);
  store_line(table, position_of(f2), {"e8d8", "h3h1"});
  EXPECT_EQ(walk(f2, &f2), Line{"e8d8"});
}

TEST(SearchReport, SearchReturnsTheVariationOfItsMove) {
  SearchRig rig;
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const Position before = p;
  const SearchLimits limits = depth_limits(6);
  const Game game = game_of(p);
  const SearchResult r =
      rootsearch(*rig.worker, game, make_root_moves(game.pos, limits), limits, nullptr);
  ASSERT_GE(r.lines[0].pv.length, 2);
  EXPECT_LE(r.lines[0].pv.length, 6);
  EXPECT_EQ(r.lines[0].pv.moves[0], r.best);
  EXPECT_EQ(r.ponder(), r.lines[0].pv.moves[1]);
  // It is the line the table holds after the search, walked from the root.
  Move pv[MAX_PV_LENGTH];
  const int n = tt_principal_variation(rig.table, p, pv, 6, r.best);
  EXPECT_TRUE(same_position(p, before));
  ASSERT_EQ(n, r.lines[0].pv.length);
  for (int k = 0; k < n; ++k) EXPECT_EQ(pv[k], r.lines[0].pv.moves[k]) << k;
  // Every move of the line is legal where it stands.
  Position at = p;
  for (int k = 0; k < n; ++k) {
    char text[8];
    const Move legal = legal_move_from_text(at, move_text(r.lines[0].pv.moves[k], text));
    ASSERT_EQ(legal, r.lines[0].pv.moves[k]) << k;
    domove(at, legal);
  }
}

} // namespace
