// The legal moves the move generator leaves out: it promotes to a queen
// only, and it castles only where the rook's path is safe as well, which is
// stricter than the rules. The search keeps to the generator; a front end
// that must answer with every move the rules allow (a GUI's analysis of
// every line, a move it names) adds these at the root.
#pragma once

#include "board/position.h"

// The castling of the side to move towards the king side (kingSide true) or
// the queen side (false) when the rules of chess allow it on this board: the right, the
// king at home and the side's own rook in the corner, the squares between
// them empty, the king not in check and neither passing nor reaching an
// attacked square (the rook's path may be attacked). NO_MOVE otherwise. The
// move is encoded as the generator encodes castling.
Move castling_by_the_rules(const Position& pos, bool kingSide);

// The legal moves of the side to move that are not among the n moves
// genmoves listed:
// the promotions to a knight, rook and bishop beside each promotion to a
// queen of the list, and castling the rules allow that the list lacks.
// Writes at most `room` moves to `out` (order 0) and returns how many.
int ungenerated_legal_moves(const Position& pos, const Move* list, int n, Move* out, int room);
