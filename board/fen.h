// Positions from FEN text.
#pragma once

#include "board/board.h"

// Reads a bare FEN (placement, side, castling, en passant, clocks) into the
// board, map and side. What cannot be read is ignored: the placement may be
// partial, a missing or unknown side letter keeps `side`, missing castling or
// en-passant fields count as "-". The board's key is computed.
void read_fen(const char* fen, Board& board, PieceMap& map, int& side);
