// The core without any front end: it links on its own (every object of the
// core library is linked in), searches the initial position and prints
// nothing while it does. Exit status 0 when all holds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "board/fen.h"
#include "board/movetext.h"
#include "game/game.h"
#include "search/search.h"

int main() {
  // Standard output goes to a scratch file whose size tells what was printed.
  FILE* scratch = std::tmpfile();
  if (scratch == nullptr || dup2(fileno(scratch), STDOUT_FILENO) < 0) return 2;
  stats_log_path = nullptr;
  engine_init(nullptr);
  read_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", GameBoard, GameMap,
           side_to_move);
  time_budget = 1000000;
  const Move m = rootsearch(GameBoard, GameMap, side_to_move, 3, NO_MOVE);
  std::fflush(stdout);
  struct stat st;
  if (fstat(STDOUT_FILENO, &st) != 0) return 2;
  const long printed = long(st.st_size);
  char text[8];
  const int legal = m != NO_MOVE && legal_move_from_text(GameBoard, GameMap, side_to_move, NO_MOVE,
                                                         move_text(m, text)) != NO_MOVE;
  if (!legal || printed != 0) {
    std::fprintf(stderr, "core alone: move %s, %ld bytes printed\n", text, printed);
    return 1;
  }
  return 0;
}
