// The engine's news in UCI words: "info depth ..." lines for each finished
// iteration with the principal variations the search found, as many as the
// MultiPV option asks for, "info string" notes for the book, and the
// statistics line in the Debug Log File.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/report.h"
#include "search/clock.h"
#include "search/pv.h"
#include "search/rootsearch.h"
#include "uci/options.h"

class UciReporter : public EngineReporter {
public:
  // `clocks`: the engine's, which the time of the info lines is read on.
  UciReporter(const UciOptions& options, const Clocks& clocks)
      : options_(options), clocks_(clocks) {}

  // Wall-clock moment the running search's go arrived: the time field of
  // every info line counts from it.
  int64_t searchStartMs = 0;
  // Set once a missing book file has been reported; cleared at each opening.
  int bookMissingSaid = 0;

  void search_started() override;
  void iteration_done(const IterationDone& iteration) override;
  void search_finished(const SearchStatistics& stats) override;
  void progress(const SearchTick& tick) override;
  void current_move(int depth, Move m, int number) override;
  void book_move(Move m) override;
  void book_not_found() override;

  // The lines a finished search ends with (searched at game ply
  // `rootPly`): the best ones, as many as MultiPV shows, the last of them
  // the played line when it is not among them (a level's lesser choice).
  // Each one that differs from the line last printed in its place is
  // printed now, with the deepest ply the whole search reached, so that
  // the lines shown end with the one played.
  void lines_played(const SearchResult& result, int rootPly);

private:
  void print_line(const RootLine& line, int number, NodeCount nodes, int selDepth, int rootPly);

  const UciOptions& options_;
  const Clocks& clocks_;
  // The lines printed since the search began, in their places (multipv 1, 2, ...).
  RootLine printed_[MAX_ROOT_LINES];
  int printedCount_ = 0;
};

// The score in UCI words: "cp S", or "mate M" in moves from the side to
// move's view. Mate scores count from the absolute game ply: a side mated at
// ply p scores p - 30000, so `rootPly` is the game ply of the searched
// position.
const char* score_text(int score, int rootPly, char* out, size_t outSize);
