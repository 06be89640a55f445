// Move text in coordinate notation (e2e4, e7e8q, e1g1 for castling), read and
// written on a given board.
#pragma once

#include "board/position.h"

// Whether text begins with two squares in coordinate notation (a..h, 1..8).
bool valid_move_text(const char* text);
// The move the text names for the side to move, made as given whether legal
// or not (castle field: the board's rights); NO_MOVE when the text names no
// squares. On a Chess960 position the king moving onto its own rook is
// castling (board/chess960.h).
Move parse_move(const char* text, const Position& pos);
// Writes at most 5 characters and a terminating NUL.
const char* move_text(Move m, char* out);
// Which castlings a move text may name.
enum class TextCastling {
  // The generator's alone: it also wants the rook's path safe.
  Generated,
  // Also those the rules of chess allow that the generator leaves out
  // (board/ungenerated.h): a front end makes a GUI's castling that the rules
  // allow, or it would go on from another game than the GUI's.
  ByTheRules,
};

// The move the text names when it is one of the legal moves, else NO_MOVE.
// A promotion to a knight, bishop or rook is legal where the queen's is and
// is returned as given; a promotion letter after any other move names no
// legal move. With TextCastling::ByTheRules a king's two-square step from
// its home square (no promotion letter) is also the castling the rules
// allow there (order 0); Chess960 positions need no such help, their
// generator castles as the rules allow. The position is left as it was.
Move legal_move_from_text(Position& pos, const char* text,
                          TextCastling castling = TextCastling::Generated);
