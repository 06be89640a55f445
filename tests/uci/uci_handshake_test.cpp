// The handshake and the options, through the real binary.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "engine/identity.h"
#include "tests/e2e/e2e_test_util.h"
#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

TEST(UciHandshake, SilentUntilUciThenIdOptionsAndUciok) {
  e2e::TempDir dir;
  EngineProcess engine(dir.path);
  // Nothing at start-up, not even for a missing book.
  engine.wait_for([](const std::string&) { return true; }, 300);
  EXPECT_TRUE(engine.lines().empty());
  engine.send("uci");
  engine.wait_for_prefix("uciok", 30000);
  const std::vector<std::string> expected = {
      std::string("id name Orvast ") + ENGINE_VERSION,
      "id author the Orvast developers",
      "option name Hash type spin default 64 min 1 max 2047",
      "option name Clear Hash type button",
      "option name OwnBook type check default true",
      "option name BookFile type string default book.bin",
      "option name Move Overhead type spin default 50 min 0 max 5000",
      "option name Debug Log File type string default <empty>",
      "option name Threads type spin default 1 min 1 max 256",
      "option name MultiPV type spin default 1 min 1 max 64",
      "option name Ponder type check default false",
      "option name UCI_LimitStrength type check default false",
      "option name UCI_Elo type spin default 1200 min 600 max 1850",
      "option name Random Seed type spin default 0 min 0 max 2147483647",
      "option name UCI_Chess960 type check default false",
      "uciok",
  };
  EXPECT_EQ(engine.lines(), expected);
  engine.send("isready");
  EXPECT_EQ(engine.wait_for_prefix("readyok", 10000), "readyok");
  engine.send("quit");
  EXPECT_EQ(engine.wait_exit(10000), 0);
}

// The opening book: on by default from book.bin, off with OwnBook, another
// file with BookFile; a value OwnBook cannot take changes nothing.
TEST(UciOptions, OwnBookAndBookFile) {
  Started s;
  // The start position's Polyglot key, as published with the format.
  const uint64_t start_key = 0x463b96181691fc9cULL;
  e2e::write_book(s.dir.file("book.bin"), {{start_key, e2e::book_move("d2d4"), 10}});
  e2e::write_book(s.dir.file("other.bin"), {{start_key, e2e::book_move("g1f3"), 10}});
  EngineProcess& e = s.engine;
  // book.bin was opened at start-up, before it was written: open it again.
  e.send("setoption name BookFile value book.bin");
  e.send("position startpos");

  auto lines = e.search("go depth 3");
  EXPECT_EQ(bestmove_of(lines), "d2d4");
  EXPECT_EQ(lines.front(), "info string book move d2d4");
  EXPECT_TRUE(iterations(lines).empty());

  e.send("setoption name OwnBook value false");
  lines = e.search("go depth 3");
  EXPECT_EQ(iterations(lines).size(), 3u);
  for (const auto& l : lines) EXPECT_FALSE(starts_with(l, "info string")) << l;

  e.send("setoption name OwnBook value perhaps");
  lines = e.search("go depth 3");
  EXPECT_EQ(iterations(lines).size(), 3u) << "OwnBook must still be off";

  e.send("setoption name ownbook value TRUE"); // names and values in any case
  e.send("setoption name BookFile value other.bin");
  EXPECT_EQ(bestmove_of(e.search("go depth 3")), "g1f3");

  e.send("setoption name BookFile value missing.bin");
  lines = e.search("go depth 3");
  EXPECT_EQ(lines.front(), "info string no book file missing.bin");
  EXPECT_EQ(iterations(lines).size(), 3u);
  // Said once, not at every move.
  lines = e.search("go depth 2");
  for (const auto& l : lines) EXPECT_FALSE(starts_with(l, "info string")) << l;
}

std::vector<std::string> file_lines(const std::string& path) {
  return e2e::split_lines(e2e::read_file(path));
}

TEST(UciOptions, DebugLogFileTakesTheStatisticsLine) {
  Started s;
  EngineProcess& e = s.engine;
  e.send("position startpos moves e2e4");
  e.search("go depth 2");
  // Empty by default: no log anywhere in the working directory.
  EXPECT_EQ(system(("test -z \"$(ls -A '" + s.dir.path + "')\"").c_str()), 0);

  e.send("setoption name Debug Log File value stats log.txt");
  e.search("go depth 2");
  e.search("go depth 3");
  auto log = file_lines(s.dir.file("stats log.txt"));
  ASSERT_EQ(log.size(), 2u);
  e2e::Stats st;
  EXPECT_TRUE(e2e::parse_stats(log[0], st)) << log[0];

  e.send("setoption name Debug Log File value <empty>");
  e.search("go depth 2");
  EXPECT_EQ(file_lines(s.dir.file("stats log.txt")).size(), 2u);
}

long rss_kb(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/status");
  std::string key;
  while (in >> key) {
    if (key == "VmRSS:") {
      long kb = 0;
      in >> kb;
      return kb;
    }
    in.ignore(1 << 20, '\n');
  }
  return -1;
}

// Hash sizes the table: a value that is no number changes nothing, one out
// of range is clamped (the table is filled at once, so its size shows in the
// resident memory).
TEST(UciOptions, HashResizesTheTable) {
  if (e2e::runs_in_a_process_of_its_own())
    GTEST_SKIP() << "the engine runs in a process of its own, not the one started";
  Started s;
  EngineProcess& e = s.engine;
  auto set = [&](const std::string& value) {
    e.send("setoption name Hash value " + value);
    e.send("isready");
    e.wait_for_prefix("readyok", 30000);
    return rss_kb(e.pid());
  };
  const long small = set("1");
  // 256 MB holds 2^23 entries of 32 bytes (x86-64) or 28 bytes (x86).
  const long big = small + 200 * 1024;
  EXPECT_GT(set("256"), big);
  EXPECT_GT(set("lots"), big) << "a value that is no number changed the table";
  EXPECT_GT(set(""), big);
#if !defined(__SANITIZE_ADDRESS__) // the sanitizer keeps freed memory resident
  EXPECT_LT(set("-5"), small + 50 * 1024) << "-5 is clamped to 1 MB";
#endif
  e.send("setoption name Clear Hash");
  e.send("position startpos");
  EXPECT_TRUE(start_position_move(bestmove_of(e.search("go depth 2"))));
}

// Move Overhead is kept off the time a search may take.
TEST(UciOptions, MoveOverheadShortensTheSearch) {
  Started s;
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  e.send("position startpos");
  e.send("setoption name Move Overhead value 1500");
  auto start = Clock::now();
  e.search("go movetime 2000");
  const long long with_overhead = ms_since(start);
  e.send("setoption name Move Overhead value 0");
  start = Clock::now();
  e.search("go movetime 2000");
  const long long without = ms_since(start);
  EXPECT_GE(with_overhead, 900);
  EXPECT_LT(with_overhead, 1800);
  EXPECT_GE(without, 1900);
  EXPECT_LT(without, 4000);
}

} // namespace
