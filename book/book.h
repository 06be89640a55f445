// Polyglot opening book lookup in "book.bin".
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

// Opens "book.bin" in the working directory once, for the life of the process.
void book_open();
// The open book file, or nullptr.
FILE* book_file();
// Closes the book (tests only; the engine never closes it) and opens `path`
// instead, or none when path is nullptr.
void book_reopen_for_test(const char* path);

// The book move of highest weight for the position, or NO_MOVE.
Move book_probe(Board& board, PieceMap& map, int side, Move lastMove);
// First entry whose key is not below `key` (binary search over whole entries).
BookEntry book_find_first(FILE* file, uint64_t key);
// A 16-bit book move as a Move on the given position.
Move book_convert_move(const Board& board, const PieceMap& map, uint16_t move);
