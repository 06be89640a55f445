// Searches through the real binary: each kind of limit, "stop", "isready",
// "ponderhit" and "quit" while a search runs, and mate and stalemate. Times
// are checked with generous bounds only.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "tests/uci/uci_session.h"

using namespace uci_test;

namespace {

void pause_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// No line of the given prefix arrives within ms.
bool silent_for(EngineProcess& e, const std::string& prefix, int ms) {
  return e.wait_for([&](const std::string& l) { return starts_with(l, prefix); }, ms).empty();
}

struct Searching : public testing::Test {
  Started s;
  EngineProcess& e = s.engine;
  void SetUp() override {
    e.send("setoption name OwnBook value false");
    e.send("position startpos moves e2e4 e7e5 g1f3");
  }
};

TEST_F(Searching, DepthEndsAfterThatIteration) {
  // One thread: with helpers, one that completes the last iteration first
  // ends the search, and iterations of the main thread may be missing.
  e.send("setoption name Threads value 1");
  auto lines = e.search("go depth 5");
  auto it = iterations(lines);
  ASSERT_EQ(it.size(), 5u);
  for (int d = 1; d <= 5; ++d) EXPECT_EQ(words(it[size_t(d - 1)])[0], std::to_string(d));
  // Black's move, the first of the last principal variation.
  EXPECT_EQ(bestmove_of(lines), words(it.back()).back());
  int deepest = 0;
  for (const auto& l : lines) {
    if (!iteration_line(l)) continue;
    for (const char* key : {"seldepth", "score", "nodes", "nps", "time", "pv"})
      EXPECT_FALSE(field(l, key).empty()) << key << " in " << l;
    // The deepest ply reached so far: at least the depth (the first move's
    // line is searched with the full window, which no null move cuts, down
    // to its horizon), and never less than before.
    const int sel = std::stoi(field(l, "seldepth"));
    EXPECT_GE(sel, std::stoi(field(l, "depth"))) << l;
    EXPECT_GE(sel, deepest) << l;
    deepest = sel;
  }
}

// Every thread looks at the total every 1024 nodes of its own and stops when
// it has reached the limit: none can go on more than 1024 nodes past a look
// that saw the total below the limit, and the last such look of all saw
// every other thread's count up to its own last look. So the total stays
// below the limit plus 1024 a thread, however the threads are scheduled.
TEST_F(Searching, NodesStopsTheSearchNearTheCount) {
  auto lines = e.search("go nodes 20000");
  ASSERT_FALSE(iterations(lines).empty());
  const unsigned long most = 20000ul + 1024ul * unsigned(test_threads());
  for (const auto& l : lines)
    if (iteration_line(l)) EXPECT_LT(std::stoul(field(l, "nodes")), most) << l;
  EXPECT_FALSE(bestmove_of(lines).empty());
}

TEST_F(Searching, MovetimeAndTheClock) {
  auto timed = [&](const std::string& go) {
    const auto start = Clock::now();
    auto lines = e.search(go);
    EXPECT_FALSE(bestmove_of(lines).empty()) << go;
    return ms_since(start);
  };
  const long long movetime = timed("go movetime 1000");
  EXPECT_GE(movetime, 700);
  EXPECT_LT(movetime, 2500);
  // Black is to move: its clock counts, not White's hour.
  EXPECT_LT(timed("go wtime 3600000 btime 3000 winc 0 binc 0"), 1500);
  // The last move before the control may take much of the clock; one of 40
  // only a little.
  const long long last = timed("go wtime 3000 btime 3000 movestogo 1");
  const long long early = timed("go wtime 3000 btime 3000 movestogo 40");
  EXPECT_GE(last, 600);
  EXPECT_LT(last, 2900);
  EXPECT_LT(early, 700);
  // With an increment and a nearly empty clock the engine still moves in time.
  EXPECT_LT(timed("go wtime 100 btime 100 winc 100 binc 100"), 600);
}

TEST_F(Searching, IsreadyAndStopDuringAnEndlessSearch) {
  e.send("go infinite");
  ASSERT_FALSE(e.wait_for_prefix("info depth 3", 30000).empty());
  EXPECT_TRUE(silent_for(e, "bestmove", 300));
  auto start = Clock::now();
  e.send("isready");
  EXPECT_EQ(e.wait_for_prefix("readyok", 5000), "readyok");
  EXPECT_LT(ms_since(start), 1000);
  EXPECT_TRUE(silent_for(e, "bestmove", 200));
  start = Clock::now();
  e.send("stop");
  EXPECT_FALSE(e.wait_for_prefix("bestmove", 5000).empty());
  EXPECT_LT(ms_since(start), 1000);
  EXPECT_TRUE(silent_for(e, "bestmove", 300));
  EXPECT_EQ(e.count_prefix("bestmove"), 1);
}

// A search that ends by itself under "go infinite" still waits for "stop".
TEST_F(Searching, InfiniteWaitsForStopAfterItsLastIteration) {
  e.send("go infinite depth 2");
  ASSERT_FALSE(e.wait_for_prefix("info depth 2", 30000).empty());
  EXPECT_TRUE(silent_for(e, "bestmove", 500));
  e.send("isready");
  EXPECT_EQ(e.wait_for_prefix("readyok", 5000), "readyok");
  e.send("stop");
  EXPECT_FALSE(e.wait_for_prefix("bestmove", 5000).empty());
}

// What arrives during a search and is not for it is carried out afterwards,
// in order.
TEST_F(Searching, CommandsDuringASearchRunAfterIt) {
  e.send("go infinite");
  ASSERT_FALSE(e.wait_for_prefix("info depth 2", 30000).empty());
  e.write_all("position startpos moves e2e4\ngo depth 2\nstop\n");
  const std::string first = e.wait_for_prefix("bestmove", 5000);
  const std::string second = e.wait_for_prefix("bestmove", 30000);
  ASSERT_FALSE(second.empty());
  // The second answers the new position: Black to move.
  const std::string m = field(second, "bestmove");
  EXPECT_TRUE(m[1] == '7' || m[1] == '8') << second;
  EXPECT_EQ(e.count_prefix("bestmove"), 2);
}

TEST_F(Searching, PonderhitTurnsPonderingIntoATimedSearch) {
  e.send("go ponder wtime 10000 btime 10000 winc 100 binc 100");
  ASSERT_FALSE(e.wait_for_prefix("info depth 2", 30000).empty());
  EXPECT_TRUE(silent_for(e, "bestmove", 1500)) << "pondering must not end on the clock";
  const auto start = Clock::now();
  e.send("ponderhit");
  EXPECT_FALSE(e.wait_for_prefix("bestmove", 10000).empty());
  EXPECT_LT(ms_since(start), 3000);
  // Pondering on a move the opponent does not make: "stop" answers at once.
  e.send("go ponder wtime 10000 btime 10000");
  ASSERT_FALSE(e.wait_for_prefix("info depth 2", 30000).empty());
  e.send("stop");
  EXPECT_FALSE(e.wait_for_prefix("bestmove", 5000).empty());
  EXPECT_EQ(e.count_prefix("bestmove"), 2);
}

TEST_F(Searching, QuitDuringASearchEndsTheProcess) {
  e.send("go infinite");
  ASSERT_FALSE(e.wait_for_prefix("info depth 2", 30000).empty());
  const auto start = Clock::now();
  e.send("quit");
  EXPECT_EQ(e.wait_exit(5000), 0);
  EXPECT_LT(ms_since(start), 1000);
}

TEST_F(Searching, EndOfInputEndsAnEndlessSearch) {
  e.send("go infinite");
  ASSERT_FALSE(e.wait_for_prefix("info depth 2", 30000).empty());
  e.close_input();
  EXPECT_EQ(e.wait_exit(10000), 0);
  EXPECT_EQ(e.count_prefix("bestmove"), 1);
}

// Every root move into a position the game has seen twice: the first
// iteration finds the draw without counting a node, as every deeper one
// would, so the search ends after it (and its line is that move, the third
// repetition). The knights out and back twice put the position after Nf3 at
// plies 1 and 5; the root is Nf3 alone.
TEST(UciRepetition, ARootOfRepetitionsIteratesOnce) {
  Started s(ORVAST_UCI_BIN, 1);
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  e.send("position startpos moves g1f3 g8f6 f3g1 f6g8 g1f3 g8f6 f3g1 f6g8");
  for (const char* go : {"go depth 40 searchmoves g1f3", "go searchmoves g1f3"}) {
    SCOPED_TRACE(go);
    const auto lines = e.search(go);
    std::vector<std::string> its;
    for (const auto& l : lines)
      if (iteration_line(l)) its.push_back(l);
    ASSERT_EQ(its.size(), 1u);
    EXPECT_EQ(field(its[0], "depth"), "1");
    EXPECT_EQ(field(its[0], "nodes"), "0");
    EXPECT_NE(its[0].find(" score cp 0 "), std::string::npos) << its[0];
    EXPECT_EQ(its[0].substr(its[0].size() - 8), " pv g1f3") << its[0];
    EXPECT_EQ(lines.back(), "bestmove g1f3");
  }
}

// Mate and stalemate, also deep into a game: mate scores count moves from
// the searched position.
TEST(UciMate, MateAndStalemate) {
  const struct {
    const char* position;
    const char* go;
    const char* bestmove; // "" : any
    const char* score;    // of the last info line
  } Cases[] = {
      // Fool's mate: Black mates at once, at game ply 3 ...
      {"position startpos moves f2f3 e7e5 g2g4", "go depth 3", "d8h4", "mate 1"},
      // ... and White, mated, has no move.
      {"position startpos moves f2f3 e7e5 g2g4 d8h4", "go depth 3", "0000", "mate 0"},
      {"position fen 6k1/5ppp/8/8/8/8/8/K2R4 w - - 0 1", "go depth 3", "d1d8", "mate 1"},
      // Black's only move walks into mate.
      {"position fen 7k/8/6K1/8/8/8/8/R7 b - - 0 1", "go depth 4", "h8g8", "mate -1"},
      // Stalemate: no move, a draw.
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go depth 3", "0000", "cp 0"},
      {"position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1", "go movetime 100", "0000", "cp 0"},
  };
  Started s;
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.position);
    s.engine.send(c.position);
    auto lines = s.engine.search(c.go);
    EXPECT_EQ(bestmove_of(lines), c.bestmove);
    std::string last;
    for (const auto& l : lines)
      if (starts_with(l, "info depth") && !field(l, "score").empty()) last = l;
    auto w = words(c.score);
    EXPECT_EQ(field(last, "score") + " " + field(last, w[0]), c.score) << last;
  }
  // Without a legal move an endless search still waits for "stop".
  s.engine.send("position fen 7k/5Q2/6K1/8/8/8/8/8 b - - 0 1");
  s.engine.send("go infinite");
  EXPECT_TRUE(silent_for(s.engine, "bestmove", 300));
  s.engine.send("stop");
  EXPECT_EQ(s.engine.wait_for_prefix("bestmove", 5000), "bestmove 0000");
}

} // namespace
