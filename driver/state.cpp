// Process-wide game position, game state and search limits.
#include "driver/driver.h"

Board GameBoard;
PieceMap GameMap;
HashKey GameHistory[GAME_HISTORY_SIZE];

int side_to_move = WHITE;
int game_ply = 0;
Move last_move = NO_MOVE;
int force_mode = 0;
int reply_guard = 0;
int xboard_mode = 0;
int last_score = 0;
int max_depth = 96;
int memory_mb = 64;
int time_budget = 0;
int time_limit = -1;
int time_left = 0;
int increment = 0;

void record_history(int ply, HashKey key) {
  if (ply >= 0 && ply < GAME_HISTORY_SIZE) GameHistory[ply] = key;
}
