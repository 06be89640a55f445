// Polyglot opening book lookup.
#pragma once

#include <cstdio>

#include "board/board.h"

constexpr int BOOK_MAX_ENTRIES = 100;

struct BookEntry {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
  uint32_t learn;
};

// Closes the open book, if any, and opens the book file at `path` (relative
// to the working directory); nullptr or "" opens none. A file that cannot be
// opened leaves the engine without a book, which each lookup reports.
void book_open(const char* path);
// The open book file, or nullptr.
FILE* book_file();

// The book move of highest weight for the position, or NO_MOVE.
Move book_probe(Board& board, PieceMap& map, int side, Move lastMove);
// First entry whose key is not below `key` (binary search over whole entries).
BookEntry book_find_first(FILE* file, uint64_t key);
// A 16-bit book move as a Move on the given position.
Move book_convert_move(const Board& board, const PieceMap& map, uint16_t move);
