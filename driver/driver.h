// The xboard driver: its own state, and the routines that read positions and
// moves, print them and run the command loop.
#pragma once

#include "board/board.h"
#include "board/fen.h"
#include "board/movetext.h"
#include "game/game.h"
#include "search/report.h"

// xboard state.
extern int force_mode;
extern int reply_guard;
extern int xboard_mode;
extern int time_left; // centiseconds
extern int increment; // seconds

// The reporter that prints the search's and the book's news as xboard
// thinking output and comments.
extern const SearchReporter XboardReporter;

// Position text. set_position reads a "setboard <FEN>" line into the given
// board, map and side without printing or recording anything; setboard sets
// the game position from such a line, records its key and prints the diagram.
void set_position(const char* line, Board& board, PieceMap& map, int& side);
void setboard(const char* line);
void print_board(const Board& board, const PieceMap& map);

// Prints "move <text>".
void print_move(Move m);

// Start-up of the xboard engine: unbuffered standard input and output, the
// engine's initialisation with "book.bin", the banner, SIGINT ignored.
void engine_startup();
// Puts the game position (empty: every PieceMap entry EMPTY, Board all zero),
// the game state and the driver state back to their values at start-up, with
// the xboard reporter and "orvast.dbg" as the statistics log.
void init_game_state();

// Size of the line buffer: a longer input line is read in pieces.
constexpr int COMMAND_LINE_SIZE = 256;
// Shows the prompt unless in xboard mode, flushes standard output and reads
// one line (at most COMMAND_LINE_SIZE - 1 characters). Returns 0 at the end of
// standard input.
int read_command_line(char* line);
// Handles one input line. Returns 1 when the process should end ("quit", or
// the end of "test"), else 0.
int dispatch_line(const char* line);
// Runs the built-in test suite; the caller ends the process afterwards.
void run_test_suite();

// Rows of the command table, each given the whole input line.
// Time control and search limits.
void command_time(const char* line);
void command_otim(const char* line);
void command_level(const char* line);
void command_sd(const char* line);
void command_memory(const char* line);
void command_cores(const char* line);
// Engine and user moves.
void command_go();
void command_usermove(const char* line);
void command_result(const char* line);

// Milliseconds one search may use: 10 for every whole second on the clock
// (centiseconds) plus the whole increment (seconds), in wrapping 32-bit
// arithmetic.
int time_budget_for(int clock_centiseconds, int increment_seconds);
int time_limit_for(int clock_centiseconds, int budget_ms);
