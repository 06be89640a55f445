// "test" as the very first command: six positions searched to depth 9, the
// report, and the end of the process.
//
// These run six full searches each; in the sanitizer build (or with
// ORVAST_SKIP_TEST_SUITE=1 in the environment) they are skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>
#include <vector>

#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"

using namespace e2e;

namespace {

bool skip_test_suite() {
#if defined(__SANITIZE_ADDRESS__)
  return true;
#else
  const char* env = getenv("ORVAST_SKIP_TEST_SUITE");
  return env && env[0] == '1';
#endif
}

const struct {
  const char* heading;
  const char* rank8; // first line of its diagram
  const char* announcement;
  const char* expected;
} Positions[6] = {
    {"Doing BK Test 01:", "#8 -k-r----", "searched: d6d1", "d6d1"},
    {"Doing BK Test 02:", "#8 ---r-k--", "searched: d5", "d4d5"},
    {"Doing BK Test 03:", "#8 --q-rr-k", "searched: f6f5", "f6f5"},
    {"Doing BK Test 04:", "#8 rnbqkb-r", "searched: e5e6", "e5e6"},
    {"Doing BK Test 05:", "#8 r-b--rk-", "searched: c3d5", "c3d5"},
    {"Doing BK Test 06:", "#8 --r---k-", "searched: g5g6", "g5g6"},
};

struct Report {
  std::string found[6];
  std::string time_text[6];
  double seconds[6] = {};
  unsigned long nodes[6] = {}; // of the last iteration line; 0 for a book move
  bool from_book[6] = {};
};

// Checks the report line by line and collects its figures.
Report read_report(const std::vector<std::string>& lines, const std::string& book_absent_prefix) {
  Report r;
  static const std::regex time_re("^time: (\\d+\\.\\d{6}) $");
  size_t at = 4; // after the banner
  auto next = [&]() { return at < lines.size() ? lines[at++] : std::string("<end>"); };
  for (int n = 0; n < 6; ++n) {
    const auto& p = Positions[n];
    EXPECT_EQ(next(), std::string(n == 0 ? "> " : "") + p.heading);
    EXPECT_TRUE(diagram_at(lines, at)) << "line " << at;
    EXPECT_EQ(lines[at + 1], p.rank8);
    at += 9;
    std::string book = next();
    if (book.rfind("# Bookmove:move ", 0) == 0) {
      r.from_book[n] = true;
    } else {
      EXPECT_EQ(book.rfind(book_absent_prefix, 0), 0u) << book;
      EXPECT_EQ(next(), "depth score time nodes move");
      Thinking t{}, last{};
      while (at < lines.size() && parse_thinking(lines[at], t)) {
        last = t;
        ++at;
      }
      EXPECT_EQ(last.depth, 9) << p.heading;
      r.nodes[n] = (unsigned long)last.nodes;
    }
    EXPECT_EQ(next(), p.announcement);
    std::string found = next();
    EXPECT_EQ(found.rfind("found:move ", 0), 0u) << found;
    r.found[n] = found.substr(found.size() >= 11 ? 11 : 0);
    r.time_text[n] = next();
    std::smatch m;
    if (std::regex_match(r.time_text[n], m, time_re))
      r.seconds[n] = std::stod(m[1]);
    else
      ADD_FAILURE() << r.time_text[n];
  }
  int found = 0;
  double seconds = 0;
  unsigned long nodes = 0; // as wide as the engine's counters, wrapping alike
  for (int n = 0; n < 6; ++n) {
    found += r.found[n] == Positions[n].expected;
    seconds += r.seconds[n];
    nodes += r.nodes[n];
  }
  EXPECT_EQ(next(), "");
  EXPECT_EQ(next(), "");
  EXPECT_EQ(next(), "total found: " + std::to_string(found) + " ");
  std::string total_seconds = next();
  // The engine sums the unrounded times; allow for the rounding to 6 places.
  EXPECT_TRUE(total_seconds == "total seconds: " + std::to_string(int(seconds)) + " " ||
              total_seconds == "total seconds: " + std::to_string(int(seconds + 1e-5)) + " " ||
              total_seconds == "total seconds: " + std::to_string(int(seconds - 1e-5)) + " ")
      << total_seconds << " for " << seconds;
  EXPECT_EQ(next(), "total nodes: " + std::to_string(long(nodes)) + " ");
  EXPECT_EQ(next(), "");
  EXPECT_EQ(next(), "");
  EXPECT_EQ(at, lines.size()) << "more after the report";
  return r;
}

TEST(E2eTestSuite, TestAsTheFirstCommand) {
  if (skip_test_suite()) GTEST_SKIP() << "six depth-9 searches: skipped in this build";
  TempDir dir;
  auto s = run_engine(dir.path, "test\nxboard\n", 1800);
  ASSERT_FALSE(s.timed_out);
  EXPECT_EQ(s.exit_code, 0);
  auto lines = split_lines(s.out);
  Report r = read_report(lines, "# no book.bin found");
  // One statistics line per search, node counts as reported.
  auto log = debug_log(dir);
  ASSERT_EQ(log.size(), 6u);
  for (int n = 0; n < 6; ++n) {
    Stats st;
    ASSERT_TRUE(parse_stats(log[n], st)) << log[n];
    EXPECT_EQ((unsigned long)st.nodes, r.nodes[n]) << n;
  }
  // The command after "test" is never read.
  EXPECT_EQ(s.out.find("feature done=0"), std::string::npos);
}

TEST(E2eTestSuite, APositionAnsweredFromTheBook) {
  if (skip_test_suite()) GTEST_SKIP() << "six depth-9 searches: skipped in this build";
  // The key of the second position, as the engine reports it missing.
  std::string key_text;
  {
    TempDir dir;
    write_book(dir.file("book.bin"), {{0x463b96181691fc9cULL, book_move("e2e4"), 1}});
    auto s = run_engine(dir.path, lines_of({"xboard", "sd 0",
                                            "setboard 3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/"
                                            "2R5 w ---- - 0 1",
                                            "go"}));
    for (const auto& line : split_lines(s.out))
      if (line.rfind("# No Scuh Book-KEY: ", 0) == 0) key_text = line.substr(20);
    ASSERT_FALSE(key_text.empty()) << s.out;
  }
  TempDir dir;
  write_book(dir.file("book.bin"), {{std::stoull(key_text), book_move("d4d5"), 1}});
  auto s = run_engine(dir.path, "test\n", 1800);
  ASSERT_FALSE(s.timed_out);
  EXPECT_EQ(s.exit_code, 0);
  Report r = read_report(split_lines(s.out), "# No Scuh Book-KEY: ");
  // The book move counts as found; no search ran for it: no nodes, no time.
  EXPECT_TRUE(r.from_book[1]);
  EXPECT_EQ(r.found[1], "d4d5");
  EXPECT_EQ(r.nodes[1], 0u);
  EXPECT_EQ(r.time_text[1], "time: 0.000000 ");
  EXPECT_EQ(debug_log(dir).size(), 5u);
}

} // namespace
