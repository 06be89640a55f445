// The one reader of standard input (file descriptor 0) of the UCI front end,
// also looked at while a search runs.
#pragma once

#include <cstddef>

// Longest input line kept; a longer line is dropped whole, with one notice.
constexpr size_t UCI_LINE_SIZE = 65536;

// From now on the input is read from file descriptor `fd` (0 at start-up),
// from its start: whatever was read and not yet taken is dropped. Tests and
// fuzzing feed a session from a file this way; a file's input ends at its
// end, as a closed pipe's does.
void input_open(int fd);

// Reads the next whole line into `line` (at most UCI_LINE_SIZE - 1 characters
// and a NUL; the newline and a carriage return before it are removed),
// waiting for input as long as needed. Lines looked at and kept during a
// search come first, in order. Returns 0 at the end of standard input.
int input_read_line(char* line);

// What the input holds for a running search.
enum class UciSearchCommand { NONE, IS_READY, STOP, PONDER_HIT, QUIT, END_OF_INPUT };

// Takes in what is waiting on standard input (waiting up to `waitMs`
// milliseconds for something, -1: as long as it takes) and returns the first
// line meant for a running search ("isready", "stop", "ponderhit", "quit"),
// removed from the input, or END_OF_INPUT once the input has ended. Every
// other line is kept, in order, for input_read_line. Allocates nothing.
UciSearchCommand poll_search_command(int waitMs);
