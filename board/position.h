// A position: everything the rules need to know of it, one value that the
// game and each search worker hold and that move generation, making moves,
// the evaluation, the book and the line walk take.
#pragma once

#include "board/board.h"

// The board and its piece map, the side to move and the move that led here
// (the en-passant square follows from it: the square a double step just
// passed over). The castle rights live in the board.
//
// Boards made inconsistent. The xboard front end plays user moves as given,
// unchecked, so a game's board may stop agreeing with itself (a piece on a
// square the map calls empty, two kinds on one square, a kind word past the
// kinds). Nothing may fault on such a board; the code that tolerates it is
// where the board is read: kind_on and kind_or_empty (board/primitives.h)
// keep map entries and move fields inside the kinds, the generator makes
// and tests every move of a board the king masks do not cover (board/pins.h,
// board/movegen.cpp), and the root moves are listed on a copy of the game's
// position, from which the search then starts, since making and taking back
// a move need not restore every bit of such a board (search/rootmoves.h).
// Chess960 castling: whether the position plays it, and the start square
// of the rook each castle right belongs to (indexed by the right's bit
// number: WK, WQ, BK, BQ). A standard position has chess960 false and its
// rooks are the corners the castling rules of board/primitives.h name.
struct CastlingRooks {
  bool chess960;
  int8_t rook[4];
};

struct Position {
  Board board;
  PieceMap map;
  int side;
  Move lastMove;
  CastlingRooks castling;
};
