// Engine and user moves: "go" lets the engine move, "usermove" makes the
// opponent's move and answers it, "result" reports a mate the engine found;
// the "move" line.
#include <cstdio>

#include "board/hash.h"
#include "board/makemove.h"
#include "driver/driver.h"
#include "driver/input.h"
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

// The engine's move in the game position, or NO_MOVE when there is none or
// when the front end has meanwhile started another game: a "new" or
// "setboard" waiting on the input means the game this move belongs to is
// over, so it must be neither sent nor made. The search looks at the input at
// every clock check and stops as soon as such a line is there; one more look
// after it (or after a book move, which takes no search) catches what came
// in at the end. Every line read meanwhile stays queued for the command loop.
Move engine_move() {
  input_watch_start();
  const int score_before = last_score;
  search_input_poll = input_look;
  const Move m = rootsearch(GameBoard, GameMap, side_to_move, max_depth, last_move);
  search_input_poll = nullptr;
  if (input_look()) {
    // Nothing of the withdrawn search shows in the next game's score line.
    last_score = score_before;
    return NO_MOVE;
  }
  return m;
}

} // namespace

void command_go() {
  force_mode = 0;
  if (reply_guard) return;
  record_game_key();
  const Move m = engine_move();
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
  play(parse_move(text, GameBoard, GameMap, side_to_move));
  print_board(GameBoard, GameMap);
  side_to_move ^= 1;
  if (force_mode) return;

  record_game_key();
  reply_guard = 1;
  const Move m = engine_move();
  if (m == NO_MOVE) return;
  play(m);
  print_board(GameBoard, GameMap);
  print_move(m);
  printf("\neval score = %i\n", last_score);
  side_to_move ^= 1;
}

void print_move(Move m) {
  char text[6];
  printf("move %s\n", move_text(m, text));
  fflush(stdout);
}

void command_result(const char* line) {
  char text[COMMAND_LINE_SIZE];
  sscanf(line, "result %255s", text);
  if (last_score > MATE_FOUND) puts("\ncomputer mates");
}
