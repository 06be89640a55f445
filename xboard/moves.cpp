// Engine and user moves: "go" lets the engine move, "usermove" makes the
// opponent's move and answers it, "result" reports a mate the engine found;
// the "move" line.
#include "xboard/moves.h"

#include <cstdio>

#include "board/movetext.h"
#include "eval/score.h"
#include "xboard/input.h"
#include "xboard/position.h"

namespace {

// The search's poll of the input while the engine owes a move: it stops the
// search once a line that starts another game is waiting.
class NewGameWatch : public SearchInput {
public:
  InputEvent poll() override { return input_poll_new_game() ? InputEvent::stop() : InputEvent{}; }
};

// The engine's move in the game position, or NO_MOVE when there is none or
// when the front end has meanwhile started another game: a "new" or
// "setboard" waiting on the input means the game this move belongs to is
// over, so it must be neither sent nor made. The search polls the input at
// every clock check and stops as soon as such a line is there; one more look
// after it (or after a book move, which takes no search) catches what came
// in at the end. Every line read meanwhile stays queued for the command loop.
Move engine_move(XboardSession& s) {
  input_watch_start();
  NewGameWatch watch;
  SearchLimits limits;
  // The front end's own limits, each of them set: no time given means a
  // budget of 0, in which no iteration begins.
  limits.maxDepth = s.maxDepth;
  limits.budgetMs = s.timeBudget;
  limits.hardMs = s.timeLimit < 0 ? NO_HARD_STOP : s.timeLimit;
  limits.input = &watch;
  const SearchResult result = s.engine.think(s.game, limits, &s.reporter);
  // Nothing of a withdrawn search shows in the next game's score line.
  if (input_poll_new_game()) return NO_MOVE;
  if (result.searched) s.lastScore = result.score;
  return result.best;
}

} // namespace

void command_go(XboardSession& s) {
  s.forceMode = false;
  if (s.replyGuard) return;
  const Move m = engine_move(s);
  if (m == NO_MOVE) return;
  s.game.make(m);
  print_move(m);
}

void command_usermove(XboardSession& s, const char* line) {
  char text[256];
  // A word that merely contains "usermove", or text that does not name two
  // squares, is no move: the game stays as it was.
  if (sscanf(line, "usermove %255s", text) != 1 || !valid_move_text(text)) return;
  s.game.play(parse_move(text, s.game.pos));
  print_board(s.game.pos.board, s.game.pos.map);
  if (s.forceMode) return;

  s.replyGuard = true;
  const Move m = engine_move(s);
  if (m == NO_MOVE) return;
  s.game.make(m);
  print_board(s.game.pos.board, s.game.pos.map);
  print_move(m);
  printf("\neval score = %i\n", s.lastScore);
}

void print_move(Move m) {
  char text[6];
  printf("move %s\n", move_text(m, text));
  fflush(stdout);
}

void command_result(XboardSession& s, const char* line) {
  char text[256];
  sscanf(line, "result %255s", text);
  if (s.lastScore > MATE_FOUND) puts("\ncomputer mates");
}
