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
#include "board/chess960.h"
#include "board/hash.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/primitives.h"
#include "eval/score.h"

namespace {

// The search's numbers. D is a node's extended depth (its depth plus the
// check or promotion extension).
//
// Null move: tried from this D on, and only while both sides keep more than
// NULL_MOVE_MIN_PIECES pieces (kings included): with fewer, zugzwang is
// likely and passing would be no fair test. Its search is reduced by
// NULL_MOVE_REDUCTION plies, by NULL_MOVE_DEEP_REDUCTION from
// NULL_MOVE_DEEP_FROM on (deep nodes can afford the coarser test), and goes
// at least one ply deep.
constexpr int NULL_MOVE_MIN_DEPTH = 3;
constexpr int NULL_MOVE_MIN_PIECES = 2;
constexpr int NULL_MOVE_REDUCTION = 3;
constexpr int NULL_MOVE_DEEP_REDUCTION = 4;
constexpr int NULL_MOVE_DEEP_FROM = 7;
// A null move that fails high is confirmed by a search of the node itself,
// VERIFY_REDUCTION plies shallower (at least one ply) and without null moves:
// a cut-off that only passing gave is not taken.
constexpr int VERIFY_REDUCTION = 6;
// Internal iterative deepening: a node without a table move from this D on
// picks its first move by a search IID_REDUCTION plies shallower.
constexpr int IID_MIN_DEPTH = 4;
constexpr int IID_REDUCTION = 4;
// Late-move reduction: from the quiet move after the first
// LMR_FULL_DEPTH_MOVES of the sorted list on (those most likely to be good
// are searched in full), at absolute plies from LMR_MIN_PLY, at a D of at
// least LMR_MIN_DEPTH, by LMR_REDUCTION ply.
constexpr int LMR_FULL_DEPTH_MOVES = 3;
constexpr int LMR_MIN_PLY = 3;
constexpr int LMR_MIN_DEPTH = 3;
constexpr int LMR_REDUCTION = 1;
// Children with depth left probe the table: from this D on, the bucket of
// the next move's child is loaded while a move's subtree is searched.
constexpr int PREFETCH_MIN_DEPTH = 2;

inline int16_t neg(int16_t v) { return int16_t(-v); }
inline int16_t plus1(int16_t v) { return int16_t(v + 1); }

inline bool is_kind(int k) { return k >= PAWN && k <= KING; }

inline bool both_sides_have_pieces(const Board& board) {
  return popcount(board.bb[WHITE]) > NULL_MOVE_MIN_PIECES &&
         popcount(board.bb[BLACK]) > NULL_MOVE_MIN_PIECES;
}

// Child score of the move just made: -alphabeta of the position behind it.
inline int16_t child(Worker& w, int depth, int ply, int16_t alpha, int16_t beta, NodeFlags flags) {
  return neg(alphabeta(w, depth, ply + 1, neg(beta), neg(alpha), flags));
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
  bool raised = false;
  bool fullWindow = true;

  // Judges the score of a searched move: a cut-off is counted and stored as a
  // lower bound at the node's horizon (the caller returns `score`); a score
  // above alpha raises it. Returns true on a cut-off.
  bool cuts(Worker& w, Move m, int16_t score, HashKey key, int horizon) {
    if (score >= beta) {
      w.stats.betaCuts += 1;
      w.table->store(key, m, score, TT_LOWER, int8_t(horizon));
      return true;
    }
    if (score > alpha) {
      w.stats.alphaCuts += 1;
      alpha = score;
      best = m;
      raised = true;
      fullWindow = false;
    }
    return false;
  }

  // Searches the move just made to `depth` under the principal-variation
  // rule: with the full window while no move has raised alpha (or when
  // `full` is asked for), else with a null window that only proves the move
  // worse, searching again with the full window a move that beats it.
  int16_t search_move(Worker& w, int depth, int ply, bool full, NodeFlags flags) {
    if (full) return child(w, depth, ply, alpha, beta, flags);
    int16_t s = child(w, depth, ply, alpha, plus1(alpha), flags);
    if (s > alpha) {
      s = child(w, depth, ply, alpha, beta, flags);
      fullWindow = true;
    }
    return s;
  }
};

// Step 6 of a node: the null move. The other side moves twice in a row; if
// the node still reaches beta its position is so good that a shallower
// search of the node itself without null moves (the verification, against
// zugzwang) confirms the cut-off. Returns true when the node is done, with
// its score in `score` (0 after a hard stop).
bool null_move_refutes(Worker& w, const MoveUndo& undo, int D, int ply, int16_t alpha, int16_t beta,
                       bool counted, int16_t& score) {
  const int R = D >= NULL_MOVE_DEEP_FROM ? NULL_MOVE_DEEP_REDUCTION : NULL_MOVE_REDUCTION;
  int nullDepth = D - 1 - R;
  if (nullDepth < 1) nullDepth = 1;
  do_null_move(w.pos);
  const int16_t s =
      neg(alphabeta(w, nullDepth, ply + 1, neg(beta), plus1(neg(beta)), {counted, true}));
  undo_null_move(w.pos, undo);
  score = 0;
  if (w.aborted) return true;
  if (s < beta) return false;
  int verifyDepth = D - VERIFY_REDUCTION;
  if (verifyDepth < 1) verifyDepth = 1;
  const int16_t v = alphabeta(w, verifyDepth, ply, alpha, beta, {counted, false});
  if (w.aborted) return true;
  score = v;
  return v >= beta;
}

// Step 7 of a node: internal iterative deepening. Without a table move, a
// shallow uncounted search of every move picks the first move: the one that
// reaches beta, else the best above alpha, else none. After a hard stop the
// move means nothing (the caller returns).
Move iid_first_move(Worker& w, const MoveUndo& undo, int D, int ply, int16_t alpha, int16_t beta) {
  Move iid[MAX_MOVES];
  const int n = genmoves(w.pos, iid);
  w.stats.moves += n;
  Move first = NO_MOVE;
  int16_t a = alpha;
  for (int k = 0; k < n; ++k) {
    const Move m = iid[k];
    domove(w.pos, m);
    const int16_t s = child(w, D - IID_REDUCTION, ply, a, beta, {false, true});
    undomove(w.pos, m, undo);
    if (w.aborted) return NO_MOVE;
    if (s >= beta) return m;
    if (s > a) {
      a = s;
      first = m;
    }
  }
  return first;
}

} // namespace

bool tt_move_fits(const Position& pos, Move m) {
  const Board& board = pos.board;
  const PieceMap& map = pos.map;
  const int side = pos.side;
  const int from = move_from(m), to = move_to(m), capsq = move_capsq(m);
  const int piece = move_piece(m), newpiece = move_newpiece(m), captured = move_captured(m);
  const Bitboard own = board.bb[side], enemy = board.bb[side ^ 1];

  if (!is_kind(piece) || !is_kind(newpiece) || from == to) return false;
  // Only a pawn changes its kind, and only into a piece.
  if (newpiece != piece && (piece != PAWN || newpiece == PAWN || newpiece == KING)) return false;
  // The mover's own piece of that kind stands on from.
  if (!(own & SetMask[from]) || kind_on(map, from) != piece) return false;

  if (captured != EMPTY) {
    if (!is_kind(captured)) return false;
    if (!(enemy & SetMask[capsq]) || kind_on(map, capsq) != captured) return false;
    if (capsq != to) {
      // En passant: a pawn takes a pawn beside it and lands behind it on an
      // empty square. The board alone decides: a key can carry an en-passant
      // capture whose last move the node does not know (after a null move).
      if (piece != PAWN || captured != PAWN) return false;
      if (capsq != (side == WHITE ? to - 8 : to + 8)) return false;
      if (kind_on(map, to) != EMPTY) return false;
    }
    return true;
  }

  if (capsq != to || kind_on(map, to) != EMPTY) {
    // A Chess960 castling: the king onto its own rook, when it is one the
    // position allows.
    if (pos.castling.chess960 && is_chess960_castling(m)) {
      Move castles[2];
      const int n = append_chess960_castles(pos, castles, 0);
      return move_in_list(castles, n, m);
    }
    return false;
  }
  if (piece == KING && (to - from == 2 || from - to == 2)) {
    // A Chess960 king steps one square; it castles onto its rook.
    if (pos.castling.chess960) return false;
    // Castling: the king from its home square, the side's own rook on the
    // corner and the squares between them empty.
    if (from != king_home(side)) return false;
    const int rook = to > from ? from + KING_SIDE_ROOK_OFFSET : from - QUEEN_SIDE_ROOK_OFFSET;
    if (!(own & SetMask[rook]) || kind_on(map, rook) != ROOK) return false;
    for (int sq = (to > from ? from + 1 : rook + 1); sq < (to > from ? rook : from); ++sq) {
      if (kind_on(map, sq) != EMPTY) return false;
    }
  }
  return true;
}

int16_t alphabeta(Worker& w, int depth, int ply, int16_t alpha, int16_t beta, NodeFlags flags) {
  // Step 0: the hard stop. Nothing is recorded or stored once it has fired.
  if (w.stopped()) return 0;
  w.note_ply_reached(ply);
  Position& pos = w.pos;
  TranspositionTable& table = *w.table;
  const int side = pos.side;
  const Move lastMove = pos.lastMove;
  const HashKey key = pos.board.hash;
  // Every move of this node is taken back to here.
  const MoveUndo undo = undo_point(pos);
  // A node with depth left probes the table below (a zero-depth one only when
  // extended): its bucket is loaded while the history and check tests run.
  if (depth > 0) table.prefetch(key);

  // Step 1: record the position and detect repetition, the third occurrence
  // being a draw. A node past the end of the history is neither recorded nor
  // tested, so nothing outside the arrays is touched.
  if (ply < GAME_HISTORY_SIZE && w.record_and_repeats(ply, key)) return 0;

  // Step 2: extensions. A side in check, or a pawn that has just reached the
  // first or last rank, gets one ply more.
  const bool inCheck = in_check(pos.board, side);
  int D = depth;
  if (inCheck) {
    D = depth + 1;
  } else if (move_piece(lastMove) == PAWN &&
             (rank_of(move_to(lastMove)) == 0 || rank_of(move_to(lastMove)) == 7)) {
    D = depth + 1;
  }

  // Step 3: at the horizon, the quiescence search takes over.
  if (D <= 0) return qsearch(w, ply, alpha, beta, flags.counted);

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
    const Move m = with_castle(move_id(entry.move), pos.board.castle);
    if (tt_move_fits(pos, m)) {
      first = m;
      w.stats.ttMove += 1;
    }
  }

  // Step 5: a null-window node was called with beta - alpha <= 1 (at full
  // width, so the open window of the root never looks like one).
  const bool nullWindow = int(beta) - int(alphaIn) <= 1;

  // Step 6: null move with verification. Only in a null window, not in check,
  // with enough pieces on each side, outside the mate region and with enough
  // depth left.
  if (flags.nullMoveAllowed && nullWindow && !inCheck && both_sides_have_pieces(pos.board) &&
      beta <= MATE_REGION && D >= NULL_MOVE_MIN_DEPTH) {
    int16_t score;
    if (null_move_refutes(w, undo, D, ply, alpha, beta, flags.counted, score)) return score;
  }

  // Step 7: internal iterative deepening picks the first move when the table
  // gave none.
  if (first == NO_MOVE && D >= IID_MIN_DEPTH) {
    first = iid_first_move(w, undo, D, ply, alpha, beta);
    if (w.aborted) return 0;
  }

  Move list[MAX_MOVES];

  NodeBounds nb{alpha, beta};
  const int horizon = D + ply;

  // Step 8: the first move, with the full window.
  if (first != NO_MOVE) {
    domove(pos, first);
    const int16_t s = child(w, D - 1, ply, nb.alpha, beta, flags);
    undomove(pos, first, undo);
    if (w.aborted) return 0;
    if (nb.cuts(w, first, s, key, horizon)) return s;
  }

  // Step 9: captures, best first, under the principal-variation rule: after
  // alpha was raised, a null window proves a move worse, and only a move that
  // beats it is searched again with the full window.
  const int nCap = gencaptures(pos, list);
  if (flags.counted) w.stats.moves += nCap;
  const bool prefetchChildren = D >= PREFETCH_MIN_DEPTH;
  if (prefetchChildren && nCap > 0) table.prefetch(child_key_hint(key, list[0], side));
  for (int k = 0; k < nCap; ++k) {
    const Move c = list[k];
    if (prefetchChildren && k + 1 < nCap) table.prefetch(child_key_hint(key, list[k + 1], side));
    if (first != NO_MOVE && c == first) continue;
    domove(pos, c);
    const int16_t s = nb.search_move(w, D - 1, ply, nb.fullWindow, flags);
    undomove(pos, c, undo);
    if (w.aborted) return 0;
    if (nb.cuts(w, c, s, key, horizon)) return s;
  }

  // Step 10: quiet moves, generated only now that the first move and the
  // captures had their chance to cut. No move at all is mate or stalemate.
  const int nQuiet = genquiets(pos, list);
  if (nQuiet > 0) w.stats.moves += nQuiet;
  if (nQuiet == 0 && nCap == 0) return inCheck ? mated_in(ply) : int16_t(0);
  const bool mayReduce = ply >= LMR_MIN_PLY && nullWindow && !inCheck;
  if (prefetchChildren && nQuiet > 0) table.prefetch(child_key_hint(key, list[0], side));
  for (int j = 0; j < nQuiet; ++j) {
    const Move q = list[j];
    if (prefetchChildren && j + 1 < nQuiet) table.prefetch(child_key_hint(key, list[j + 1], side));
    if (first != NO_MOVE && q == first) continue;
    int d = D;
    domove(pos, q);
    // Late-move reduction, decided with the move made: never for a move that
    // gives check. A reduced move gets the full window.
    bool reduced = false;
    if (j >= LMR_FULL_DEPTH_MOVES && mayReduce && d >= LMR_MIN_DEPTH &&
        both_sides_have_pieces(pos.board) && !in_check(pos.board, side ^ 1)) {
      d -= LMR_REDUCTION;
      reduced = true;
    }
    int16_t s = nb.search_move(w, d - 1, ply, reduced || nb.fullWindow, flags);
    // A reduced move that cuts is searched again at full depth first.
    if (reduced && s >= beta) s = child(w, D - 1, ply, nb.alpha, beta, flags);
    undomove(pos, q, undo);
    if (w.aborted) return 0;
    if (nb.cuts(w, q, s, key, horizon)) return s;
  }

  // Step 11: a node in which a move raised alpha stores its best move.
  if (nb.raised) table.store(key, nb.best, nb.alpha, TT_EXACT, int8_t(horizon));
  return nb.alpha;
}
