// Geometry of square pairs, computed at compile time: the squares strictly
// between two squares on a rank, file or diagonal, the whole line through
// them, and the empty-board rays of the sliders.
#pragma once

#include "board/board.h"

struct LineTables {
  Bitboard between[64][64]; // strictly between a and b; 0 when not aligned
  Bitboard line[64][64];    // edge to edge through a and b; 0 when not aligned
  Bitboard rookRays[64];    // rook moves from a square on an empty board
  Bitboard bishopRays[64];  // bishop moves from a square on an empty board
};
extern const LineTables Lines;
