// "go": the search limits from the go line, the search with standard input
// looked at while it runs, and the "bestmove" line, printed once per go.
#pragma once

#include <cstdint>

#include "board/movegen.h"
#include "uci/session.h"

// A word of a searchmoves list is kept up to this size (with its NUL): enough
// for any move and for a notice to show what the word was.
constexpr int UCI_SEARCH_WORD_SIZE = 16;

// The limits of one "go" line. Times in milliseconds; -1: not given.
struct UciGoLimits {
  int64_t wtime, btime, winc, binc;
  int64_t movestogo;
  int64_t depth;
  int64_t nodes;
  int64_t movetime;
  int infinite;
  int ponder;
  // The words after "searchmoves", up to the next word of the go line (at
  // most MAX_MOVES, each cut to UCI_SEARCH_WORD_SIZE - 1 characters), and
  // how many more the list held.
  int searchMoveCount;
  char searchMoves[MAX_MOVES][UCI_SEARCH_WORD_SIZE];
  int searchMovesDropped;
};

// Reads the limits of a "go" line. Unknown words and numbers that cannot be
// read are skipped; negative times count as 0.
UciGoLimits parse_go(const char* line);

// Handles a "go" line: searches the game position and prints "bestmove"
// ("go perft N" counts leaves instead, uci/perft.h). Returns 1 when "quit"
// arrived during the search.
int command_go(UciSession& s, const char* line);
