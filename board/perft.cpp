#include "board/perft.h"

#include "board/makemove.h"
#include "board/movegen.h"

uint64_t perft(Position& pos, int depth) {
  Move list[MAX_MOVES];
  const int n = genmoves_unsorted(pos, list);
  // The last ply counts the list instead of making each move.
  if (depth == 1) return uint64_t(n);
  uint64_t total = 0;
  const Move lastMove = pos.lastMove;
  const int side = pos.side;
  for (int i = 0; i < n; i++) {
    // The key is not needed for counting: the pieces move, the side changes.
    domove(pos.board, pos.map, list[i], side, SKIP_KEY, lastMove);
    pos.side = side ^ 1;
    pos.lastMove = list[i];
    total += perft(pos, depth - 1);
    undomove(pos.board, pos.map, list[i], side, SKIP_KEY, 0);
  }
  pos.side = side;
  pos.lastMove = lastMove;
  return total;
}
