// Quiescence search: stand pat on the static evaluation, then try captures
// only, best first, until the position is quiet. Its `ply` is the absolute
// game ply, as in alphabeta: mate scores from the evaluation count from it.
#include "board/check.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"

int16_t qsearch(Worker& w, int side, int depth, int ply, Move lastMove, int16_t alpha, int16_t beta,
                int countStats) {
  // The hard stop: a stopped search unwinds at once.
  if (w.stopped()) return 0;
  w.reached(ply);
  Board& board = w.board;
  PieceMap& map = w.map;

  // Step 1: count the node (internal iterative deepening searches uncounted).
  if (countStats) w.stats.nodes += 1;
  const HashKey savedKey = board.hash;

  // Steps 2-3: the stand-pat score, turned to the side to move. It is computed
  // in check as well, where a position without legal moves scores as mate.
  const int inCheck = in_check(board, side);
  int16_t e = int16_t(evaluate(board, map, side, inCheck, ply, w.pawns));
  if (side == BLACK) e = int16_t(-e);

  // Step 4: stand pat. A side in check may not decline to answer the check, so
  // there the evaluation neither cuts nor raises alpha.
  if (!inCheck) {
    if (e >= beta) return beta;
    if (e > alpha) alpha = e;
  }

  // Step 5: without captures the position is quiet and scores as evaluated.
  Move list[MAX_MOVES];
  const int n = gencaptures(board, map, list, side, lastMove);
  if (n == 0) return e;
  // Step 6: capture lists are counted whether or not nodes are.
  w.stats.moves += n;

  // Step 7: the captures in generation order (best first).
  for (int k = 0; k < n; ++k) {
    const Move c = list[k];
    domove(board, map, c, side, KEEP_KEY, lastMove);
    const int16_t s = int16_t(
        -qsearch(w, side ^ 1, depth - 1, ply + 1, c, int16_t(-beta), int16_t(-alpha), countStats));
    undomove(board, map, c, side, KEEP_KEY, savedKey);
    if (w.aborted) return 0;
    if (s >= beta) {
      w.stats.betaCuts += 1;
      return s;
    }
    if (s > alpha) {
      w.stats.alphaCuts += 1;
      alpha = s;
    }
  }
  // Step 8.
  return alpha;
}
