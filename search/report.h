// What the root search and the opening book tell a front end: each front end
// supplies a reporter that prints the news in its protocol's own words.
#pragma once

#include "board/board.h"

// One report of the root search. board, map, side and last_move give the
// position as it stands at the call: the root after a finished iteration,
// the position after `move` when a root move beats the best. A reporter may
// walk the principal variation from them (tt_principal_variation) but must
// leave them as it found them.
struct SearchProgress {
  int depth;
  int score;        // the iteration's score; for a new best, the score it beat
  int centiseconds; // CPU time since the search began
  unsigned long nodes;
  Move move;
  Board* board;
  PieceMap* map;
  int side;
  Move last_move;
};

// Any entry may be nullptr: that news is not reported.
struct SearchReporter {
  // A search begins its iterations.
  void (*search_started)();
  // An iteration finished: its depth, score, time, nodes and best move.
  void (*iteration_done)(const SearchProgress& progress);
  // A root move is about to be re-searched because it beat the best score.
  void (*new_best)(const SearchProgress& progress);
  // The opening book proposes this move.
  void (*book_move)(Move m);
  // The book has no entry for this key.
  void (*book_key_missing)(HashKey key);
  // A lookup found no open book file.
  void (*book_not_found)();
};

// The reporter of the running front end; nullptr reports nothing.
extern const SearchReporter* search_reporter;
