// Positions from FEN text.
#pragma once

#include "board/position.h"

// Reads a bare FEN (placement, side, castling, en passant, clocks) into the
// position, with no last move. What cannot be read is ignored: the placement
// may be partial, a missing or unknown side letter keeps the side to move,
// missing castling or en-passant fields count as "-". The board's key is
// computed. The position is a standard one (castling as board/primitives.h
// has it); board/chess960.h reads a Chess960 castling field onto it.
void read_fen(const char* fen, Position& pos);
