#include "board/perft.h"

#include "board/makemove.h"
#include "board/movegen.h"

uint64_t perft(Board& board, PieceMap& map, int side, Move lastMove, int depth) {
  Move list[MAX_MOVES];
  const int n = genmoves_unsorted(board, map, list, side, lastMove);
  // The last ply counts the list instead of making each move.
  if (depth == 1) return uint64_t(n);
  uint64_t total = 0;
  for (int i = 0; i < n; i++) {
    domove(board, map, list[i], side, SKIP_KEY, lastMove);
    total += perft(board, map, side ^ 1, list[i], depth - 1);
    undomove(board, map, list[i], side, SKIP_KEY, 0);
  }
  return total;
}
