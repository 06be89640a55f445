// Analysis through the real binary: MultiPV, go searchmoves, the progress
// lines of a long search, and pondering with every kind of go field.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/movetext.h"
#include "game/game.h"
#include "tests/uci/uci_session.h"

namespace {

using namespace uci_test;

// The position a FEN gives, set up by the core alone: the referee of the
// moves the engine prints.
Game game_of(const std::string& fen) {
  build_board_tables();
  Game g;
  g.reset();
  const char* why = "";
  EXPECT_TRUE(g.set_checked_fen(fen.c_str(), &why)) << fen << ": " << why;
  return g;
}

// 1 when the moves are legal one after the other from the FEN's position.
bool legal_line(const std::string& fen, const std::vector<std::string>& moves) {
  Game g = game_of(fen);
  for (const auto& text : moves) {
    const Move m = legal_move_from_text(g.pos, text.c_str());
    if (m == NO_MOVE) return false;
    g.play(m);
  }
  return true;
}

// The moves of an info line's variation.
std::vector<std::string> pv_of(const std::string& line) {
  const auto w = words(line);
  for (size_t i = 0; i < w.size(); ++i)
    if (w[i] == "pv") return std::vector<std::string>(w.begin() + long(i) + 1, w.end());
  return {};
}

// The score of an info line in centipawns, mate scores beyond every other.
int score_of(const std::string& line) {
  const auto w = words(line);
  for (size_t i = 0; i + 2 < w.size(); ++i) {
    if (w[i] != "score") continue;
    const int v = std::stoi(w[i + 2]);
    if (w[i + 1] == "mate") return v > 0 ? 100000 - v : -100000 - v;
    return v;
  }
  return 0;
}

// The iteration lines of a search, by depth: each depth's lines in the
// order printed.
std::vector<std::vector<std::string>> by_depth(const std::vector<std::string>& lines) {
  std::vector<std::vector<std::string>> out;
  for (const auto& l : lines) {
    if (!starts_with(l, "info depth") || field(l, "pv").empty()) continue;
    const size_t d = size_t(std::stoi(field(l, "depth")));
    if (out.size() < d) out.resize(d);
    out[d - 1].push_back(l);
  }
  return out;
}

bool is_progress(const std::string& l) {
  return starts_with(l, "info depth") && !field(l, "hashfull").empty();
}
bool is_currmove(const std::string& l) {
  return starts_with(l, "info depth") && !field(l, "currmove").empty();
}

struct Analysis : public testing::Test {
  Started s;
  EngineProcess& e = s.engine;
  void SetUp() override { e.send("setoption name OwnBook value false"); }
};

// Positions whose three best moves are certain by material. White (in the
// second, Black, on the mirrored board) is a queen down: rook, knight and
// three pawns against queen, rook, knight and three pawns. Its knight on b5
// attacks Black's queen (c3), rook (d6) and knight (a7) at once; none of the
// three is defended, and nothing else of White's attacks anything. On each
// of those squares the knight stands where no Black piece attacks it. So
// taking the queen evens the material, taking the rook leaves White a queen
// for a rook behind, taking the knight a queen for a knight behind, and any
// other move leaves it a whole queen behind (most lose the knight as well,
// which Black's knight attacks): the lines are the queen's capture, the
// rook's and the knight's, in that order. (An independent engine at depth
// 20 agrees: 0, -350 and -517 centipawns, the next move -696.)
const struct {
  const char* fen;
  const char* lines[3];
} Forks[] = {
    {"6k1/n4ppp/3r4/1N6/8/2q4P/5PP1/1R4K1 w - - 0 1", {"b5c3", "b5d6", "b5a7"}},
    {"1r4k1/5pp1/2Q4p/8/1n6/3R4/N4PPP/6K1 b - - 0 1", {"b4c6", "b4d3", "b4a2"}},
};

TEST_F(Analysis, MultiPvThreeLinesOfMaterial) {
  e.send("setoption name MultiPV value 3");
  for (const auto& fork : Forks) {
    SCOPED_TRACE(fork.fen);
    e.send(std::string("position fen ") + fork.fen);
    const auto lines = e.search("go depth 6");
    const auto depths = by_depth(lines);
    ASSERT_EQ(depths.size(), 6u);
    for (size_t d = 0; d < depths.size(); ++d) {
      SCOPED_TRACE("depth " + std::to_string(d + 1));
      // Three lines per iteration, numbered 1, 2, 3, best first, each a
      // legal line of its own move.
      ASSERT_EQ(depths[d].size(), 3u);
      for (int k = 0; k < 3; ++k) {
        const std::string& l = depths[d][size_t(k)];
        EXPECT_EQ(field(l, "multipv"), std::to_string(k + 1)) << l;
        EXPECT_TRUE(legal_line(fork.fen, pv_of(l))) << l;
        if (k > 0) EXPECT_GE(score_of(depths[d][size_t(k) - 1]), score_of(l));
      }
    }
    // The last iteration's lines are the three captures, in order, and
    // the bestmove is the first line's move.
    const auto& last = depths.back();
    for (int k = 0; k < 3; ++k) EXPECT_EQ(pv_of(last[size_t(k)])[0], fork.lines[k]);
    EXPECT_GT(score_of(last[0]), score_of(last[1]));
    EXPECT_GT(score_of(last[1]), score_of(last[2]));
    EXPECT_EQ(bestmove_of(lines), fork.lines[0]);
  }
}

// More lines than legal moves: one line per legal move, each iteration, the
// moves the engine's generator leaves out (promotions to a knight, bishop or
// rook; castling with the rook's path attacked) included; a single legal
// move is still reported (and played).
TEST_F(Analysis, MultiPvBeyondTheLegalMoves) {
  e.send("setoption name MultiPV value 20");
  const struct {
    const char* fen;
    std::vector<std::string> moves; // every legal move
  } Cases[] = {
      // Black's king on a8: a7 and b7 are the White king's, b8 is free.
      {"k7/8/1K6/8/8/8/8/2Q5 b - - 0 1", {"a8b8"}},
      // b7 and b8 are the White king's, a7 is free.
      {"k7/2K5/8/8/8/8/8/7R b - - 0 1", {"a8a7"}},
      // Four pawn moves and the king's step to g1.
      {"7k/8/8/8/8/8/6PP/7K w - - 0 1", {"g2g3", "g2g4", "h2h3", "h2h4", "h1g1"}},
      // The pawn's four promotions; the king's steps but to f1 and f2, which
      // Black's king guards.
      {"8/1P6/8/8/8/8/6k1/4K3 w - - 0 1",
       {"b7b8q", "b7b8r", "b7b8b", "b7b8n", "e1d1", "e1d2", "e1e2"}},
      // The bishop on a8 attacks h1 through the long diagonal, but neither
      // f1 nor g1: castling is legal, the rook's corner attacked. Besides
      // it, the king's five steps and the rook's nine.
      {"b7/8/1k6/8/8/8/8/4K2R w K - 0 1",
       {"e1g1", "e1d1", "e1d2", "e1e2", "e1f1", "e1f2", "h1f1", "h1g1", "h1h2", "h1h3", "h1h4",
        "h1h5", "h1h6", "h1h7", "h1h8"}},
  };
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.fen);
    e.send(std::string("position fen ") + c.fen);
    const auto lines = e.search("go depth 3");
    const auto depths = by_depth(lines);
    ASSERT_EQ(depths.size(), 3u);
    for (const auto& d : depths) {
      ASSERT_EQ(d.size(), c.moves.size());
      std::vector<std::string> firsts;
      for (const auto& l : d) firsts.push_back(pv_of(l)[0]);
      std::sort(firsts.begin(), firsts.end());
      std::vector<std::string> expected = c.moves;
      std::sort(expected.begin(), expected.end());
      EXPECT_EQ(firsts, expected);
    }
    EXPECT_EQ(bestmove_of(lines), pv_of(depths.back()[0])[0]);
  }
}

// MultiPV 1, set after other values, searches and prints exactly what the
// engine does at its defaults (the node counts included); a value MultiPV
// cannot take changes nothing and says so once.
TEST(AnalysisDefaults, MultiPvOneIsTheDefaultSearch) {
  const std::string position =
      "position fen r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1";
  Started plain(ORVAST_UCI_BIN, 1);
  plain.engine.send("setoption name OwnBook value false");
  plain.engine.send(position);
  const auto expected = plain.engine.search("go depth 7");

  Started s(ORVAST_UCI_BIN, 1);
  EngineProcess& e = s.engine;
  e.send("setoption name OwnBook value false");
  e.send("setoption name MultiPV value 4");
  e.send(position);
  EXPECT_EQ(by_depth(e.search("go depth 3")).back().size(), 4u);
  for (const char* junk : {"four", "", "4.5"}) {
    const size_t from = e.lines().size();
    e.send(std::string("setoption name MultiPV value ") + junk);
    e.send("isready");
    e.wait_for_prefix("readyok", 10000);
    const std::vector<std::string> said(e.lines().begin() + long(from), e.lines().end() - 1);
    ASSERT_EQ(said.size(), 1u) << junk;
    EXPECT_TRUE(starts_with(said[0], "info string ")) << said[0];
  }
  EXPECT_EQ(by_depth(e.search("go depth 3")).back().size(), 4u) << "MultiPV must still be 4";
  e.send("setoption name MultiPV value 1");
  e.send("ucinewgame");
  e.send(position);
  const auto lines = e.search("go depth 7");
  // Every iteration line alike but for its time and speed (the progress
  // lines of a slow build come at moments of their own).
  auto iteration_lines = [](const std::vector<std::string>& from) {
    std::vector<std::string> out;
    for (const auto& l : from) {
      if (!starts_with(l, "info depth") || field(l, "pv").empty()) continue;
      const auto w = words(l);
      std::string text;
      for (size_t i = 0; i < w.size(); ++i) {
        if ((w[i] == "time" || w[i] == "nps") && i + 1 < w.size()) {
          ++i;
          continue;
        }
        text += w[i] + " ";
      }
      out.push_back(text);
    }
    return out;
  };
  EXPECT_EQ(iteration_lines(lines), iteration_lines(expected));
  EXPECT_EQ(iteration_lines(lines).size(), 7u);
  for (const auto& l : lines) EXPECT_TRUE(field(l, "multipv").empty()) << l;
  EXPECT_EQ(lines.back(), expected.back());
}

// searchmoves: one move is played even where it is a poor one; two moves
// leave the root those two (with MultiPV, a line for each); each word that
// names no legal move is ignored with a notice of its own while the legal
// moves around it count, and illegal words alone leave every move to the
// search.
TEST_F(Analysis, SearchmovesRestrictTheRoot) {
  // White's queen on d1 can take Black's undefended queen on d8 (which
  // attacks it in turn).
  const std::string fen = "3q3k/8/8/8/8/8/8/3QK3 w - - 0 1";
  e.send("position fen " + fen);
  EXPECT_EQ(bestmove_of(e.search("go depth 4")), "d1d8");
  // A king's step instead: played.
  auto lines = e.search("go depth 4 searchmoves e1f2");
  EXPECT_EQ(bestmove_of(lines), "e1f2");
  const auto depths = by_depth(lines);
  ASSERT_EQ(depths.size(), 4u);
  for (const auto& d : depths)
    for (const auto& l : d) EXPECT_EQ(pv_of(l)[0], "e1f2");
  // Two moves that do not take the queen.
  lines = e.search("go depth 4 searchmoves d1d2 e1e2");
  const std::string two = bestmove_of(lines);
  EXPECT_TRUE(two == "d1d2" || two == "e1e2") << two;
  for (const auto& d : by_depth(lines))
    for (const auto& l : d) EXPECT_TRUE(pv_of(l)[0] == "d1d2" || pv_of(l)[0] == "e1e2") << l;
  // The same two with MultiPV 3: two lines, the better first.
  e.send("setoption name MultiPV value 3");
  lines = e.search("go depth 4 searchmoves d1d2 e1e2");
  for (const auto& d : by_depth(lines)) ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(bestmove_of(lines), pv_of(by_depth(lines).back()[0])[0]);
  e.send("setoption name MultiPV value 1");
  // Words that name no legal move here around legal ones (a move of
  // Black's, one of no piece, capitals, junk): each ignored with a notice
  // that names it, the legal ones after them still searched.
  const auto notices = [](const std::vector<std::string>& from) {
    std::vector<std::string> out;
    for (const auto& l : from)
      if (starts_with(l, "info string")) out.push_back(l);
    return out;
  };
  lines = e.search("go depth 4 searchmoves a1a2 E1F1 e1f1 d8d1 x e1e2");
  const std::string kept = bestmove_of(lines);
  EXPECT_TRUE(kept == "e1f1" || kept == "e1e2") << kept;
  for (const auto& d : by_depth(lines))
    for (const auto& l : d) EXPECT_TRUE(pv_of(l)[0] == "e1f1" || pv_of(l)[0] == "e1e2") << l;
  const std::vector<std::string> said = notices(lines);
  ASSERT_EQ(said.size(), 4u);
  const char* const Ignored[] = {"a1a2", "E1F1", "d8d1", "x"};
  for (size_t k = 0; k < 4; ++k)
    EXPECT_EQ(said[k], std::string("info string searchmoves: ") + Ignored[k] +
                           " is not a legal move here; ignored");
  // The list ends at the next word of the go line.
  EXPECT_EQ(bestmove_of(e.search("go searchmoves e1f1 depth 3")), "e1f1");
  // Only illegal moves: every move is searched, so the queen is taken.
  lines = e.search("go depth 4 searchmoves d8d1");
  EXPECT_EQ(bestmove_of(lines), "d1d8");
  ASSERT_EQ(notices(lines).size(), 2u);
  EXPECT_EQ(notices(lines)[1],
            "info string searchmoves: no legal move named; every legal move is searched");
  // With a movetime and with infinite too.
  EXPECT_EQ(bestmove_of(e.search("go movetime 300 searchmoves e1e2")), "e1e2");
  e.send("go infinite searchmoves e1f2");
  ASSERT_FALSE(e.wait_for_prefix("info depth 3", 30000).empty());
  e.send("stop");
  EXPECT_EQ(field(e.wait_for_prefix("bestmove", 10000), "bestmove"), "e1f2");
  // A promotion to a knight, which the move generator does not list (it
  // lists the queen's alone), is searched and played as named; beside the
  // queen's, with MultiPV, each has its line.
  e.send("position fen 4k3/1P6/8/8/8/8/8/4K3 w - - 0 1");
  lines = e.search("go depth 4 searchmoves b7b8n");
  EXPECT_EQ(bestmove_of(lines), "b7b8n");
  for (const auto& d : by_depth(lines))
    for (const auto& l : d) EXPECT_EQ(pv_of(l)[0], "b7b8n") << l;
  e.send("setoption name MultiPV value 2");
  lines = e.search("go depth 4 searchmoves b7b8n b7b8q");
  const auto promotions = by_depth(lines);
  ASSERT_EQ(promotions.back().size(), 2u);
  EXPECT_EQ(pv_of(promotions.back()[0])[0], "b7b8q");
  EXPECT_EQ(pv_of(promotions.back()[1])[0], "b7b8n");
  e.send("setoption name MultiPV value 1");
  // Castling the rules allow where the generator does not castle: White's
  // rook on h1 attacks Black's corner h8, but neither f8 nor g8, and Black's
  // king is not in check (the queen on b7 guards c8, so the long castling
  // is not legal).
  e.send("position fen r3k2r/1Q6/8/8/8/8/8/R3K2R b KQkq - 0 1");
  lines = e.search("go depth 2 searchmoves e8g8");
  EXPECT_EQ(bestmove_of(lines), "e8g8");
  EXPECT_TRUE(notices(lines).empty()) << notices(lines)[0];
  for (const auto& d : by_depth(lines))
    for (const auto& l : d) EXPECT_EQ(pv_of(l)[0], "e8g8") << l;
  lines = e.search("go depth 2 searchmoves e8c8 e8g8");
  EXPECT_EQ(bestmove_of(lines), "e8g8");
  ASSERT_EQ(notices(lines).size(), 1u);
  EXPECT_EQ(notices(lines)[0], "info string searchmoves: e8c8 is not a legal move here; ignored");
}

// A long search tells where it stands about once a second: progress lines
// whose times lie a second or so apart, and currmove lines once the first
// second has passed; a search that ends within a second prints none of
// them. The long search is an endless one, stopped once it has printed two
// progress lines and a currmove line, so that a busy machine cannot make
// it too short to print them.
TEST_F(Analysis, ProgressLinesOnlyInLongSearches) {
  e.send("position startpos moves e2e4 c7c5 g1f3 d7d6");
  const size_t from = e.lines().size();
  e.send("go infinite");
  int progressSeen = 0, currmoveSeen = 0;
  e.wait_for(
      [&](const std::string& l) {
        progressSeen += is_progress(l);
        currmoveSeen += is_currmove(l);
        return progressSeen >= 2 && currmoveSeen >= 1;
      },
      120000);
  ASSERT_FALSE(e.timed_out()) << "no two progress lines and a currmove line in two minutes";
  ASSERT_FALSE(bestmove_of(e.search("stop")).empty());
  // Every line of the search, from the go to its bestmove.
  std::vector<std::string> lines;
  for (size_t k = from; k < e.lines().size() && !starts_with(e.lines()[k], "bestmove"); ++k)
    lines.push_back(e.lines()[k]);
  std::vector<long long> times;
  int currmoves = 0;
  for (const auto& l : lines) {
    if (is_progress(l)) {
      times.push_back(std::stoll(field(l, "time")));
      for (const char* key : {"seldepth", "nodes", "nps", "hashfull"})
        EXPECT_FALSE(field(l, key).empty()) << key << " in " << l;
      const int permille = std::stoi(field(l, "hashfull"));
      EXPECT_TRUE(permille >= 0 && permille <= 1000) << l;
    }
    if (is_currmove(l)) {
      ++currmoves;
      EXPECT_GE(std::stoi(field(l, "currmovenumber")), 1) << l;
    }
  }
  ASSERT_GE(times.size(), 2u);
  EXPECT_GE(times[0], 900);
  for (size_t k = 1; k < times.size(); ++k) EXPECT_GE(times[k] - times[k - 1], 900);
  EXPECT_GE(currmoves, 1);
  // Iteration and progress lines count their time from the same moment, the
  // go: in the order printed it never goes back.
  long long before = 0;
  for (const auto& l : lines) {
    if (!starts_with(l, "info") || field(l, "time").empty()) continue;
    const long long t = std::stoll(field(l, "time"));
    EXPECT_GE(t, before) << l;
    before = t;
  }

  lines = e.search("go movetime 200");
  for (const auto& l : lines) {
    EXPECT_FALSE(is_progress(l)) << l;
    EXPECT_FALSE(is_currmove(l)) << l;
  }
}

// go ponder with each kind of field, then ponderhit: no bestmove while
// pondering (not even when the search is done); after ponderhit, the
// search a plain go with the same fields would have been. Without a clock
// for the side to move (none at all, a clock of centuries that the reader
// cannot hold, only the opponent's) that is the five seconds of a go
// without limits.
TEST_F(Analysis, PonderhitGivesThePlainGoLimits) {
  const struct {
    const char* go;
    long long atLeastMs, atMostMs; // from ponderhit to bestmove
  } Cases[] = {
      {"go ponder", 4000, 9000},
      {"go ponder btime 9223372036854775807", 4000, 9000},
      {"go ponder btime 5000 binc 100", 4000, 9000},
      {"go ponder movetime 600", 250, 2500},
      {"go ponder depth 4", 0, 1500},
      {"go ponder nodes 20000", 0, 1500},
      {"go ponder wtime 2000 btime 60000", 0, 2000},
  };
  // White to move.
  e.send("position startpos moves e2e4 e7e5");
  for (const auto& c : Cases) {
    SCOPED_TRACE(c.go);
    const int before = e.count_prefix("bestmove");
    e.send(c.go);
    EXPECT_TRUE(e.wait_for_prefix("bestmove", 1500).empty()) << "pondering ended by itself";
    const auto hit = Clock::now();
    e.send("ponderhit");
    const std::string line = e.wait_for_prefix("bestmove", 20000);
    const long long took = ms_since(hit);
    ASSERT_FALSE(line.empty());
    EXPECT_GE(took, c.atLeastMs);
    EXPECT_LE(took, c.atMostMs);
    EXPECT_TRUE(legal_line("rnbqkbnr/pppp1ppp/8/4p3/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 1",
                           {field(line, "bestmove")}))
        << line;
    EXPECT_EQ(e.count_prefix("bestmove"), before + 1);
  }
}

} // namespace
