// Helpers shared by the search tests: a table and a worker to search with,
// a game from a test position, the counters that tell two searches apart,
// and a reporter that records what a search reports.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "board/hash.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "engine/report.h"
#include "game/game.h"
#include "search/alphabeta.h"
#include "search/rootsearch.h"
#include "search/table.h"
#include "search/worker.h"
#include "tests/core_system.h"
#include "tests/unit/board_test_util.h"

namespace search_test {

using board_test::from_fen;
using board_test::gencaptures_as;
using board_test::genmoves_as;
using board_test::genquiets_as;
using board_test::same_position;
using board_test::text_move;

inline std::string text_of(Move m) {
  char buf[8];
  return move_text(m, buf);
}

// A table of 1 MB and a worker searching with it: what one search needs.
struct SearchRig {
  TranspositionTable table{core_system::memory()};
  std::unique_ptr<Worker> worker;

  SearchRig() {
    board_test::init_once();
    table.allocate(1);
    worker = std::make_unique<Worker>(table, core_system::clocks());
  }

  // An empty table and a worker ready to search p below the root at `ply`:
  // p as its position, zero counters, no limit, no game keys before it (an
  // empty game history) and p's key first in the line.
  Worker& fresh(const Position& p, int ply = 0) {
    table.allocate(1);
    Worker& w = *worker;
    w.pos = p;
    std::memset(gameKeys, 0, sizeof gameKeys);
    w.gameKeys = gameKeys;
    w.rootPly = ply;
    w.lineKeys[0] = p.board.hash;
    w.stats = SearchStatistics{};
    w.visited = 0;
    w.limits = SearchLimits{};
    w.aborted = 0;
    w.clock = SearchClock{};
    return w;
  }

  // Whether the worker holds p's position again.
  bool holds(const Position& p) const {
    return std::memcmp(&worker->pos.board, &p.board, sizeof(Board)) == 0 &&
           std::memcmp(worker->pos.map, p.map, sizeof(PieceMap)) == 0 &&
           worker->pos.side == p.side && worker->pos.lastMove.bits == p.lastMove.bits;
  }

  HashKey gameKeys[GAME_HISTORY_SIZE];
};

// The game a front end would hold for p at game ply `ply`: p's position, side
// and last move, an empty history with p's key recorded at `ply`.
inline Game game_of(const Position& p, int ply = 0) {
  Game g;
  g.reset();
  g.pos = p;
  g.ply = ply;
  g.record(p.board.hash);
  return g;
}

// Limits with a depth and no other bound: the depth alone decides.
inline SearchLimits depth_limits(int maxDepth) {
  SearchLimits limits;
  limits.maxDepth = maxDepth;
  return limits;
}

// The counters that tell two searches apart.
struct Counters {
  NodeCount nodes, moves;
  int betaCuts, alphaCuts, ttMove;
  bool operator==(const Counters&) const = default;
};
inline Counters counters(const SearchStatistics& s) {
  return {s.nodes, s.moves, s.betaCuts, s.alphaCuts, s.ttMove};
}
inline std::ostream& operator<<(std::ostream& os, const Counters& c) {
  return os << "{nodes " << c.nodes << ", moves " << c.moves << ", beta " << c.betaCuts
            << ", alpha " << c.alphaCuts << ", tt " << c.ttMove << "}";
}

// One line of a finished iteration as reported (`line` counts from 1), or a
// new best (`score` the score it beat, no variation, `line` 0).
struct LineReport {
  int depth;
  int score;
  int centiseconds;
  NodeCount nodes;
  Move move;
  MoveLine pv;
  int rootPly;
  int line;
  int selDepth;
};

// Records every report of a search (and of the engine's book), in order; an
// iteration as one ITERATION report for each of its lines.
class RecordingReporter : public EngineReporter {
public:
  enum Kind { STARTED, ITERATION, NEW_BEST, FINISHED, BOOK_MOVE, BOOK_KEY_MISSING, NO_BOOK };
  struct Report {
    Kind kind;
    LineReport progress;    // ITERATION and NEW_BEST
    SearchStatistics stats; // FINISHED
    Move move;              // BOOK_MOVE
    HashKey key;            // BOOK_KEY_MISSING
  };
  std::vector<Report> reports;

  void search_started() override { reports.push_back({STARTED, {}, {}, NO_MOVE, 0}); }
  void iteration_done(const IterationDone& it) override {
    for (int j = 0; j < it.count; ++j) {
      const RootLine& l = it.lines[j];
      const LineReport line{it.depth, l.score,    it.centiseconds, it.nodes,  l.move,
                            l.pv,     it.rootPly, j + 1,           l.selDepth};
      reports.push_back({ITERATION, line, {}, NO_MOVE, 0});
    }
  }
  void new_best(const NewBest& b) override {
    const LineReport best{b.depth, b.beaten, b.centiseconds, b.nodes, b.move, {}, b.rootPly, 0, 0};
    reports.push_back({NEW_BEST, best, {}, NO_MOVE, 0});
  }
  void search_finished(const SearchStatistics& s) override {
    reports.push_back({FINISHED, {}, s, NO_MOVE, 0});
  }
  void book_move(Move m) override { reports.push_back({BOOK_MOVE, {}, {}, m, 0}); }
  void book_key_missing(HashKey k) override {
    reports.push_back({BOOK_KEY_MISSING, {}, {}, NO_MOVE, k});
  }
  void book_not_found() override { reports.push_back({NO_BOOK, {}, {}, NO_MOVE, 0}); }

  int count(Kind kind) const {
    int n = 0;
    for (const Report& r : reports) n += r.kind == kind;
    return n;
  }
  std::vector<LineReport> of(Kind kind) const {
    std::vector<LineReport> out;
    for (const Report& r : reports) {
      if (r.kind == kind) out.push_back(r.progress);
    }
    return out;
  }

  // The search's reports as xboard's thinking output shows them: a heading
  // "depth score time nodes move" when the search starts, then one line
  // "depth score time nodes move" for every iteration and new best; with
  // `withTime` false the time column (CPU centiseconds, the only one that
  // differs between two runs of a search) reads "_".
  std::string thinking(bool withTime = true) const {
    std::string out;
    for (const Report& r : reports) {
      if (r.kind == STARTED) out += "depth score time nodes move\n";
      if (r.kind != ITERATION && r.kind != NEW_BEST) continue;
      const LineReport& p = r.progress;
      out += std::to_string(p.depth) + " " + std::to_string(p.score) + " " +
             (withTime ? std::to_string(p.centiseconds) : std::string("_")) + " " +
             std::to_string(p.nodes) + " " + text_of(p.move) + "\n";
    }
    return out;
  }
};

} // namespace search_test
