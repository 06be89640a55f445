// The main search below the root: a negamax principal-variation alpha-beta
// over 16-bit scores, with repetition detection, check and promotion
// extensions, transposition-table cut-offs and move ordering, null-move
// pruning with verification, internal iterative deepening, captures before
// quiet moves and late-move reduction of quiet moves.
//
// All score arithmetic wraps modulo 2^16: every sum or negation of scores is
// turned back into an int16_t before it is compared or passed on.
//
// The iteration deadline is only read between iterations at the root. Inside
// the tree there is one safety limit, the hard stop (Worker::stopped): it is
// tested at the top of every node and after every child returns, so that a
// stopped search unwinds at once. Each move loop below searches, undoes and
// only then judges the score; a stopped node returns 0 without judging and
// without storing anything in the table.
#include "search/alphabeta.h"

#include "board/attacks.h"
#include "board/check.h"
#include "board/hash.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/primitives.h"
#include "eval/score.h"

namespace {

inline int16_t neg(int16_t v) { return int16_t(-v); }
inline int16_t plus1(int16_t v) { return int16_t(v + 1); }

inline int is_kind(int k) { return k >= PAWN && k <= KING; }

inline int both_sides_have_pieces(const Board& board) {
  return popcount(board.bb[WHITE]) > 2 && popcount(board.bb[BLACK]) > 2;
}

// Child score of move m, already made: -alphabeta of the position behind it.
inline int16_t child(Worker& w, int side, int depth, int ply, Move m, int16_t alpha, int16_t beta,
                     int countStats, int allowNull) {
  return neg(
      alphabeta(w, side ^ 1, depth, ply + 1, m, neg(beta), neg(alpha), countStats, allowNull));
}

// The key of the position after m, except for changes of the castle rights
// and of the en-passant keys: close enough to load the child's bucket early.
inline HashKey child_key_hint(HashKey key, Move m, int side) {
  key ^= Random64[RANDOM_TURN] ^ piece_key(move_piece(m), side, move_from(m)) ^
         piece_key(move_newpiece(m), side, move_to(m));
  if (move_captured(m) != EMPTY) key ^= piece_key(move_captured(m), side ^ 1, move_capsq(m));
  return key;
}

// The part of a node that its move loops update: alpha, the move that raised
// it, and whether the next move gets the full window.
struct NodeBounds {
  int16_t alpha;
  int16_t beta;
  Move best = NO_MOVE;
  int raised = 0;
  int fullWindow = 1;

  // Judges the score of a searched move: a cut-off is counted and stored as a
  // lower bound at the node's horizon (the caller returns `score`); a score
  // above alpha raises it. Returns 1 on a cut-off.
  int cuts(Worker& w, Move m, int16_t score, HashKey key, int horizon) {
    if (score >= beta) {
      w.stats.betaCuts += 1;
      w.table->store(key, m, score, TT_LOWER, int8_t(horizon));
      return 1;
    }
    if (score > alpha) {
      w.stats.alphaCuts += 1;
      alpha = score;
      best = m;
      raised = 1;
      fullWindow = 0;
    }
    return 0;
  }

  // Searches move m, already made, to `depth` under the principal-variation
  // rule: with the full window while no move has raised alpha (or when
  // `fullWindow` is asked for), else with a null window that only proves the
  // move worse, searching again with the full window a move that beats it.
  int16_t search_move(Worker& w, int side, int depth, int ply, Move m, int full, int countStats,
                      int allowNull) {
    if (full) return child(w, side, depth, ply, m, alpha, beta, countStats, allowNull);
    int16_t s = child(w, side, depth, ply, m, alpha, plus1(alpha), countStats, allowNull);
    if (s > alpha) {
      s = child(w, side, depth, ply, m, alpha, beta, countStats, allowNull);
      fullWindow = 1;
    }
    return s;
  }
};

} // namespace

int tt_move_fits(const Board& board, const PieceMap& map, int side, Move m) {
  const int from = move_from(m), to = move_to(m), capsq = move_capsq(m);
  const int piece = move_piece(m), newpiece = move_newpiece(m), captured = move_captured(m);
  const Bitboard own = board.bb[side], enemy = board.bb[side ^ 1];

  if (!is_kind(piece) || !is_kind(newpiece) || from == to) return 0;
  // Only a pawn changes its kind, and only into a piece.
  if (newpiece != piece && (piece != PAWN || newpiece == PAWN || newpiece == KING)) return 0;
  // The mover's own piece of that kind stands on from.
  if (!(own & SetMask[from]) || kind_on(map, from) != piece) return 0;

  if (captured != EMPTY) {
    if (!is_kind(captured)) return 0;
    if (!(enemy & SetMask[capsq]) || kind_on(map, capsq) != captured) return 0;
    if (capsq != to) {
      // En passant: a pawn takes a pawn beside it and lands behind it on an
      // empty square. The board alone decides: a key can carry an en-passant
      // capture whose last move the node does not know (after a null move).
      if (piece != PAWN || captured != PAWN) return 0;
      if (capsq != (side == WHITE ? to - 8 : to + 8)) return 0;
      if (kind_on(map, to) != EMPTY) return 0;
    }
    return 1;
  }

  if (capsq != to || kind_on(map, to) != EMPTY) return 0;
  if (piece == KING && (to - from == 2 || from - to == 2)) {
    // Castling: the king from its home square, the side's own rook on the
    // corner and the squares between them empty.
    if (from != king_home(side)) return 0;
    const int rook = to > from ? from + KING_SIDE_ROOK_OFFSET : from - QUEEN_SIDE_ROOK_OFFSET;
    if (!(own & SetMask[rook]) || kind_on(map, rook) != ROOK) return 0;
    for (int sq = (to > from ? from + 1 : rook + 1); sq < (to > from ? rook : from); ++sq) {
      if (kind_on(map, sq) != EMPTY) return 0;
    }
  }
  return 1;
}

int16_t alphabeta(Worker& w, int side, int depth, int ply, Move lastMove, int16_t alpha,
                  int16_t beta, int countStats, int allowNull) {
  // Step 0: the hard stop. Nothing is recorded or stored once it has fired.
  if (w.stopped()) return 0;
  w.reached(ply);
  Board& board = w.board;
  PieceMap& map = w.map;
  TranspositionTable& table = *w.table;
  const HashKey key = board.hash;
  // A node with depth left probes the table below (a zero-depth one only when
  // extended): its bucket is loaded while the history and check tests run.
  if (depth > 0) table.prefetch(key);

  // Step 1: record the position and detect repetition. Only entries at an even
  // distance (same side to move) are compared, back to the start of the game;
  // the third occurrence is a draw. A node past the end of the history is
  // neither recorded nor tested, so nothing outside the array is touched.
  if (ply < GAME_HISTORY_SIZE) {
    w.record(ply, key);
    if (ply >= 2) {
      int count = 1;
      for (int i = ply - 2; i >= 0; i -= 2) {
        if (w.history[i] == key && ++count > 2) return 0;
      }
    }
  }

  // Step 2: extensions. A side in check, or a pawn that has just reached the
  // first or last rank, gets one ply more.
  const int inCheck = in_check(board, side);
  int D = depth;
  if (inCheck) {
    D = depth + 1;
  } else if (move_piece(lastMove) == PAWN &&
             (rank_of(move_to(lastMove)) == 0 || rank_of(move_to(lastMove)) == 7)) {
    D = depth + 1;
  }

  // Step 3: at the horizon, the quiescence search takes over.
  if (D <= 0) return qsearch(w, side, D, ply, lastMove, alpha, beta, countStats);

  // Step 4: transposition table probe. An entry searched at least as far
  // (horizon = extended depth + absolute ply) raises alpha and may cut; the
  // stored horizon is 8-bit, so wrapped entries never give a bound. Whatever
  // its horizon, the entry's move is tried first.
  w.stats.nodes += 1;
  const int16_t alphaIn = alpha;
  Move first = NO_MOVE;
  if (TTEntry entry; table.probe(key, entry) && entry.flag <= TT_LOWER) {
    if (int(entry.horizon) >= D + ply) {
      if (entry.score > alpha) alpha = entry.score;
      if (alpha >= beta) return entry.score;
    }
    // A key collision can bring a move of another position; one that does not
    // fit this board is not played.
    const Move m = with_castle(move_id(entry.move), board.castle);
    if (tt_move_fits(board, map, side, m)) {
      first = m;
      w.stats.ttMove += 1;
    }
  }

  // Step 5: a null-window node was called with beta - alpha <= 1 (at full
  // width, so the open window of the root never looks like one).
  const int nullWindow = int(beta) - int(alphaIn) <= 1;

  // Step 6: null move with verification. Only in a null window, not in check,
  // with more than two pieces on each side, outside the mate region and with
  // enough depth left; a fail high is confirmed by a shallower search of the
  // same node without null moves.
  if (allowNull && nullWindow && !inCheck && both_sides_have_pieces(board) && beta <= MATE_REGION &&
      D > 2) {
    const int R = D > 6 ? 4 : 3;
    int nullDepth = D - 1 - R;
    if (nullDepth < 1) nullDepth = 1;
    board.hash ^= Random64[RANDOM_TURN];
    const int16_t s = neg(alphabeta(w, side ^ 1, nullDepth, ply + 1, NO_MOVE, neg(beta),
                                    plus1(neg(beta)), countStats, NULL_MOVE_ALLOWED));
    board.hash ^= Random64[RANDOM_TURN];
    if (w.aborted) return 0;
    if (s >= beta) {
      const int16_t v = alphabeta(w, side, D > 7 ? D - 6 : 1, ply, lastMove, alpha, beta,
                                  countStats, NO_NULL_MOVE);
      if (w.aborted) return 0;
      if (v >= beta) return v;
    }
  }

  Move list[MAX_MOVES];

  // Step 7: internal iterative deepening. Without a table move, a shallow
  // uncounted search of every move picks the first move.
  if (first == NO_MOVE && D > 3) {
    Move iid[MAX_MOVES];
    const int n = genmoves(board, map, iid, side, lastMove);
    w.stats.moves += n;
    int16_t a = alpha;
    for (int k = 0; k < n; ++k) {
      const Move m = iid[k];
      domove(board, map, m, side, KEEP_KEY, lastMove);
      const int16_t s = child(w, side, D - 4, ply, m, a, beta, UNCOUNTED, NULL_MOVE_ALLOWED);
      undomove(board, map, m, side, KEEP_KEY, key);
      if (w.aborted) return 0;
      if (s >= beta) {
        first = m;
        break;
      }
      if (s > a) {
        a = s;
        first = m;
      }
    }
  }

  NodeBounds nb{alpha, beta};
  const int horizon = D + ply;

  // Step 8: the first move, with the full window.
  if (first != NO_MOVE) {
    domove(board, map, first, side, KEEP_KEY, lastMove);
    const int16_t s = child(w, side, D - 1, ply, first, nb.alpha, beta, countStats, allowNull);
    undomove(board, map, first, side, KEEP_KEY, key);
    if (w.aborted) return 0;
    if (nb.cuts(w, first, s, key, horizon)) return s;
  }
  const Move firstId = move_id(first);

  // Step 9: captures, best first, under the principal-variation rule: after
  // alpha was raised, a null window proves a move worse, and only a move that
  // beats it is searched again with the full window.
  const int nCap = gencaptures(board, map, list, side, lastMove);
  if (countStats) w.stats.moves += nCap;
  // A child with depth left probes the table: the bucket of the next move's
  // child is loaded while this move's subtree is searched.
  const int prefetchChildren = D > 1;
  if (prefetchChildren && nCap > 0) table.prefetch(child_key_hint(key, list[0], side));
  for (int k = 0; k < nCap; ++k) {
    const Move c = list[k];
    if (prefetchChildren && k + 1 < nCap) table.prefetch(child_key_hint(key, list[k + 1], side));
    if (first != NO_MOVE && move_id(c) == firstId) continue;
    domove(board, map, c, side, KEEP_KEY, lastMove);
    const int16_t s = nb.search_move(w, side, D - 1, ply, c, nb.fullWindow, countStats, allowNull);
    undomove(board, map, c, side, KEEP_KEY, key);
    if (w.aborted) return 0;
    if (nb.cuts(w, c, s, key, horizon)) return s;
  }

  // Step 10: quiet moves, generated only now that the first move and the
  // captures had their chance to cut. No move at all is mate or stalemate.
  const int nQuiet = genquiets(board, map, list, side);
  if (nQuiet > 0) w.stats.moves += nQuiet;
  if (nQuiet == 0 && nCap == 0) return inCheck ? mated_in(ply) : int16_t(0);
  const int mayReduce = ply > 2 && nullWindow && !inCheck;
  if (prefetchChildren && nQuiet > 0) table.prefetch(child_key_hint(key, list[0], side));
  for (int j = 0; j < nQuiet; ++j) {
    const Move q = list[j];
    if (prefetchChildren && j + 1 < nQuiet) table.prefetch(child_key_hint(key, list[j + 1], side));
    if (first != NO_MOVE && move_id(q) == firstId) continue;
    int d = D;
    domove(board, map, q, side, KEEP_KEY, lastMove);
    // Late-move reduction, decided with the move made: from the fourth quiet
    // move on, in a null window, and never for a move that gives check. A
    // reduced move gets the full window.
    int reduced = 0;
    if (j >= 3 && mayReduce && d > 2 && both_sides_have_pieces(board) &&
        !in_check(board, side ^ 1)) {
      d -= 1;
      reduced = 1;
    }
    int16_t s =
        nb.search_move(w, side, d - 1, ply, q, reduced || nb.fullWindow, countStats, allowNull);
    // A reduced move that cuts is searched again at full depth first.
    if (reduced && s >= beta) {
      s = child(w, side, D - 1, ply, q, nb.alpha, beta, countStats, allowNull);
    }
    undomove(board, map, q, side, KEEP_KEY, key);
    if (w.aborted) return 0;
    if (nb.cuts(w, q, s, key, horizon)) return s;
  }

  // Step 11: a node in which a move raised alpha stores its best move.
  if (nb.raised) table.store(key, nb.best, nb.alpha, TT_EXACT, int8_t(horizon));
  return nb.alpha;
}
