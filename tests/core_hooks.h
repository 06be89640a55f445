// Routines of the core that only the tests call: references and internals
// that the engine itself does not need, declared here so that no product
// header carries them.
#pragma once

#include <cstdio>

#include "board/board.h"
#include "board/position.h"
#include "book/book.h"
#include "engine/bounds.h"
#include "engine/engine.h"
#include "search/table.h"

// genmoves without the check and pin masks: every candidate is made, the
// king tested and the move taken back. Slower; the reference of the
// generator's tests.
int genmoves_by_trial(Position& pos, Move* list);

// First book entry whose key is not below `key` (binary search over whole
// entries).
BookEntry book_find_first(FILE* file, uint64_t key);
// A 16-bit book move as a Move on the given position.
Move book_convert_move(const PieceMap& map, uint16_t move);

// Whether the book has a file open: any lookup says so.
inline bool book_is_open(const Book& book) {
  Position empty{};
  return book.probe(empty).outcome != BookOutcome::NO_BOOK;
}

// Slot i of the table read out as it stands (key, move, score, flag and
// horizon), whatever a probe would find.
TTEntry tt_slot_entry(const TranspositionTable& table, uint32_t i);

// Bounds every later search and setting of `engine` (EngineBounds).
void bound_engine(Engine& engine, const EngineBounds& bounds);
