// The root moves of a search, listed once: the engine checks the book's move
// against them and every worker of the search starts from them.
#pragma once

#include "board/movegen.h"
#include "board/position.h"
#include "search/limits.h"

struct RootMoves {
  // The position the moves were listed on, as listing left it: the search
  // starts from it. (Listing makes and takes back every move; on a board
  // made inconsistent by moves played as given that need not restore every
  // bit, so the list belongs to the board it was made on.)
  Position pos;
  // The moves searched, in the generator's order: the legal moves, or those
  // of them the limits name (SearchLimits::searchMoves).
  Move moves[MAX_MOVES];
  int count;
  // The legal moves listed, all of them (what the statistics count).
  int generated;

  bool contains(Move m) const;
};

// The root moves of `pos` under `limits`: all legal moves, or those the
// limits name when they name any of them. A named promotion to a knight,
// bishop or rook (which the generator does not list) takes its place among
// them where the queen's promotion is listed. `pos` is not changed.
RootMoves make_root_moves(const Position& pos, const SearchLimits& limits);
