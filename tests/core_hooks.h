// Routines of the core that only the tests call: references and internals
// that the engine itself does not need, declared here so that no product
// header carries them.
#pragma once

#include <cstdio>

#include "board/board.h"
#include "board/position.h"
#include "book/book.h"

// genmoves as it was before the check and pin masks: every candidate is made,
// the king tested and the move taken back. Slower; the reference of the
// generator's tests.
int genmoves_by_trial(Position& pos, Move* list);

// First book entry whose key is not below `key` (binary search over whole
// entries).
BookEntry book_find_first(FILE* file, uint64_t key);
// A 16-bit book move as a Move on the given position.
Move book_convert_move(const PieceMap& map, uint16_t move);
