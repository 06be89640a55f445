// What the root search and the book tell a front end through a reporter,
// the statistics log path, and the principal variation from the table.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

struct Heard {
  int started = 0;
  std::vector<SearchProgress> iterations;
  std::vector<SearchProgress> bests;
  std::vector<HashKey> boardKeysAtBest; // the position each new best was reported on
  int noBook = 0;
} heard;

const SearchReporter Recorder = {
    [] { ++heard.started; },
    [](const SearchProgress& p) { heard.iterations.push_back(p); },
    [](const SearchProgress& p) {
      heard.bests.push_back(p);
      heard.boardKeysAtBest.push_back(p.board->hash);
    },
    nullptr,
    nullptr,
    [] { ++heard.noBook; },
};

std::string contents(const char* path) {
  std::ifstream in(path);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int exists(const char* path) { return std::ifstream(path).good(); }

class SearchReportTest : public ScratchDirTest {
protected:
  void TearDown() override {
    search_reporter = &XboardReporter;
    stats_log_path = "orvast.dbg";
    ScratchDirTest::TearDown();
  }
  // Searches p to maxDepth at ply 0 (book lookups on), returning the move and
  // keeping what was printed.
  Move search(Position& p, int maxDepth) {
    fresh_search(p, 0);
    heard = Heard{};
    testing::internal::CaptureStdout();
    const Move m = rootsearch(p.board, p.map, p.side, maxDepth, p.last);
    printed = testing::internal::GetCapturedStdout();
    return m;
  }
  std::string printed;
};

TEST_F(SearchReportTest, ReporterHearsEveryIterationAndPrintsNothingItself) {
  search_reporter = &Recorder;
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const HashKey root = p.board.hash;
  const Move m = search(p, 5);
  EXPECT_EQ(printed, "");
  EXPECT_EQ(heard.started, 1);
  EXPECT_EQ(heard.noBook, 1);
  ASSERT_EQ(heard.iterations.size(), 5u);
  for (size_t i = 0; i < heard.iterations.size(); ++i) {
    EXPECT_EQ(heard.iterations[i].depth, int(i) + 1);
    EXPECT_EQ(heard.iterations[i].side, WHITE);
  }
  const SearchProgress& last = heard.iterations.back();
  EXPECT_EQ(last.move, m);
  EXPECT_EQ(last.score, last_score);
  EXPECT_EQ(last.nodes, SearchStats.nodes);
  // A new best is reported on the position after its move, the opponent to move.
  for (size_t i = 0; i < heard.bests.size(); ++i) {
    EXPECT_EQ(heard.bests[i].side, BLACK);
    EXPECT_NE(heard.boardKeysAtBest[i], root);
  }
  // With no reporter at all the search is the same and silent.
  const unsigned long nodes = SearchStats.nodes;
  search_reporter = nullptr;
  EXPECT_EQ(search(p, 5), m);
  EXPECT_EQ(SearchStats.nodes, nodes);
  EXPECT_EQ(printed, "");
}

TEST_F(SearchReportTest, StatisticsGoWhereThePathSays) {
  Position p = from_fen(board_test::START_FEN);
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    stats_log_path = none;
    search(p, 2);
  }
  EXPECT_FALSE(exists("orvast.dbg"));
  stats_log_path = "other.log";
  search(p, 2);
  EXPECT_FALSE(exists("orvast.dbg"));
  const std::string log = contents("other.log");
  EXPECT_EQ(log.rfind("nodes: " + std::to_string(SearchStats.nodes) + " ,moves: ", 0), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

// Stores `texts` as the table's moves along the line they make from p.
void store_line(Position p, std::initializer_list<const char*> texts) {
  for (const char* t : texts) {
    const Move m = board_test::text_move(p, t);
    tt_store(p.board.hash, m, 0, TT_EXACT, 10);
    domove(p.board, p.map, m, p.side, 1, p.last);
    p.last = m;
    p.side ^= 1;
  }
}

std::vector<std::string> line_of(const Move* pv, int n) {
  std::vector<std::string> texts;
  for (int k = 0; k < n; ++k) texts.push_back(text_of(pv[k]));
  return texts;
}

TEST_F(SearchReportTest, PrincipalVariationFollowsLegalTableMoves) {
  using Line = std::vector<std::string>;
  Position p = from_fen(board_test::START_FEN);
  const Position before = p;
  Move pv[MAX_PV_LENGTH];
  auto walk = [&](int max, Move first = NO_MOVE) {
    const int n = tt_principal_variation(p.board, p.map, p.side, p.last, pv, max, first);
    EXPECT_TRUE(same_position(p, before));
    return line_of(pv, n);
  };

  tt_allocate(1);
  store_line(p, {"e2e4", "e7e5", "g1f3"});
  EXPECT_EQ(walk(MAX_PV_LENGTH), (Line{"e2e4", "e7e5", "g1f3"}));
  EXPECT_EQ(walk(2), (Line{"e2e4", "e7e5"}));
  // A first move given by the caller starts the line; the table goes on.
  EXPECT_EQ(walk(MAX_PV_LENGTH, board_test::text_move(p, "d2d4")), Line{"d2d4"});

  // A table move or a first move that is not legal ends the line before it.
  const Move e2e5 = make_move(12, 36, 36, PAWN, PAWN, EMPTY);
  EXPECT_EQ(walk(MAX_PV_LENGTH, e2e5), Line{});
  tt_allocate(1);
  tt_store(p.board.hash, e2e5, 0, TT_EXACT, 1);
  EXPECT_EQ(walk(MAX_PV_LENGTH), Line{});

  // A line that comes back to its start ends there.
  tt_allocate(1);
  store_line(p, {"g1f3", "g8f6", "f3g1", "f6g8"});
  EXPECT_EQ(walk(MAX_PV_LENGTH), (Line{"g1f3", "g8f6", "f3g1", "f6g8"}));
}

TEST_F(SearchReportTest, PrincipalVariationAfterASearchStartsWithItsMove) {
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const Position before = p;
  const Move best = search(p, 6);
  Move pv[MAX_PV_LENGTH];
  const int n = tt_principal_variation(p.board, p.map, p.side, p.last, pv, MAX_PV_LENGTH, best);
  EXPECT_TRUE(same_position(p, before));
  ASSERT_GE(n, 1);
  EXPECT_EQ(move_id(pv[0]), move_id(best));
  // Every move of the line is legal where it stands.
  Position at = p;
  for (int k = 0; k < n; ++k) {
    char text[8];
    const Move legal =
        legal_move_from_text(at.board, at.map, at.side, at.last, move_text(pv[k], text));
    ASSERT_EQ(move_id(legal), move_id(pv[k])) << k;
    domove(at.board, at.map, legal, at.side, 1, at.last);
    at.last = legal;
    at.side ^= 1;
  }
}

} // namespace
