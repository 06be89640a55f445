// The engine's news in xboard's words: thinking lines
// "depth score time nodes move", comments for the book, and the statistics
// line of every search appended to the debug log.
#pragma once

#include "engine/report.h"

class XboardReporter : public EngineReporter {
public:
  // The file each search appends its statistics line to; nullptr writes
  // none.
  const char* statsLogPath = "orvast.dbg";

  void search_started() override;
  void iteration_done(const IterationDone& iteration) override;
  void new_best(const NewBest& best) override;
  void search_finished(const SearchStatistics& stats) override;
  void book_move(Move m) override;
  void book_key_missing(HashKey key) override;
  void book_not_found() override;
};
