// Quiescence search: stand pat on the static evaluation, then try captures
// only, best first, until the position is quiet. Its `ply` is the absolute
// game ply, as in alphabeta: mate scores from the evaluation count from it.
#include "board/check.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/evaluate.h"
#include "search/alphabeta.h"

int16_t qsearch(Worker& w, int ply, int16_t alpha, int16_t beta, bool counted) {
  // The hard stop: a stopped search unwinds at once.
  if (w.stopped()) return 0;
  w.note_ply_reached(ply);
  Position& pos = w.pos;

  // Step 1: count the node (internal iterative deepening searches uncounted).
  if (counted) w.stats.nodes += 1;
  const MoveUndo undo = undo_point(pos);

  // Step 2: the stand-pat score, turned to the side to move. It is computed
  // in check as well, where a position without legal moves scores as mate.
  const bool inCheck = in_check(pos.board, pos.side);
  int16_t e = int16_t(evaluate(pos, inCheck, ply, w.pawns));
  if (pos.side == BLACK) e = int16_t(-e);

  // Step 3: stand pat. A side in check may not decline to answer the check, so
  // there the evaluation neither cuts nor raises alpha.
  if (!inCheck) {
    if (e >= beta) return beta;
    if (e > alpha) alpha = e;
  }

  // Step 4: without captures the position is quiet and scores as evaluated.
  Move list[MAX_MOVES];
  const int n = gencaptures(pos, list);
  if (n == 0) return e;
  // Capture lists are counted whether or not nodes are.
  w.stats.moves += n;

  // Step 5: the captures in generation order (best first); a cut-off ends
  // the node, a better score raises alpha.
  for (int k = 0; k < n; ++k) {
    const Move c = list[k];
    domove(pos, c);
    const int16_t s = int16_t(-qsearch(w, ply + 1, int16_t(-beta), int16_t(-alpha), counted));
    undomove(pos, c, undo);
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
  // Step 6: no capture reached beta: the best score found, or the stand pat.
  return alpha;
}
