// The command loop's input: the one reader of standard input. It hands out
// lines in pieces of at most COMMAND_LINE_SIZE - 1 characters: a piece ends
// after a newline or at that length, and the last one at the end of input
// may lack the newline. A line ending in CR LF reads exactly as one ending
// in LF. What a poll during a search finds waiting
// stays queued here and is handed to the command loop first, in order.
#pragma once

// Size of the line buffer: a longer input line is read in pieces.
constexpr int COMMAND_LINE_SIZE = 256;

// Bytes of waiting input the queue holds. While it is full, nothing more is
// read until the command loop has taken lines from it.
constexpr int INPUT_QUEUE_SIZE = 65536;

// Reads commands from `fd` from now on (standard input at start-up), with an
// empty queue. Before the first call there is no input: lines cannot be read
// and a poll finds nothing.
void input_open(int fd);

// The next line into `line` (COMMAND_LINE_SIZE bytes), NUL-terminated: from
// the queue when a whole line waits there, else read, waiting for input.
// Returns 0 at the end of input, when nothing is left.
int input_read_line(char* line);

// While the engine owes a move: input_watch_start begins a watch for a line
// that starts another game ("new" or "setboard" as the first word, as the
// command table matches them) among the lines queued from now on, including
// those already queued. input_poll_new_game reads what is waiting without
// blocking and returns 1 once such a line has been seen since the watch
// began.
void input_watch_start();
int input_poll_new_game();
