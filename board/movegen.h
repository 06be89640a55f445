// Legal move generation, ordered for the search.
#pragma once

#include "board/board.h"

constexpr int MAX_MOVES = 218;

// Every legal move of `side` (promotions to QUEEN only), sorted best first.
int genmoves(Board& board, PieceMap& map, Move* list, int side, Move lastMove);
// The legal captures of `side` (with capturing promotions and en passant).
int gencaptures(Board& board, PieceMap& map, Move* list, int side, Move lastMove);

// The non-capturing legal moves genmoves lists (castling included, no en
// passant), in the same order; the search generates its quiet moves with it
// once the first move and the captures have had their chance to cut off.
int genquiets(Board& board, PieceMap& map, Move* list, int side);

// genmoves as it was before the check and pin masks: every candidate is made,
// the king tested and the move taken back. Slower; the reference of the tests.
int genmoves_by_trial(Board& board, PieceMap& map, Move* list, int side, Move lastMove);

// The moves genmoves lists, in generation order (not sorted): for counting,
// where the order does not matter.
int genmoves_unsorted(Board& board, PieceMap& map, Move* list, int side, Move lastMove);

// 1 when genmoves would list at least one move; stops at the first it finds.
int has_legal_move(Board& board, PieceMap& map, int side, Move lastMove);

// (order of b) - (order of a): positive sorts a after b.
int compare_moves(Move a, Move b);
// Stable sort by compare_moves (highest order first); allocates nothing.
void sort_moves(Move* list, int n);
