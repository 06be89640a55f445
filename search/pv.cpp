// The principal variation as the transposition table holds it.
#include "search/pv.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/unlisted.h"

int tt_principal_variation(const TranspositionTable& table, Position& pos, Move* out, int max,
                           Move first) {
  MoveUndo undos[MAX_PV_LENGTH + 1];
  if (max > MAX_PV_LENGTH) max = MAX_PV_LENGTH;
  int n = 0;
  while (n < max) {
    const HashKey key = pos.board.hash;
    undos[n] = undo_point(pos);
    // A line that comes back to a position of its own would never end.
    bool repeated = false;
    for (int k = 0; k < n; ++k) repeated |= undos[k].key == key;
    if (repeated) break;
    Move wanted = n == 0 ? first : NO_MOVE;
    if (wanted == NO_MOVE) {
      TTEntry entry;
      if (!table.probe(key, entry) || entry.flag > TT_LOWER) break;
      wanted = entry.move;
    }
    if (wanted == NO_MOVE) break;
    // Only a move of the legal list is followed: a key collision must not put
    // an impossible move into the line.
    Move list[MAX_MOVES];
    const int count = genmoves(pos, list);
    Move found = NO_MOVE;
    for (int k = 0; k < count && found == NO_MOVE; ++k) {
      if (list[k] == wanted) found = with_order(list[k], 0);
    }
    if (found == NO_MOVE && n == 0) {
      // The first move may be a root move the generator leaves out (a
      // promotion to a knight, bishop or rook, castling with the rook's path
      // attacked), which a front end named or gave a line of its own.
      Move unlisted[MAX_MOVES];
      const int extra = unlisted_legal_moves(pos, list, count, unlisted, MAX_MOVES);
      for (int k = 0; k < extra && found == NO_MOVE; ++k) {
        if (unlisted[k] == wanted) found = unlisted[k];
      }
    }
    if (found == NO_MOVE) break;
    domove(pos, found);
    out[n++] = found;
  }
  for (int k = n - 1; k >= 0; --k) undomove(pos, out[k], undos[k]);
  return n;
}
