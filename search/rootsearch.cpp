// The root: iterative deepening over the root moves with a
// principal-variation scheme of its own, the best line or several, and
// progress reports to the front end.
#include "search/rootsearch.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/score.h"
#include "search/alphabeta.h"

namespace {

inline int16_t neg(int16_t v) { return int16_t(-v); }

// Helpers search the same position beside the main worker; so that they do
// not all search the same tree at the same time, each skips some iterations
// (helper 1 the odd ones, helper 2 the even ones, the next ones two of every
// four, ...): they run ahead of the main worker and fill the table with
// deeper entries. The main worker skips none, and no one skips the last.
bool skips_iteration(int id, int depth) {
  static const int SkipSize[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  static const int SkipPhase[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
  if (id == 0) return false;
  const int k = (id - 1) % 20;
  return ((depth + SkipPhase[k]) / SkipSize[k]) % 2 != 0;
}

// The root of one search: the worker, whom to tell, the position's context
// and its (sorted) list of root moves.
struct Root {
  Worker& w;
  const Game& game;
  SearchReporter* reporter;
  int rootPly;
  MoveUndo rootUndo;
  Move* list;
  int n;
  // Where each completed iteration leaves its lines (and their count), the
  // best first; an iteration cut short leaves those of the one before.
  RootLine* lines;
  int& lineCount;
  NodeCount& linesNodes;

  // The CPU seconds so far, read at every report even when nobody listens,
  // so that the statistics are the same either way.
  int centiseconds() {
    w.stats.seconds = cpu_seconds_between(w.clock.startCpu, w.clocks.cpu_clock());
    return int(w.stats.seconds * 100);
  }

  // The principal variation of root move m at the end of iteration `depth`:
  // m, then the table's moves (at most `depth` in all), ending with a move
  // that draws by the rules of the game. It is walked on a copy of the root,
  // so that the search's own board is never touched.
  MoveLine line_of(Move m, int depth) const {
    MoveLine pv;
    Position at = w.pos;
    const int most = depth < 1 ? 1 : depth < MAX_PV_LENGTH ? depth : MAX_PV_LENGTH;
    pv.length = tt_principal_variation(*w.table, at, pv.moves, most, m, &game);
    return pv;
  }

  // Line j of the iteration `depth` just finished: root move m, its exact
  // score and its variation.
  void keep_line(int j, int depth, Move m, int score) {
    lines[j] = {m, score, ScoreBound::EXACT, depth, w.maxPly - rootPly, line_of(m, depth)};
  }

  // The iteration `depth` has finished with `count` lines: they are the
  // search's lines now, told to the front end.
  void finish_iteration(int depth, int count) {
    lineCount = count;
    linesNodes = w.search_nodes();
    const int cs = centiseconds();
    if (reporter == nullptr) return;
    reporter->iteration_done({depth, cs, linesNodes, rootPly, lines, count});
  }

  // Root move m, just made, beats the best score: it is searched again.
  void report_new_best(int depth, int beaten, Move m) {
    const int cs = centiseconds();
    if (reporter == nullptr) return;
    reporter->new_best({depth, beaten, cs, w.search_nodes(), m, rootPly});
  }

  // Tells a front end that asked for progress which root move comes next,
  // once the search has run for a while.
  void announce(int depth, Move m, int number) {
    if (w.limits.progressMs <= 0 || reporter == nullptr) return;
    const int64_t now = w.clocks.wall_ms();
    if (now - w.clock.startMs < w.limits.progressMs) return;
    // Past its hard stop the search ends at its next look and names no
    // further move, however late a busy machine let it get here.
    if (now >= w.clock.stopAtMs) return;
    reporter->current_move(depth, m, number);
  }

  // The score of the root move just made, searched to `depth` within the
  // window (alpha, beta) seen from the root.
  int16_t child(int depth, int16_t alpha, int16_t beta) {
    return neg(alphabeta(w, depth - 1, rootPly + 1, neg(beta), neg(alpha), ROOT_CHILD_FLAGS));
  }

  // One pass of iteration `depth` over the root moves list[from..n): `best`
  // first, with the open window, then the others with a null window once a
  // bound is known, each move that beats the best searched again with the
  // full window. Every move searched after the first gets its score as its
  // order value. Returns the pass's best score, and its move in `best`;
  // after a hard stop the pass means nothing (the caller drops the
  // iteration).
  int16_t pass(int from, int depth, Move& best) {
    Position& pos = w.pos;
    // The first move with the open window. A score that is not above
    // -SCORE_INFINITE leaves the next moves to find a real bound first.
    // `openWindow`: the next move gets the open window above the best score,
    // as long as no real bound is known, and after a move that beat the best
    // in the null window but not in its search again.
    bool openWindow;
    announce(depth, best, 1);
    domove(pos, best);
    int16_t s = child(depth, -SCORE_INFINITE, SCORE_INFINITE);
    undomove(pos, best, rootUndo);
    if (w.aborted) return s;
    int16_t bestscore;
    if (s >= SCORE_REAL_MIN) {
      bestscore = s;
      openWindow = false;
    } else {
      bestscore = -SCORE_INFINITE;
      openWindow = true;
    }

    // The other moves, with a null window once a bound is known.
    const Move searchedFirst = best;
    int number = 1;
    for (int k = from; k < n; ++k) {
      const Move m = list[k];
      if (m == searchedFirst) continue;
      announce(depth, m, ++number);
      domove(pos, m);
      if (openWindow) {
        s = child(depth, bestscore, SCORE_INFINITE);
      } else {
        s = child(depth, bestscore, int16_t(bestscore + 1));
        if (s > bestscore && !w.aborted) {
          report_new_best(depth, bestscore, m);
          openWindow = true;
          s = child(depth, bestscore, SCORE_INFINITE);
        }
      }
      undomove(pos, m, rootUndo);
      if (w.aborted) break;
      list[k] = with_order(list[k], s);
      if (s > bestscore) {
        bestscore = s;
        openWindow = false;
        best = list[k];
      }
    }
    return bestscore;
  }

  // Iteration `depth` of one best line: one pass over all root moves, the
  // best move first; then the list re-sorted by the new scores (the first
  // move keeps its old order value) and the iteration's line kept and
  // reported. Returns false when a hard stop cut it short.
  bool one_line(int depth, Move& best) {
    const int16_t bestscore = pass(0, depth, best);
    if (w.aborted) return false;
    sort_moves(list, n);
    keep_line(0, depth, best, bestscore);
    finish_iteration(depth, 1);
    return true;
  }

  // Iteration `depth` of several best lines: pass j searches the moves not
  // yet taken by the lines before it, starting with line j of the last
  // iteration, and its best move becomes line j (list[j]) with its score.
  // Then the lines are sorted by score, the other moves by theirs, and the
  // lines are kept and reported, the best first.
  bool several_lines(int depth, int count, Move& best) {
    for (int j = 0; j < count; ++j) {
      Move first = depth == 1 ? (j == 0 ? best : list[j]) : list[j];
      if (!move_in_list(list + j, n - j, first)) first = list[j];
      const int16_t s = pass(j, depth, first);
      if (w.aborted) return false;
      int at = j;
      while (list[at] != first) ++at;
      const Move taken = with_order(list[at], s);
      for (; at > j; --at) list[at] = list[at - 1];
      list[j] = taken;
    }
    sort_moves(list, count);
    sort_moves(list + count, n - count);
    best = list[0];
    for (int j = 0; j < count; ++j) keep_line(j, depth, list[j], move_order(list[j]));
    finish_iteration(depth, count);
    return true;
  }
};

// The first root move: the table's, when it has one among the root moves
// (the root may return it unsearched, and a key collision must not hand the
// game an illegal move), else the first of the list.
Move first_root_move(Worker& w, HashKey rootKey, const Move* list, int n) {
  Move best = list[0];
  if (TTEntry entry; w.table->probe(rootKey, entry) && entry.flag <= TT_LOWER) {
    w.stats.ttMove += 1;
    if (entry.move != NO_MOVE && move_in_list(list, n, entry.move)) {
      best = with_castle(move_id(entry.move), w.pos.board.castle);
    }
  }
  return best;
}

} // namespace

SearchResult rootsearch(Worker& w, const Game& game, const RootMoves& root,
                        const SearchLimits& limits, SearchReporter* reporter) {
  const int rootPly = game.ply;
  SearchResult result{};

  // Step 1: the position as the root moves were listed on it, the limits,
  // fresh counters and clocks. The hard stop, when the front end has given
  // one: no search runs past it. From here on the search reads the worker's
  // own copy of the limits.
  w.start(game, root, limits, reporter);
  const int maxDepth = w.limits.maxDepth;
  Position& pos = w.pos;

  // Step 2: the root's key, first of the line's keys.
  const HashKey rootKey = pos.board.hash;
  if (rootPly >= 0 && rootPly < GAME_HISTORY_SIZE) w.lineKeys[0] = rootKey;

  // Step 3: the root moves, this worker's own copy to sort; none, no search.
  w.stats.moves += root.generated;
  if (root.count == 0) {
    result.best = NO_MOVE;
    result.stats = w.stats;
    return result;
  }
  Move list[MAX_MOVES];
  const int n = root.count;
  for (int k = 0; k < n; ++k) list[k] = root.moves[k];

  // Step 4: the first root move, the table's when it has one.
  const Move first = first_root_move(w, rootKey, list, n);
  Move best = first;

  // Step 5: the front end hears that the iterations begin.
  if (reporter != nullptr) reporter->search_started();

  // Step 6: one best line, or several (never more than there are moves, nor
  // than a result holds).
  Root search{w,    game, reporter,     rootPly,          undo_point(pos),
              list, n,    result.lines, result.lineCount, result.linesNodes};
  const int multiPv = w.limits.multiPv;
  int lines = multiPv <= 1 ? 1 : multiPv < n ? multiPv : n;
  if (lines > MAX_ROOT_LINES) lines = MAX_ROOT_LINES;
  // Step 7: iterations 1, 2, 3, ... while the deadline has not passed. This
  // is the only time test of the search: an iteration that has begun always
  // runs to its end.
  for (int i = 1; maxDepth > 0; ++i) {
    if (w.clocks.wall_ms() >= w.clock.deadlineMs) break;
    if (i < maxDepth && skips_iteration(w.id, i)) continue;
    w.depth = i;
    const NodeCount nodesBefore = w.stats.nodes;
    const bool done = lines == 1 ? search.one_line(i, best) : search.several_lines(i, lines, best);
    if (!done) break;
    result.depth = i;
    // An iteration that counted no node found every root move a repetition
    // draw; so would every deeper one.
    if (w.limits.endOnEmptyIteration && w.stats.nodes == nodesBefore) break;
    if (i >= maxDepth) {
      // i + 1 > maxDepth, without overflow. Among several workers the first
      // one to complete the last iteration ends the search for everyone (a
      // helper only when the main worker searches one line).
      if (w.share != nullptr && (w.id == 0 || w.share->helpersEnd))
        w.share->stop.store(true, std::memory_order_relaxed);
      break;
    }
  }

  // Step 8: the statistics and the move to play, the best line's. After a
  // hard stop the lines are the last completed iteration's; with none, the
  // move is the first one searched, with no score.
  w.stats.seconds = cpu_seconds_between(w.clock.startCpu, w.clocks.cpu_clock());
  result.played = 0;
  result.best = result.lineCount > 0 ? result.lines[0].move : first;
  result.score = result.lineCount > 0 ? result.lines[0].score : -SCORE_INFINITE;
  result.aborted = w.aborted;
  result.searched = true;
  result.selDepth = w.maxPly - rootPly;
  result.stats = w.stats;
  return result;
}
