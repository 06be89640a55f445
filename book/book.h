// Polyglot opening book lookup.
#pragma once

#include <cstdio>

#include "board/position.h"

constexpr int BOOK_MAX_ENTRIES = 100;

struct BookEntry {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint32_t learn;
};

// What a lookup found.
enum class BookOutcome {
  NO_BOOK,     // no book file is open
  KEY_MISSING, // the book has no entry for the position's key
  NO_MOVE,     // entries, but none to play (all of weight 0, or no move this engine can make)
  MOVE,        // the entry of highest weight names `move`
};

struct BookProbe {
  BookOutcome outcome;
  Move move; // NO_MOVE unless outcome is MOVE
  HashKey key;
};

// One book file, opened once and read at every lookup. The book proposes a
// move; whether it is legal is for the caller to check.
class Book {
public:
  Book() = default;
  Book(const Book&) = delete;
  Book& operator=(const Book&) = delete;
  ~Book();

  // Closes the open file, if any, and opens the one at `path` (relative to
  // the working directory); nullptr or "" opens none. A file that cannot be
  // opened leaves the book without one, which each lookup reports.
  void open(const char* path);

  // The move of highest weight for the position.
  BookProbe probe(const Position& pos) const;

private:
  FILE* file_ = nullptr;
};
