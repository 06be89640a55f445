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
  // The moves searched, the generator's in its order: the legal moves, or
  // those the limits name (SearchLimits::searchMoves), or with more best
  // lines asked for (multiPv) than the generator lists, those it lists and
  // then the legal moves it leaves out.
  Move moves[MAX_MOVES];
  int count;
  // The legal moves listed, all of them (what the statistics count).
  int generated;

  bool contains(Move m) const;
};

// The root moves of `pos` under `limits`: all legal moves the generator
// lists, or those the limits name when they name any of them (a named legal
// move the generator leaves out, a promotion to a knight, bishop or rook or
// castling with the rook's path attacked, after the generator's); and when
// more lines are asked for (multiPv above 1) than there are, the moves the
// generator leaves out after them, so that every legal move can have its
// line. `pos` is not changed.
RootMoves make_root_moves(const Position& pos, const SearchLimits& limits);
