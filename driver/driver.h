// The protocol driver: game position, game state, search limits, and the
// routines that read positions and moves and run the command loop.
#pragma once

#include "board/board.h"

constexpr int GAME_HISTORY_SIZE = 1024;

// The one game position.
extern Board GameBoard;
extern PieceMap GameMap;

// Entry p: key of the position after p half-moves since the last new/setboard.
extern HashKey GameHistory[GAME_HISTORY_SIZE];

// Records `key` at `ply` when the ply lies inside GameHistory; plies past its
// end are not recorded.
void record_history(int ply, HashKey key);

// Driver state.
extern int side_to_move;
extern int game_ply;
extern Move last_move;
extern int force_mode;
extern int reply_guard;
extern int xboard_mode;
extern int last_score;
extern int max_depth;
extern int memory_mb;
extern int time_budget; // milliseconds
// Hard limit of one search in milliseconds, from the reported clock; -1 when
// no clock has been reported (no limit).
extern int time_limit;
extern int time_left; // centiseconds
extern int increment; // seconds

// Position text. set_position reads a "setboard <FEN>" line into the given
// board, map and side without printing or recording anything; setboard sets
// the game position from such a line, records its key and prints the diagram.
void set_position(const char* line, Board& board, PieceMap& map, int& side);
void setboard(const char* line);
void print_board(const Board& board, const PieceMap& map);

// Move text. move_text writes at most 5 characters and a terminating NUL.
Move parse_move(const char* text, const PieceMap& map, int side);
const char* move_text(Move m, char* out);
void print_move(Move m);
// 1 when text begins with two squares in coordinate notation (a..h, 1..8).
int valid_move_text(const char* text);

// Start-up of the engine (tables, table memory, book, banner, SIGINT).
void engine_startup();
// Puts the game position (empty: every PieceMap entry EMPTY, Board all zero)
// and the driver state back to their values at start-up.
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
