// Input no GUI should send: the engine answers with at most an "info
// string", keeps going, and stays ready.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

// Asks "isready" and returns what came before "readyok".
std::vector<std::string> until_ready(EngineProcess& e) {
  const size_t from = e.lines().size();
  e.send("isready");
  EXPECT_EQ(e.wait_for_prefix("readyok", 30000), "readyok");
  std::vector<std::string> out(e.lines().begin() + long(from), e.lines().end());
  out.pop_back();
  return out;
}

// A session with the given line ending, its output without the times.
std::vector<std::string> untimed_session(const std::string& eol) {
  Started s(ORVAST_UCI_BIN, 1); // node counts compared: one thread
  EngineProcess& e = s.engine;
  e.write_all("isready" + eol);
  EXPECT_EQ(e.wait_for_prefix("readyok", 30000), "readyok");
  e.write_all("setoption name MultiPV value 2" + eol + "ucinewgame" + eol +
              "position startpos moves e2e4 e7e5 g1f3" + eol + "go depth 5" + eol);
  EXPECT_NE(e.wait_for_prefix("bestmove", 120000), "");
  std::vector<std::string> out;
  for (const auto& line : e.lines())
    out.push_back(std::regex_replace(line, std::regex(" (nps|time) \\d+"), ""));
  return out;
}

TEST(UciHostile, CrLfEndingsReadAsLf) {
  // Each command read as it is without its CR: the same search, the same
  // lines, and no notice but the missing book's (a CR kept would make
  // "2\r" no number for MultiPV, and "g1f3\r" no move).
  const std::vector<std::string> lf = untimed_session("\n");
  EXPECT_EQ(untimed_session("\r\n"), lf);
  for (const auto& line : lf)
    if (line.rfind("info string", 0) == 0) EXPECT_EQ(line, "info string no book file book.bin");
  ASSERT_FALSE(lf.empty());
  EXPECT_EQ(lf.back().rfind("bestmove ", 0), 0u);
}

TEST(UciHostile, GoBeforeAnyPositionSearchesTheStartPosition) {
  Started s;
  EXPECT_TRUE(start_position_move(bestmove_of(s.engine.search("go depth 2"))));
}

TEST(UciHostile, JunkIsIgnoredWithOneNoticeEach) {
  const std::vector<std::string> Junk = {
      "",
      "   ",
      "\t",
      "xyzzy",
      "go!",
      "\x01\x02\xff\xfe",
      "setoption",
      "setoption name",
      "setoption name Nonsense value 3",
      "setoption name Hash value",
      "setoption name Hash value 12abc",
      "setoption name Move Overhead value -",
      "setoption name OwnBook value 1",
      "setoption value 5",
      "position",
      "position fen",
      "position fen ////////",
      "position fen 8/8/8/8/8/8/8/8 w - - 0 1",
      "position fen rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1 extra",
      "position startpos moves",
      "position startpos moves e2e4 e7e5 xx e2e4",
      "position startpos moves e9e4",
      "stop",
      "ponderhit",
      "debug on",
      "debug off",
      "register later",
      "ucinewgame ucinewgame",
  };
  Started s;
  EngineProcess& e = s.engine;
  for (const auto& line : Junk) {
    SCOPED_TRACE(line);
    e.send(line);
    auto said = until_ready(e);
    ASSERT_LE(said.size(), 1u);
    if (!said.empty()) EXPECT_TRUE(starts_with(said[0], "info string ")) << said[0];
  }
  // Windows line ends are whole commands too.
  e.write_all("position startpos moves e2e4\r\nisready\r\n");
  EXPECT_EQ(e.wait_for_prefix("readyok", 10000), "readyok");
  const std::string m = bestmove_of(e.search("go depth 2"));
  EXPECT_TRUE(m[1] == '7' || m[1] == '8') << m;
  e.send("quit");
  EXPECT_EQ(e.wait_exit(10000), 0);
}

TEST(UciHostile, OverlongLinesAreDroppedWhole) {
  Started s;
  EngineProcess& e = s.engine;
  // 200 000 characters without a newline, then its end: the line is dropped
  // and the next one is read from its start.
  e.write_all(std::string("position startpos moves") + std::string(200000, ' ') + "e2e4\n");
  auto said = until_ready(e);
  ASSERT_EQ(said.size(), 1u);
  EXPECT_TRUE(starts_with(said[0], "info string ")) << said[0];
  EXPECT_TRUE(start_position_move(bestmove_of(e.search("go depth 2"))));
  // A line just under the limit is read.
  std::string line = "position startpos moves e2e4";
  line += std::string(65535 - line.size() - 1, ' ');
  e.send(line);
  EXPECT_TRUE(until_ready(e).empty());
  const std::string m = bestmove_of(e.search("go depth 2"));
  EXPECT_TRUE(m[1] == '7' || m[1] == '8') << m;
}

// Numbers out of every range: the search still ends, with a move.
TEST(UciHostile, ExtremeNumbersInGo) {
  const char* const Gos[] = {
      "go depth -5",
      "go depth 0",
      "go depth abc",
      "go nodes -1 depth 2",
      "go nodes 99999999999999999999999 depth 2",
      "go movetime -100",
      "go movetime 0",
      "go wtime -1000 btime -1000",
      "go wtime 0 btime 0 winc 0 binc 0",
      "go wtime 1000 btime 1000 movestogo -3",
      "go wtime 1000 btime 1000 movestogo 0",
      "go wtime 1000 btime 1000 winc -99999999999999999999",
      "go wtime x btime y depth 2",
      "go searchmoves e2e4 d2d4 depth 2",
      "go mate 1",
  };
  Started s;
  EngineProcess& e = s.engine;
  e.send("position startpos");
  for (const char* go : Gos) {
    SCOPED_TRACE(go);
    const auto start = Clock::now();
    auto lines = e.search(go, 30000);
    EXPECT_TRUE(start_position_move(bestmove_of(lines)));
    EXPECT_LT(ms_since(start), 20000);
  }
  // A clock of centuries: the search goes on until "stop".
  e.send("go wtime 99999999999999999999 btime 99999999999999999999");
  EXPECT_FALSE(e.wait_for_prefix("info depth 2", 30000).empty());
  e.send("stop");
  EXPECT_TRUE(start_position_move(bestmove_of({e.wait_for_prefix("bestmove", 5000)})));
}

} // namespace
