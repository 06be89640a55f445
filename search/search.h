// Search: transposition table and the principal variation it holds,
// alpha-beta, quiescence search, and the root search with iterative
// deepening, progress reports and the statistics log.
#pragma once

#include <ctime>

#include "board/board.h"

// ---------------------------------------------------------------------------
// Transposition table

constexpr uint8_t TT_EXACT = 0;
constexpr uint8_t TT_LOWER = 1;
constexpr uint8_t TT_EMPTY = 255;

struct TTEntry {
  uint64_t key;
  Move move;
  int16_t score;
  uint8_t flag;
  int8_t horizon; // extended depth + absolute ply of the storing node, 8 bits
  uint8_t reserved[8];
};
// 64-bit fields are 8-aligned on x86-64 (32-byte entries) and 4-aligned on
// 32-bit x86 (28-byte entries); the table is sized by the real entry size.
static_assert(sizeof(TTEntry) == (alignof(uint64_t) == 8 ? 32 : 28), "TTEntry size");

struct TranspositionTable {
  TTEntry* entries;
  uint32_t count; // a power of two
  int shift;      // 64 - log2(count)
};
extern TranspositionTable TT;

// Index of the first slot of key's bucket.
inline uint32_t tt_index(HashKey key) { return uint32_t(key >> TT.shift) & (TT.count - 1); }

// Starts loading key's bucket into the cache without waiting for it: called
// as soon as a position's key is known (after making a move), the probe that
// follows finds its slots in the cache.
inline void tt_prefetch(HashKey key) {
  const uint32_t i = tt_index(key);
  __builtin_prefetch(&TT.entries[i]);
  __builtin_prefetch(&TT.entries[i ^ 1]);
  __builtin_prefetch(&TT.entries[i ^ 2]);
}

// Frees the table and allocates an empty one sized for `memory_mb`.
void tt_allocate(int memory_mb);
// The entry holding `key`, or nullptr.
TTEntry* tt_probe(HashKey key);
void tt_store(HashKey key, Move move, int16_t score, uint8_t flag, int8_t horizon);

// ---------------------------------------------------------------------------
// Statistics and clocks

struct SearchStatistics {
  unsigned long nodes; // 32 bits wide (and wrapping) on the 32-bit build
  unsigned long moves;
  int beta_cuts;
  int alpha_cuts;
  int tt_move;
  int tt_beta;
  int tt_alpha;
  int debug1;
  int debug2;
  double seconds;      // CPU seconds since the search began
  clock_t start_clock; // process CPU clock (microseconds) at the start
  int64_t deadline;    // wall-clock ms from which no iteration may begin
};
extern SearchStatistics SearchStats;

// Wall clock in milliseconds since the epoch (64 bits wide, so a deadline
// never wraps).
int64_t now_ms();
// CPU seconds between two readings of the process clock, wrapping as the
// clock itself does.
double cpu_seconds_since(clock_t start);

// ---------------------------------------------------------------------------
// Hard stop

// Limits that end a search inside the tree. The root sets the wall-clock
// moment from the driver's time_limit at its start; node_limit is a cap for
// tools and tests (0 means none). Once a limit is hit, `aborted` is set and
// every node unwinds at once: the board is restored, nothing of the
// unfinished iteration is stored, and the root plays the best move of the last
// completed iteration. When no limit is hit the search is exactly the same as
// without them.
struct SearchStopState {
  int64_t stop_at_ms;       // now_ms() moment to stop at; 0: no limit
  unsigned long node_limit; // nodes visited (counted or not); 0: no limit
  unsigned long visited;    // nodes visited by the running search
  int aborted;
};
extern SearchStopState SearchStop;

// Reads the clock, the node cap and the front end's input hook; called every
// STOP_POLL_INTERVAL nodes.
int search_poll_limits();

// A front end's look at its input while a search runs: called at every clock
// check (every STOP_POLL_INTERVAL nodes), it may read what is waiting without
// blocking and returns nonzero when the search must stop. nullptr: no hook.
using SearchInputPoll = int (*)();
extern SearchInputPoll search_input_poll;

constexpr unsigned long STOP_POLL_INTERVAL = 1024; // a power of two

// 1 when the running search must unwind. Costs one increment and one test per
// node; the wall clock is read only every STOP_POLL_INTERVAL nodes.
inline int search_stopped() {
  if (SearchStop.aborted) return 1;
  if ((++SearchStop.visited & (STOP_POLL_INTERVAL - 1)) != 0) return 0;
  return search_poll_limits();
}

// ---------------------------------------------------------------------------
// Search routines
//
// Their `ply` is the absolute game ply of the node (plies since the last
// new/setboard, not the distance from the root): it indexes GameHistory for
// repetition detection, and mate scores count from it (mated at ply p is
// p - MATE_SCORE for the side to move).

// The countStats argument: whether nodes and moves of the subtree are counted
// in SearchStats (internal iterative deepening searches uncounted).
constexpr int COUNT_STATS = 1;
constexpr int UNCOUNTED = 0;
// The allowNull argument: whether the node may try a null move.
constexpr int NULL_MOVE_ALLOWED = 1;
constexpr int NO_NULL_MOVE = 0;

int16_t qsearch(Board& board, PieceMap& map, int side, int depth, int ply, Move lastMove,
                int16_t alpha, int16_t beta, int countStats);

int16_t alphabeta(Board& board, PieceMap& map, int side, int depth, int ply, Move lastMove,
                  int16_t alpha, int16_t beta, int countStats, int allowNull);

// 1 when a move taken from the table fits the board: the mover's piece on
// from, the captured enemy piece on capsq (an empty landing square for en
// passant), an empty destination otherwise, and for castling the side's rook
// on its corner with empty squares between. Guards against key collisions.
int tt_move_fits(const Board& board, const PieceMap& map, int side, Move m);

// The move to play, or NO_MOVE when the side to move has none.
Move rootsearch(Board& board, PieceMap& map, int side, int maxDepth, Move lastMove);

// ---------------------------------------------------------------------------
// Principal variation

constexpr int MAX_PV_LENGTH = 64;

// Follows the table's moves from the position, taking only legal moves and
// stopping at a missing entry or a repeated position; writes at most
// min(max, MAX_PV_LENGTH) moves to `out` and returns how many. The root
// search stores nothing for the root itself, so a front end passes the
// search's best move as `first`: the line starts with it (when legal) and
// the table gives the rest. The board is left as it was.
int tt_principal_variation(Board& board, PieceMap& map, int side, Move lastMove, Move* out, int max,
                           Move first = NO_MOVE);
