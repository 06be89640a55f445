// The UCI front end: its input reader, options, positions, searches, reports
// and bench. It drives the same core as the xboard front end, in one thread:
// while a search runs, standard input is read through the search's input hook.
#pragma once

#include <cstddef>
#include <cstdint>

#include "board/board.h"
#include "search/report.h"

// ---------------------------------------------------------------------------
// Input (uci/input.cpp): the one reader of file descriptor 0.

// Longest input line kept; a longer line is dropped whole, with one notice.
constexpr size_t UCI_LINE_SIZE = 65536;

// Reads the next whole line into `line` (at most UCI_LINE_SIZE - 1 characters
// and a NUL; the newline and a carriage return before it are removed),
// waiting for input as long as needed. Lines looked at and kept during a
// search come first, in order. Returns 0 at the end of standard input.
int uci_read_line(char* line);

// What the input holds for a running search.
enum class UciSearchCommand { None, IsReady, Stop, PonderHit, Quit, EndOfInput };

// Takes in what is waiting on standard input (waiting up to `wait_ms`
// milliseconds for something, -1: as long as it takes) and returns the first
// line meant for a running search ("isready", "stop", "ponderhit", "quit"),
// removed from the input, or EndOfInput once the input has ended. Every
// other line is kept, in order, for uci_read_line. Allocates nothing.
UciSearchCommand uci_poll_search_command(int wait_ms);

// ---------------------------------------------------------------------------
// Words (uci/words.cpp)

// Copies the word that starts after any blanks at p into `word` (cut to
// size - 1 characters, always NUL-terminated) and returns where it ends.
const char* uci_next_word(const char* p, char* word, size_t size);

// ---------------------------------------------------------------------------
// Output (uci/output.cpp)

// Writes one line and a newline to standard output and flushes it.
void uci_send(const char* line);
// Writes "info string " and the text, then flushes. Nothing is written
// before the front end has seen "uci".
void uci_info_string(const char* text);
// Set once "uci" has arrived.
extern int uci_handshake_done;

// ---------------------------------------------------------------------------
// Options (uci/options.cpp)

struct UciOptions {
  int hash_mb;  // 1..2047, the table's size
  int own_book; // 1: play book moves
  char book_file[1024];
  int move_overhead_ms; // 0..5000, kept off every clock
  char debug_log_file[1024];
};
extern UciOptions uci_options;

constexpr int UCI_HASH_MIN = 1;
constexpr int UCI_HASH_MAX = 2047;
constexpr int UCI_HASH_DEFAULT = 64;
constexpr int UCI_OVERHEAD_MIN = 0;
constexpr int UCI_OVERHEAD_MAX = 5000;
constexpr int UCI_OVERHEAD_DEFAULT = 50;

// Puts every option to its default and applies it (table, book, log path).
void uci_options_reset();
// Prints one "option ..." line for each option.
void uci_print_options();
// Handles a "setoption name <id> [value <x>]" line. An unknown name or a
// value that cannot be read changes nothing; a spin is clamped into range.
void uci_setoption(const char* line);
// Opens the book the options name (none when OwnBook is off).
void uci_apply_book();
// Set once a missing book file has been reported; cleared at each opening.
extern int uci_book_missing_said;

// ---------------------------------------------------------------------------
// Positions (uci/position.cpp)

// Sets the game to the start position, with an empty history.
void uci_set_start_position();
// Handles a "position startpos | fen <FEN> [moves ...]" line: the game is the
// position and the moves up to the first that is not legal; a FEN that cannot
// be read leaves the game as it was. Every problem gets one notice.
void uci_position(const char* line);
// 1 when the FEN describes a position the engine can play from, else 0 and a
// short reason in `why`. On success `normal` gets the FEN as the engine reads
// it: castling rights without their king and rook dropped, an en-passant
// square that no pawn just passed dropped.
int uci_check_fen(const char* fen, char* normal, size_t normal_size, const char** why);

// The king's castling move the text names when the rules of chess allow it
// on this board (rights, the rook of its side in the corner, empty squares
// between, the king not in, through or into check), else NO_MOVE. The
// engine's generator is stricter: it also wants the rook's path safe.
Move uci_castling_by_the_rules(const Board& board, const PieceMap& map, int side, const char* text);

// ---------------------------------------------------------------------------
// Searches (uci/go.cpp, uci/timeman.cpp)

// The limits of one "go" line. Times in milliseconds; -1: not given.
struct UciGoLimits {
  int64_t wtime, btime, winc, binc;
  int64_t movestogo;
  int64_t depth;
  int64_t nodes;
  int64_t movetime;
  int infinite;
  int ponder;
};

// Reads the limits of a "go" line. Unknown words and numbers that cannot be
// read are skipped; negative times count as 0.
UciGoLimits uci_parse_go(const char* line);

// Time for one move from the clock: `budget_ms`, after which no new iteration
// begins, and `hard_ms`, at which the running iteration is cut off. Both are
// at least 1 and never more than the clock less the overhead allows.
struct UciTimeShare {
  int budget_ms;
  int hard_ms;
};
UciTimeShare uci_time_share(int64_t clock_ms, int64_t increment_ms, int64_t moves_to_go,
                            int overhead_ms);

// Handles a "go" line: searches the game position and prints "bestmove".
void uci_go(const char* line);

// ---------------------------------------------------------------------------
// Reports (uci/report.cpp)

extern const SearchReporter UciReporter;

// The score in UCI words: "cp S", or "mate M" in moves from the side to
// move's view. Mate scores count from the absolute game ply: a side mated at
// ply p scores p - 30000, so `root_ply` is the game ply of the searched
// position.
const char* uci_score_text(int score, int root_ply, char* out, size_t out_size);

// Wall-clock moment the running search began, for the reports' time fields.
extern int64_t uci_search_start_ms;
// The last reported principal variation (after a finished iteration).
extern Move uci_last_pv[];
extern int uci_last_pv_length;

// ---------------------------------------------------------------------------
// Bench (uci/bench.cpp)

// Searches the six positions of the built-in test to `depth` (from a fresh
// table each) and prints the nodes and the speed.
void uci_bench(int depth);
// Handles a "bench [depth]" line (depth 9 when none is given).
void uci_bench_command(const char* line);

// ---------------------------------------------------------------------------
// Start-up and the command loop (uci/loop.cpp)

// The engine's initialisation for UCI: core, options, start position.
void uci_startup();
// Handles one input line. Returns 1 when the process should end ("quit").
int uci_dispatch(const char* line);
// Reads and handles lines until "quit" or the end of input.
void uci_loop();
