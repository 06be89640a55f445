// The core without any front end and without the platform: it links on its
// own (every object of the core library is linked in, with the standard
// library's clocks and memory handed to the engine), searches the initial
// position and prints nothing while it does. Exit status 0 when all holds.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "board/movetext.h"
#include "engine/engine.h"
#include "tests/core_system.h"

int main() {
  // Standard output goes to a scratch file whose size tells what was printed.
  FILE* scratch = std::tmpfile();
  if (scratch == nullptr || dup2(fileno(scratch), STDOUT_FILENO) < 0) return 2;
  Engine engine{core_system::clocks(), core_system::memory()};
  Game game;
  game.reset();
  game.set_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1");
  SearchLimits limits;
  limits.maxDepth = 3;
  const Move m = engine.think(game, limits, nullptr).best;
  std::fflush(stdout);
  struct stat st;
  if (fstat(STDOUT_FILENO, &st) != 0) return 2;
  const long printed = long(st.st_size);
  char text[8];
  const int legal = m != NO_MOVE && legal_move_from_text(game.pos, move_text(m, text)) != NO_MOVE;
  if (!legal || printed != 0) {
    std::fprintf(stderr, "core alone: move %s, %ld bytes printed\n", text, printed);
    return 1;
  }
  return 0;
}
