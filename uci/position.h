// "position": the game from the start position or a FEN and the moves after
// it, each checked against the engine's legal moves.
#pragma once

#include "uci/session.h"

// Sets the game to the start position, with an empty history.
void set_start_position(UciSession& s);
// Handles a "position startpos | fen <FEN> [moves ...]" line: the game is the
// position and the moves up to the first that is not legal; a FEN that cannot
// be read leaves the game as it was. Every problem gets one notice.
void command_position(UciSession& s, const char* line);
