// What a search tells a front end: each front end supplies a reporter that
// prints the news in its protocol's own words.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/pv.h"
#include "search/statistics.h"

// One report of the root search: a finished iteration (one report for each
// of its lines), or a root move that beats the best and is searched again.
struct SearchProgress {
  int depth;
  int score;        // the iteration's score; for a new best, the score it beat
  int centiseconds; // CPU time since the search began
  NodeCount nodes;
  Move move;
  // For a finished iteration the principal variation, which starts with
  // `move` (at most `depth` moves, as far as the table holds it); for a new
  // best `move` alone.
  MoveLine pv;
  int rootPly;  // absolute game ply of the searched position
  int line;     // of several best lines (SearchLimits.multiPv), which one: 1 is the best
  int selDepth; // the deepest ply from the root the search has reached so far
};

// Where a running search stands, told now and then (SearchLimits.progressMs).
struct SearchTick {
  int depth;    // the iteration under way
  int selDepth; // the deepest ply from the root reached so far
  NodeCount nodes;
  int64_t atMs; // the wall clock when the tick was taken (Clocks::wall_ms)
  int hashfull; // per mille of the table in use
};

// Every entry does nothing unless a front end's reporter says otherwise.
class SearchReporter {
public:
  virtual ~SearchReporter() = default;
  // A search begins its iterations.
  virtual void search_started() {}
  // An iteration finished: its depth, score, time, nodes and best move.
  virtual void iteration_done(const SearchProgress&) {}
  // A root move is about to be re-searched because it beat the best score.
  virtual void new_best(const SearchProgress&) {}
  // The search is over: what it counted (for the statistics line).
  virtual void search_finished(const SearchStatistics&) {}
  // Every SearchLimits.progressMs of a long search: where it stands.
  virtual void progress(const SearchTick&) {}
  // After the first SearchLimits.progressMs: the root move the iteration
  // `depth` is about to search, the `number`th (from 1) it searches.
  virtual void current_move(int, Move, int) {}
};
