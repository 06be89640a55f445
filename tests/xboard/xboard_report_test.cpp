// The xboard reporter: thinking lines, the book's comment lines, and the
// statistics line every search appends to the debug log.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "search/statistics.h"
#include "tests/scratch_dir.h"
#include "xboard/report.h"
#include "xboard_test_util.h"

namespace {

using xboard_test::Driver;
using xboard_test::output_of;

// Five groups: depth, score (which may be negative), time, nodes and move, the move with an
// optional promotion letter. The tests use regex_match, so stray text before or after these fields
// fails.
const std::regex kLine(R"((\d+) (-?\d+) (\d+) (\d+) ([a-h][1-8][a-h][1-8][qrbn]?))");
// Group 1 is the node count and group 3 the beta cut-offs. The zeros are literal, so a non-zero
// value in those fields fails the match, and so does losing the space at the end.
const std::regex kStats(R"(nodes: (\d+) ,moves: (\d+) ,beta-cuts: (\d+) ,alpha-cuts: (\d+), )"
                        R"(TT_MOVE: (\d+) ,TT_BETA: 0 ,TT_ALPHA: 0 , debug I: 0 , debug II: 0 )"
                        R"(,sec: \d+\.\d{6} )");

// getline drops each newline, so a final newline adds no empty element and a last line without one
// still counts. A test that cares about the final newline has to look at the raw text.
std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) out.push_back(l);
  return out;
}

// A file that cannot be opened yields an empty string, the same as an empty file; exists() tells
// the two apart.
std::string contents(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

int exists(const char* path) {
  struct stat st;
  return stat(path, &st) == 0;
}

// Every test in a scratch working directory: the log lands there.
class XboardReport : public ::testing::Test {
protected:
  void SetUp() override { scratch_.enter("orvast_report"); }
  void TearDown() override { scratch_.leave(); }
  test_support::ScratchDir scratch_;
};

TEST_F(XboardReport, StatisticsLineIsAppendedToTheLog) {
  XboardReporter reporter;
  EXPECT_STREQ(reporter.statsLogPath, "orvast.dbg");
  const SearchStatistics first = {12345, 67890, 11, 22, 3, 0.25};
  const SearchStatistics second = {1, 2, 3, 4, 5, 6.5};
  // Standard output is what xboard reads, so the statistics must not show up there.
  EXPECT_EQ(output_of([&] { reporter.search_finished(first); }), "");
  reporter.search_finished(second);
  char a[STATISTICS_LINE_SIZE], b[STATISTICS_LINE_SIZE];
  statistics_line(first, a, sizeof a);
  statistics_line(second, b, sizeof b);
  // Exact equality proves that the second call appends instead of truncating, and that each
  // formatted line brings its own newline.
  EXPECT_EQ(contents("orvast.dbg"), std::string(a) + b);
  EXPECT_EQ(std::string(a),
            "nodes: 12345 ,moves: 67890 ,beta-cuts: 11 ,alpha-cuts: 22, TT_MOVE: 3 ,TT_BETA: 0 "
            ",TT_ALPHA: 0 , debug I: 0 , debug II: 0 ,sec: 0.250000 \n");
}

TEST_F(XboardReport, StatisticsGoWhereThePathSays) {
  const SearchStatistics stats = {7, 8, 0, 0, 0, 0.0};
  XboardReporter reporter;
  // The cast gives both elements the type const char*; a bare nullptr beside a string literal
  // would leave the list's type undeducible.
  for (const char* none : {static_cast<const char*>(nullptr), ""}) {
    reporter.statsLogPath = none;
    reporter.search_finished(stats);
  }
  EXPECT_FALSE(exists("orvast.dbg"));
  reporter.statsLogPath = "other.log";
  reporter.search_finished(stats);
  EXPECT_FALSE(exists("orvast.dbg"));
  const std::string log = contents("other.log");
  // rfind from position 0 can match only at the start, so this is a prefix test.
  EXPECT_EQ(log.rfind("nodes: 7 ,moves: 8 ", 0), 0u) << log;
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
}

TEST_F(XboardReport, ASearchPrintsItsLinesAndLogsItsCounters) {
  Driver d;
  d.quiet("setboard r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3\n");
  d.quiet("sd 4\n");
  // A generous clock, so that the depth limit and not the time ends the search; the checks below
  // need depth 4 to be reached.
  d.quiet("time 100000\n");
  const std::vector<std::string> lines = lines_of(d.out("go\n"));
  // The book's comment, the heading, the thinking lines, the move.
  ASSERT_GE(lines.size(), 7u);
  EXPECT_EQ(lines[0], "# no book.bin found");
  EXPECT_EQ(lines[1], "depth score time nodes move");
  std::smatch g;
  // Stops before the last line, which holds the move and has another format.
  for (size_t i = 2; i + 1 < lines.size(); ++i)
    ASSERT_TRUE(std::regex_match(lines[i], g, kLine)) << lines[i];
  ASSERT_TRUE(std::regex_match(lines[lines.size() - 2], g, kLine));
  EXPECT_EQ(g[1].str(), "4");
  // Copied out because g is matched again below, against the log line.
  const std::string nodes = g[4].str(), move = g[5].str();
  EXPECT_EQ(lines.back(), "move " + move);
  EXPECT_EQ(std::stoi(g[2].str()), d.s.lastScore);

  // One statistics line, with the counters of that search.
  const std::string log = contents("orvast.dbg");
  const std::vector<std::string> logLines = lines_of(log);
  ASSERT_EQ(logLines.size(), 1u);
  ASSERT_TRUE(std::regex_match(logLines[0], g, kStats)) << logLines[0];
  EXPECT_EQ(g[1].str(), nodes);
  EXPECT_GT(std::stoi(g[3].str()), 0); // beta cut-offs
  EXPECT_EQ(log.back(), '\n');

  // A second search appends a second line.
  d.quiet("go\n");
  EXPECT_EQ(lines_of(contents("orvast.dbg")).size(), 2u);
}

// Opening a directory for writing fails even for root, whom a read-only file would not stop.
TEST_F(XboardReport, UnwritableLogLosesTheLineOnly) {
  // A directory where the log would be: the line is lost, the move is not.
  ASSERT_EQ(mkdir("orvast.dbg", 0755), 0);
  Driver d;
  d.quiet("new\n");
  d.quiet("sd 2\n");
  d.quiet("time 100000\n");
  const std::vector<std::string> lines = lines_of(d.out("go\n"));
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines[lines.size() - 2].substr(0, 2), "2 ");
  EXPECT_EQ(lines.back().rfind("move ", 0), 0u);
  // The engine's move was still played on the session's game.
  EXPECT_EQ(d.s.game.ply, 1);
}

TEST_F(XboardReport, BookCommentLines) {
  XboardReporter reporter;
  EXPECT_EQ(output_of([&] { reporter.book_not_found(); }), "# no book.bin found\n");
  // Squares count from a1 = 0 as 8 * rank + file: 12 = 8 * 1 + 4 is e2, 28 = 8 * 3 + 4 is e4.
  EXPECT_EQ(output_of([&] { reporter.book_move(make_move(12, 28, 28, PAWN, PAWN, EMPTY)); }),
            "# Bookmove:move e2e4\n");
  // A key above 2^63 is printed as an unsigned number: 0x823c9b50fd114196.
  EXPECT_EQ(output_of([&] { reporter.book_key_missing(0x823c9b50fd114196ULL); }),
            "# No Scuh Book-KEY: 9384546495678726550\n");
  EXPECT_FALSE(exists("orvast.dbg"));
}

} // namespace
