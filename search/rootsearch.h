// The root search: iterative deepening over the root moves of a game.
#pragma once

#include "board/board.h"
#include "game/game.h"
#include "search/limits.h"
#include "search/report.h"
#include "search/statistics.h"
#include "search/worker.h"

struct SearchResult {
  Move best;    // NO_MOVE when the side to move has no move
  int score;    // of the last completed iteration; -32000 when none completed
  int depth;    // the last completed iteration, 0 for none
  int aborted;  // a hard limit ended the search inside an iteration
  int searched; // 0: no search ran (no legal move, or a book move): no score
  int bookMove; // the move came from the opening book
  int selDepth; // the deepest ply from the root the search reached
  SearchStatistics stats;
};

// The root moves of a search, from the n moves genmoves listed in `list`
// (which holds MAX_MOVES): those the limits name (searchMoves, when it names
// any of them), where a named legal move that the generator leaves out (a
// promotion to a knight, bishop or rook; castling with the rook's path
// attacked) takes its place after the generator's; else all of them, and
// when more lines are asked for (multiPv above 1) than there are, the moves
// the generator leaves out after them, so that every legal move can have its
// line. Returns how many.
int root_moves(const Board& board, const PieceMap& map, int side, Move* list, int n,
               const SearchLimits& limits);

// Searches the game's position with the worker, within the limits, telling
// the reporter (nullptr: nobody) of its iterations. The game is not changed.
// A worker beside others (Worker::share) searches until the main worker
// stops it or it reaches the depth limit.
SearchResult rootsearch(Worker& w, const Game& game, const SearchLimits& limits,
                        SearchReporter* reporter);
