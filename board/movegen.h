// Legal move generation, ordered for the search.
#pragma once

#include "board/board.h"
#include "board/position.h"

constexpr int MAX_MOVES = 218;

// The order of every list, in full: by ordering score, highest first (a
// capture 16 * value of the captured kind - value of the mover's new kind;
// a quiet move the piece-square gain of the move; en passant 1500; castling
// the king's and rook's piece-square values at home less those on their new
// squares). Moves of equal score keep the order of generation, which is: the
// pieces kind by kind (pawns, knights, bishops, rooks, queens, king), each
// kind's pieces by ascending square and each piece's destinations by
// ascending square; then en passant (capturers by ascending square); then
// castling, king side before queen side. The sort is stable, so this order
// and the scores alone fix every list.
//
// Each generator lists moves of the side to move into `list` (MAX_MOVES
// long) and returns how many; the position's last move decides en passant.
// The board passes through each trial move and back: it is as it was when
// the generator returns.
//
// Every legal move (promotions to QUEEN only), sorted best first.
int genmoves(Position& pos, Move* list);
// The legal captures (with capturing promotions and en passant).
int gencaptures(Position& pos, Move* list);

// The non-capturing legal moves genmoves lists (castling included, no en
// passant), in the same order; the search generates its quiet moves with it
// once the first move and the captures have had their chance to cut off.
int genquiets(Position& pos, Move* list);

// The moves genmoves lists, in generation order (not sorted): for counting,
// where the order does not matter.
int genmoves_unsorted(Position& pos, Move* list);

// Whether genmoves would list at least one move; stops at the first it
// finds. `withEnPassant` false leaves en passant out (as if the position had
// no last move): the evaluation's test of mate.
bool has_legal_move(Position& pos, bool withEnPassant = true);

// Whether m is among the n moves of `list` (the same move: its identity).
inline bool move_in_list(const Move* list, int n, Move m) {
  for (int k = 0; k < n; ++k) {
    if (list[k] == m) return true;
  }
  return false;
}

// (order of b) - (order of a): positive sorts a after b.
int compare_moves(Move a, Move b);
// Stable sort by compare_moves (highest order first); allocates nothing.
void sort_moves(Move* list, int n);
