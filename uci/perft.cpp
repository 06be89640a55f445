// "go perft N": each root move with the leaves below it, then the total.
#include "uci/perft.h"

#include <cstdio>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/perft.h"
#include "uci/output.h"

void print_perft(UciSession& s, int depth) {
  if (depth < 1) depth = 1;
  if (depth > UCI_PERFT_MAX_DEPTH) depth = UCI_PERFT_MAX_DEPTH;
  // A copy: counting leaves the game as it is.
  Position pos = s.game.pos;
  Move list[MAX_MOVES];
  const int n = legal_moves_by_the_rules(pos, list);
  uint64_t total = 0;
  char line[64], text[8];
  for (int i = 0; i < n; ++i) {
    uint64_t count = 1;
    if (depth > 1) {
      const MoveUndo undo = undo_point(pos);
      domove(pos, list[i]);
      count = perft_by_the_rules(pos, depth - 1);
      undomove(pos, list[i], undo);
    }
    snprintf(line, sizeof line, "%s: %llu", move_text(list[i], text), (unsigned long long)count);
    send_line(line);
    total += count;
  }
  send_line("");
  snprintf(line, sizeof line, "Nodes searched: %llu", (unsigned long long)total);
  send_line(line);
  send_line("");
}
