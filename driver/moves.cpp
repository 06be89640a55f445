// Engine and user moves: "go" lets the engine move, "usermove" makes the
// opponent's move and answers it, "result" reports a mate the engine found.
#include <cstdio>

#include "board/hash.h"
#include "board/makemove.h"
#include "driver/driver.h"
#include "eval/score.h"
#include "search/search.h"

namespace {

// Makes m for the side to move on the game position.
void play(Move m) {
  domove(GameBoard, GameMap, m, side_to_move, KEEP_KEY, last_move);
  last_move = m;
  ++game_ply;
}

void record_game_key() {
  record_history(game_ply, compute_hash(GameBoard, side_to_move, last_move));
}

} // namespace

void command_go() {
  force_mode = 0;
  if (reply_guard) return;
  record_game_key();
  Move m = rootsearch(GameBoard, GameMap, side_to_move, max_depth, last_move);
  if (m == NO_MOVE) return;
  play(m);
  print_move(m);
  side_to_move ^= 1;
}

void command_usermove(const char* line) {
  char text[COMMAND_LINE_SIZE];
  // A word that merely contains "usermove", or text that does not name two
  // squares, is no move: the game stays as it was.
  if (sscanf(line, "usermove %255s", text) != 1 || !valid_move_text(text)) return;
  record_game_key();
  play(parse_move(text, GameMap, side_to_move));
  print_board(GameBoard, GameMap);
  side_to_move ^= 1;
  if (force_mode) return;

  record_game_key();
  reply_guard = 1;
  Move m = rootsearch(GameBoard, GameMap, side_to_move, max_depth, last_move);
  if (m == NO_MOVE) return;
  play(m);
  print_board(GameBoard, GameMap);
  print_move(m);
  printf("\neval score = %i\n", last_score);
  side_to_move ^= 1;
}

void command_result(const char* line) {
  char text[COMMAND_LINE_SIZE];
  sscanf(line, "result %255s", text);
  if (last_score > MATE_FOUND) puts("\ncomputer mates");
}
