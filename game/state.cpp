// The game position, game state and search limits.
#include <cstring>

#include "game/game.h"

// Globals that hold one game; reset_game_state restores all but stats_log_path and leaves a board
// without pieces, not an opening setup.
Board GameBoard;
PieceMap GameMap;
HashKey GameHistory[GAME_HISTORY_SIZE];

int side_to_move = WHITE;
int game_ply = 0;
Move last_move = NO_MOVE;
int last_score = 0;
int max_depth = 96;
int memory_mb = 64;
int time_budget = 0;
int time_limit = -1;
const char* stats_log_path = "orvast.dbg";

void record_history(int ply, HashKey key) {
  // A ply outside the array is dropped silently, so an overlong game overwrites nothing.
  if (ply >= 0 && ply < GAME_HISTORY_SIZE) GameHistory[ply] = key;
}

void reset_game_state() {
  for (int sq = 0; sq < 64; ++sq) GameMap[sq] = EMPTY;
  memset(&GameBoard, 0, sizeof GameBoard);
  memset(GameHistory, 0, sizeof GameHistory);
  side_to_move = WHITE;
  game_ply = 0;
  last_move = NO_MOVE;
  last_score = 0;
  max_depth = 96;
  // Only the number changes; the table engine_init allocated is not resized here.
  memory_mb = 64;
  time_budget = 0;
  time_limit = -1;
}
