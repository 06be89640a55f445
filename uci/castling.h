// Castling as the rules of chess allow it.
#pragma once

#include "board/position.h"

// The king's castling move the text names when the rules of chess allow it
// on this board (rights, the rook of its side in the corner, empty squares
// between, the king not in, through or into check), else NO_MOVE. The
// engine's generator is stricter: it also wants the rook's path safe.
Move uci_castling_by_the_rules(const Position& pos, const char* text);
