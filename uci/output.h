// Standard output of the UCI front end.
#pragma once

// Writes one line and a newline to standard output and flushes it.
void send_line(const char* line);
// Writes "info string " and the text, then flushes. Nothing is written
// before the front end has seen "uci".
void info_string(const char* text);
// From now on info strings are written ("uci" has arrived).
void begin_info_strings();
// Back to the start-up state: no info strings until "uci" (for tests and
// fuzzing, which run many sessions in one process).
void end_info_strings();
