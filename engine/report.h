// What the engine tells a front end: the search's news and the opening
// book's. Each front end supplies a reporter that prints them in its
// protocol's own words.
#pragma once

#include "board/board.h"
#include "search/report.h"

class EngineReporter : public SearchReporter {
public:
  // The opening book proposes this move.
  virtual void book_move(Move) {}
  // The book has no entry for this key.
  virtual void book_key_missing(HashKey) {}
  // A lookup found no open book file.
  virtual void book_not_found() {}
};
