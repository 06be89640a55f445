// Start-up and the command loop of the UCI front end.
#pragma once

#include "uci/session.h"

// The UCI engine's start-up: options at their defaults, the start position.
void engine_startup(UciSession& s);
// Handles one input line. Returns 1 when the process should end ("quit").
int dispatch_line(UciSession& s, const char* line);
// Reads and handles lines until "quit" or the end of input.
void command_loop(UciSession& s);
