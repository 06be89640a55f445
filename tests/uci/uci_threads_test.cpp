// The Threads option: several threads search one position, and every "go"
// still gets exactly one legal bestmove, whatever the limit and whatever
// arrives during the search.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movetext.h"
#include "game/game.h"
#include "tests/uci/uci_session.h"

namespace {

using namespace uci_test;

// A position as the tests give it to the engine: a FEN and moves after it.
struct GameSetup {
  std::string fen;
  std::vector<std::string> moves;

  std::string command() const {
    std::string c = "position fen " + fen;
    if (!moves.empty()) {
      c += " moves";
      for (const auto& m : moves) c += " " + m;
    }
    return c;
  }
};

// The game the engine plays from, built by the core alone: the referee of
// the engine's moves.
Game game_of(const GameSetup& setup) {
  build_board_tables();
  Game g;
  g.reset();
  const char* why = "";
  EXPECT_TRUE(g.set_checked_fen(setup.fen.c_str(), &why)) << why;
  for (const auto& text : setup.moves) {
    const Move m = legal_move_from_text(g.pos, text.c_str());
    EXPECT_NE(m, NO_MOVE) << text;
    g.play(m);
  }
  return g;
}

// 1 when the text is a legal move in the setup's position.
bool legal_in(const GameSetup& setup, const std::string& text) {
  Game g = game_of(setup);
  return legal_move_from_text(g.pos, text.c_str()) != NO_MOVE;
}

const std::vector<GameSetup> Positions = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", {"e2e4", "c7c5", "g1f3"}},
    {"r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1", {}},
    {"2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1", {}},
    {"6k1/5ppp/8/8/8/8/5PPP/R5K1 w - - 0 1", {}},                  // mate in one: a1a8
    {"k7/8/1K6/8/8/8/8/2Q5 b - - 0 1", {}},                        // one legal move: a8b8
    {"8/8/8/4k3/8/8/4P3/4K3 w - - 0 1", {"e1d1", "e5d5", "e2e4"}}, // en passant gone
};

// The go lines of every kind of limit; "infinite" and "ponder" ones are
// ended by `release` after a while.
struct Go {
  std::string line;
  std::string release; // "" when the search ends by itself
};
const std::vector<Go> Gos = {
    {"go depth 5", ""},
    {"go nodes 30000", ""},
    {"go movetime 150", ""},
    {"go wtime 2000 btime 2000 winc 20 binc 20", ""},
    {"go wtime 3000 btime 3000 movestogo 2", ""},
    {"go mate 2", ""},
    {"go infinite", "stop"},
    {"go ponder wtime 2000 btime 2000", "ponderhit"},
};

// Runs one go and checks the answer: exactly one bestmove, legal (or 0000
// when the side to move has none), within `timeoutMs`.
void expect_one_legal_bestmove(EngineProcess& e, const GameSetup& setup, const Go& go,
                               int timeoutMs = 60000) {
  SCOPED_TRACE(setup.command() + " / " + go.line);
  const int before = e.count_prefix("bestmove");
  e.send(setup.command());
  e.send(go.line);
  if (!go.release.empty()) {
    // The bestmove waits for the release.
    EXPECT_EQ(e.wait_for_prefix("bestmove", 150), "");
    e.send(go.release);
  }
  const std::string line = e.wait_for_prefix("bestmove", timeoutMs);
  ASSERT_FALSE(line.empty()) << "no bestmove";
  e.send("isready");
  e.wait_for_prefix("readyok", timeoutMs);
  EXPECT_EQ(e.count_prefix("bestmove"), before + 1) << "more than one bestmove";
  const std::string move = field(line, "bestmove");
  EXPECT_TRUE(legal_in(setup, move)) << line;
}

TEST(UciThreads, OptionIsListed) {
  Started s(ORVAST_UCI_BIN, 1);
  int listed = 0;
  for (const auto& l : s.engine.lines())
    listed += l == "option name Threads type spin default 1 min 1 max 256";
  EXPECT_EQ(listed, 1);
}

// Threads 1, 2, 4 and 8, each with every kind of limit, in turn on every
// position.
TEST(UciThreads, EveryGoGetsOneLegalBestmove) {
  for (int threads : {1, 2, 4, 8}) {
    SCOPED_TRACE("Threads " + std::to_string(threads));
    Started s(ORVAST_UCI_BIN, threads);
    s.engine.send("setoption name OwnBook value false");
    for (size_t k = 0; k < Gos.size(); ++k) {
      expect_one_legal_bestmove(s.engine, Positions[(k + size_t(threads)) % Positions.size()],
                                Gos[k]);
    }
  }
}

TEST(UciThreads, NoMoveIsAnsweredWith0000) {
  Started s(ORVAST_UCI_BIN, 4);
  s.engine.send("position fen k7/2Q5/1K6/8/8/8/8/8 b - - 0 1"); // stalemate
  EXPECT_EQ(bestmove_of(s.engine.search("go depth 4")), "0000");
}

// The node limit is the total of all threads; the reported nodes are too.
TEST(UciThreads, NodeLimitCountsEveryThread) {
  Started s(ORVAST_UCI_BIN, 4);
  s.engine.send("setoption name OwnBook value false");
  s.engine.send("position fen r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1");
  const auto lines = s.engine.search("go nodes 200000");
  unsigned long nodes = 0;
  for (const auto& l : lines)
    if (iteration_line(l)) nodes = std::stoul(field(l, "nodes"));
  // Each thread looks at the total at every 1024th node of its own and stops
  // once it has reached the limit: the total stays below the limit plus 1024
  // nodes a thread, whatever the scheduler does (see the single search's
  // test of the node limit).
  EXPECT_LT(nodes, 200000ul + 4 * 1024ul);
  EXPECT_GT(nodes, 0ul);
}

// stop, isready and quit reach a search of several threads at once.
TEST(UciThreads, StopIsreadyAndQuitDuringASearch) {
  Started s(ORVAST_UCI_BIN, 4);
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  e.send("position startpos");
  e.send("go infinite");
  e.wait_for_prefix("info depth 3", 30000);
  e.send("isready");
  EXPECT_FALSE(e.wait_for_prefix("readyok", 5000).empty());
  EXPECT_EQ(e.count_prefix("bestmove"), 0);
  const auto sent = Clock::now();
  e.send("stop");
  EXPECT_FALSE(e.wait_for_prefix("bestmove", 5000).empty());
  EXPECT_LT(ms_since(sent), 2000);

  e.send("go infinite");
  e.wait_for_prefix("info depth 3", 30000);
  e.send("quit");
  EXPECT_EQ(e.wait_exit(5000), 0);
  EXPECT_EQ(e.count_prefix("bestmove"), 2);
}

// Threads and Hash changed between searches, in every order; each search
// still answers once and legally.
TEST(UciThreads, ThreadsAndHashChangeBetweenSearches) {
  Started s(ORVAST_UCI_BIN, 1);
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  const struct {
    int threads, hash;
  } Steps[] = {{4, 1}, {1, 16}, {8, 2}, {2, 64}, {3, 8}, {1, 1}, {6, 4}};
  int k = 0;
  for (const auto& step : Steps) {
    e.send("setoption name Threads value " + std::to_string(step.threads));
    e.send("setoption name Hash value " + std::to_string(step.hash));
    expect_one_legal_bestmove(e, Positions[size_t(k) % Positions.size()], Gos[size_t(k) % 4]);
    ++k;
  }
}

// Many short searches in a row, as a fast game or an analysis GUI sends them.
TEST(UciThreads, TwoHundredShortSearches) {
  Started s(ORVAST_UCI_BIN, 4);
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  for (int k = 0; k < 200; ++k) {
    const GameSetup& setup = Positions[size_t(k) % Positions.size()];
    e.send(setup.command());
    const auto lines = e.search(k % 2 ? "go depth 3" : "go nodes 3000", 30000);
    const std::string move = bestmove_of(lines);
    ASSERT_TRUE(legal_in(setup, move)) << k << ": " << move;
  }
  e.send("isready");
  e.wait_for_prefix("readyok", 30000);
  EXPECT_EQ(e.count_prefix("bestmove"), 200);
}

} // namespace
