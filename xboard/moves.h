// Engine and user moves: "go", "usermove", "result" and the "move" line.
#pragma once

#include "board/board.h"
#include "xboard/session.h"

// Rows of the command table, each given the whole input line.
void command_go(XboardSession& s);
void command_usermove(XboardSession& s, const char* line);
void command_result(XboardSession& s, const char* line);

// Prints "move <text>".
void print_move(Move m);
