// Position text: the "setboard <FEN>" line and the board diagram.
#pragma once

#include "board/board.h"
#include "game/game.h"
#include "xboard/session.h"

// The FEN of a "setboard <FEN>" line; a line that does not begin with the
// word reads as an empty position.
const char* setboard_fen(const char* line);

// Sets the game position from a "setboard <FEN>" line and prints the diagram.
void command_setboard(XboardSession& s, const char* line);

// The board as a comment diagram: a heading line and eight ranks.
void print_board(const Board& board, const PieceMap& map);
