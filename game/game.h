// The game every front end plays: the one game position and its history, the
// game ply, the search limits and the search's result, and the engine's
// initialisation.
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

extern int side_to_move;
extern int game_ply;
extern Move last_move;

// Search limits and result.
extern int max_depth;
extern int memory_mb;
extern int time_budget; // milliseconds
// Hard limit of one search in milliseconds, from the reported clock; -1 when
// no clock has been reported (no limit).
extern int time_limit;
extern int last_score;

// The file each search appends its statistics line to; nullptr or "" writes
// none. Starts as "orvast.dbg" in the working directory.
extern const char* stats_log_path;

// Puts the game position (empty: every PieceMap entry EMPTY, Board all zero),
// its history and the search limits back to their values at start-up.
void reset_game_state();

// The engine's initialisation: attack and leaper tables, the transposition
// table for memory_mb, and the opening book at `book_path` (nullptr: none).
void engine_init(const char* book_path);
