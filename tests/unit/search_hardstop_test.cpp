// The hard stop: a limit that is never reached changes nothing a search
// reports, counts or returns; a limit that is reached ends the search inside
// an iteration, restores the board and plays what the last completed
// iteration found.
#include <climits>
#include <sstream>
#include <vector>

#include "engine/engine.h"
#include "search/clock.h"
#include "tests/core_system.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

const char* const Positions[] = {
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b - - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w - - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b - - 0 1",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w - - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w - - 0 1",
};

// Thinking lines with the CPU-time column blanked, since only that may differ
// between two runs.
std::vector<std::string> masked_lines(const RecordingReporter& rec) {
  std::vector<std::string> lines;
  std::istringstream in(rec.thinking(false));
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

struct SearchRun {
  std::vector<std::string> lines;
  Move move;
  int score;
  Counters counters;
  int aborted;
};

// One root search from a fresh table, limited by a hard time limit (ms, or
// NO_HARD_STOP) and a node cap (or NO_NODE_LIMIT).
SearchRun search(const char* fen, int depth, int timeLimit, unsigned long nodeLimit) {
  static SearchRig rig;
  Position p = from_fen(fen);
  rig.table.allocate(1);
  const Game game = game_of(p);
  SearchLimits limits = depth_limits(depth);
  limits.hardMs = timeLimit;
  limits.nodeLimit = nodeLimit;
  RecordingReporter rec;
  const SearchResult r =
      rootsearch(*rig.worker, game, make_root_moves(game.pos, limits), limits, &rec);
  EXPECT_TRUE(rig.holds(p)) << fen;
  return {masked_lines(rec), r.best, r.score, counters(r.stats), r.aborted};
}

class HardStopTest : public ::testing::Test {};

TEST_F(HardStopTest, FarAwayLimitChangesNothing) {
  for (const char* fen : Positions) {
    SearchRun unlimited = search(fen, 5, NO_HARD_STOP, NO_NODE_LIMIT);
    SearchRun limited = search(fen, 5, 100000000, ULONG_MAX);
    EXPECT_EQ(limited.aborted, 0) << fen;
    EXPECT_EQ(limited.lines, unlimited.lines) << fen;
    EXPECT_EQ(limited.move, unlimited.move) << fen;
    EXPECT_EQ(limited.score, unlimited.score) << fen;
    EXPECT_EQ(limited.counters, unlimited.counters) << fen;
  }
}

// Score and move text of a thinking line "depth score time nodes move".
void score_and_move(const std::string& line, int& score, std::string& move) {
  std::istringstream fields(line);
  std::string depth, time, nodes;
  fields >> depth >> score >> time >> nodes >> move;
}

TEST_F(HardStopTest, ReachedLimitPlaysTheLastCompletedIteration) {
  int stops = 0;
  for (const char* fen : Positions) {
    SearchRun unlimited = search(fen, 6, NO_HARD_STOP, NO_NODE_LIMIT);
    // Caps from a few hundred nodes (inside the first iterations) to well
    // inside the last one; each run is a prefix of the free run.
    for (unsigned long cap : {1024ul, 5000ul, 20000ul, 100000ul}) {
      SearchRun stopped = search(fen, 6, NO_HARD_STOP, cap);
      if (!stopped.aborted) continue; // the whole search fitted under the cap
      ++stops;
      SCOPED_TRACE(std::string(fen) + " cap " + std::to_string(cap));
      ASSERT_LT(stopped.lines.size(), unlimited.lines.size());
      for (size_t i = 0; i < stopped.lines.size(); ++i) {
        EXPECT_EQ(stopped.lines[i], unlimited.lines[i]) << i;
      }
      // The search plays what the last completed iteration printed. In the
      // free transcript an iteration's own line is the last line of its depth
      // (its progress lines come before it); the stopped transcript may end
      // with progress lines of the unfinished iteration, never with its line.
      std::string lastIteration;
      for (size_t i = 0; i < stopped.lines.size(); ++i) {
        std::istringstream a(unlimited.lines[i]), b(unlimited.lines[i + 1]);
        int da = 0, db = 0;
        if (!(a >> da)) continue; // the header
        if (!(b >> db) || db != da) lastIteration = unlimited.lines[i];
      }
      if (lastIteration.empty()) {
        // No iteration finished: the unsearched first move and -32000.
        EXPECT_EQ(stopped.score, -32000);
        Position p = from_fen(fen);
        Move list[MAX_MOVES];
        genmoves(p, list);
        EXPECT_EQ(move_id(stopped.move), move_id(list[0]));
      } else {
        int score = 0;
        std::string move;
        score_and_move(lastIteration, score, move);
        EXPECT_EQ(stopped.score, score);
        EXPECT_EQ(text_of(stopped.move), move);
      }
    }
  }
  EXPECT_GE(stops, 12); // most caps fall inside the searches
}

TEST_F(HardStopTest, WallClockLimitEndsALongSearch) {
  // Depth 30 would take far longer than any test may; a limit of 200 ms ends
  // it inside an iteration. The slack allowed is generous: this checks the
  // mechanism, not the speed of the machine.
  const char* fen = Positions[4];
  const int64_t start = core_system::clocks().wall_ms();
  SearchRun r = search(fen, 30, 200, NO_NODE_LIMIT);
  EXPECT_LT(core_system::clocks().wall_ms() - start, 20000);
  EXPECT_EQ(r.aborted, 1);
  // What it plays is a legal root move that an iteration line announced
  // with the same score (the exact choice is pinned by the node-cap test);
  // on a machine so busy that not even the first iteration ended within the
  // limit, the first root move, unsearched.
  Position p = from_fen(fen);
  Move list[MAX_MOVES];
  const int n = genmoves(p, list);
  int legal = 0;
  for (int k = 0; k < n; ++k) legal |= list[k] == r.move;
  EXPECT_TRUE(legal);
  if (r.score == -32000) {
    EXPECT_EQ(move_id(r.move), move_id(list[0]));
  } else {
    int announced = 0;
    for (const auto& line : r.lines) {
      int score = 0;
      std::string move;
      score_and_move(line, score, move);
      announced |= score == r.score && move == text_of(r.move);
    }
    EXPECT_TRUE(announced);
  }

  // The engine still reports the statistics of a search it stopped.
  Engine engine{core_system::clocks(), core_system::memory()};
  engine.set_hash(1);
  Game game = game_of(p);
  SearchLimits limits = depth_limits(30);
  limits.hardMs = 200;
  RecordingReporter rec;
  const SearchResult stopped = engine.think(game, limits, &rec);
  EXPECT_EQ(stopped.aborted, 1);
  ASSERT_EQ(rec.count(RecordingReporter::FINISHED), 1);
  EXPECT_EQ(rec.reports.back().kind, RecordingReporter::FINISHED);
  EXPECT_EQ(counters(rec.reports.back().stats), counters(stopped.stats));
}

} // namespace
