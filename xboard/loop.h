// Start-up and the command loop of the xboard engine.
#pragma once

#include "xboard/session.h"

// Start-up of the xboard engine: unbuffered standard input and output, the
// book "book.bin", the banner, SIGINT ignored.
void engine_startup(XboardSession& s);

// Shows the prompt unless in xboard mode, flushes standard output and reads
// one line (at most COMMAND_LINE_SIZE - 1 characters). Returns 0 at the end of
// standard input.
int read_command_line(XboardSession& s, char* line);

// Handles one input line. Returns 1 when the process should end ("quit", or
// the end of "test"), else 0.
int dispatch_line(XboardSession& s, const char* line);
