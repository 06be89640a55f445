// What a search tells a front end: each front end supplies a reporter that
// prints the news in its protocol's own words.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/pv.h"
#include "search/statistics.h"

// The most root lines a search keeps: the most best lines a front end asks
// for, and the most a level weighs.
constexpr int MAX_ROOT_LINES = 64;

// How far a score is known: exactly, or only that the true score is at
// least (LOWER) or at most (UPPER) it.
enum class ScoreBound : uint8_t { EXACT, LOWER, UPPER };

// A root move and what an iteration found for it.
struct RootLine {
  Move move;
  int score;
  ScoreBound bound;
  int depth;    // the iteration that searched it
  int selDepth; // the deepest ply from the root the search had reached by then
  // The principal variation, which starts with `move` (at most `depth`
  // moves, as far as the table holds it).
  MoveLine pv;
};

// A finished iteration: its lines, the best first (one, or the number of
// best lines the limits ask for, SearchLimits.multiPv).
struct IterationDone {
  int depth;
  int centiseconds; // CPU time since the search began
  NodeCount nodes;
  int rootPly; // absolute game ply of the searched position
  const RootLine* lines;
  int count;
};

// A root move beat the best score of the iteration and is searched again.
struct NewBest {
  int depth;
  int beaten; // the best score before it
  int centiseconds;
  NodeCount nodes;
  Move move;
  int rootPly;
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
  // An iteration finished: its lines, time and nodes.
  virtual void iteration_done(const IterationDone&) {}
  // A root move is about to be re-searched because it beat the best score.
  virtual void new_best(const NewBest&) {}
  // The search is over: what it counted (for the statistics line).
  virtual void search_finished(const SearchStatistics&) {}
  // Every SearchLimits.progressMs of a long search: where it stands.
  virtual void progress(const SearchTick&) {}
  // After the first SearchLimits.progressMs: the root move the iteration
  // `depth` is about to search, the `number`th (from 1) it searches.
  virtual void current_move(int, Move, int) {}
};
