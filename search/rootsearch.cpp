// The root: iterative deepening over the root moves with a
// principal-variation scheme of its own, the best line or several, and
// progress reports to the front end.
#include "search/rootsearch.h"

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/score.h"
#include "search/alphabeta.h"

namespace {

inline int16_t neg(int16_t v) { return int16_t(-v); }

using ReportEntry = void (SearchReporter::*)(const SearchProgress&);

bool in_list(const Move* list, int n, Move m) {
  for (int k = 0; k < n; ++k) {
    if (list[k] == m) return true;
  }
  return false;
}

// The worker takes the game's position; the keys of the game that led to it
// it reads from the game itself.
void take_position(Worker& w, const Game& game) {
  w.pos = game.pos;
  w.gameKeys = game.history;
}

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
  SearchReporter* reporter;
  int rootPly;
  MoveUndo rootUndo;
  Move* list;
  int n;

  // One progress report: iteration, score, CPU centiseconds, nodes and the
  // move, with the worker's position as it stands. The CPU time is read even
  // when nobody listens, so that the statistics are the same either way.
  void report(ReportEntry entry, int iteration, int score, Move m, int line) {
    w.stats.seconds = cpu_seconds_between(w.clock.startCpu, w.clocks.cpu_clock());
    if (reporter == nullptr) return;
    const SearchProgress progress = {iteration,        score,   int(w.stats.seconds * 100),
                                     w.search_nodes(), m,       &w.pos,
                                     rootPly,          w.table, line};
    (reporter->*entry)(progress);
  }

  // Tells a front end that asked for progress which root move comes next,
  // once the search has run for a while.
  void announce(int depth, Move m, int number) {
    if (w.progressMs <= 0 || reporter == nullptr) return;
    if (w.clocks.wall_ms() - w.clock.startMs < w.progressMs) return;
    reporter->current_move(depth, m, number);
  }

  // One pass of iteration `depth` over the root moves list[from..n): `best`
  // first, with the open window, then the others with a null window once a
  // bound is known, each move that beats the best searched again with the
  // full window. Every move searched after the first gets its score as its
  // order value. Returns the pass's best score, and its move in `best`;
  // after a hard stop the pass means nothing (the caller drops the
  // iteration).
  // The score of the root move just made, searched to `depth` within the
  // window (alpha, beta) seen from the root.
  int16_t child(int depth, int16_t alpha, int16_t beta) {
    return neg(alphabeta(w, depth - 1, rootPly + 1, neg(beta), neg(alpha), ROOT_CHILD_FLAGS));
  }

  int16_t pass(int from, int depth, Move& best) {
    Position& pos = w.pos;
    // The first move with the open window. A score that is not above
    // -SCORE_INFINITE leaves the next moves to find a real bound first:
    // until then (`pending`) they get the open window above the best score.
    bool pending;
    announce(depth, best, 1);
    domove(pos, best);
    int16_t s = child(depth, -SCORE_INFINITE, SCORE_INFINITE);
    undomove(pos, best, rootUndo);
    if (w.aborted) return s;
    int16_t bestscore;
    if (s >= SCORE_REAL_MIN) {
      bestscore = s;
      pending = false;
    } else {
      bestscore = -SCORE_INFINITE;
      pending = true;
    }

    // The other moves, with a null window once a bound is known.
    const Move searchedFirst = best;
    int number = 1;
    for (int k = from; k < n; ++k) {
      const Move m = list[k];
      if (m == searchedFirst) continue;
      announce(depth, m, ++number);
      domove(pos, m);
      if (pending) {
        s = child(depth, bestscore, SCORE_INFINITE);
      } else {
        s = child(depth, bestscore, int16_t(bestscore + 1));
        if (s > bestscore && !w.aborted) {
          report(&SearchReporter::new_best, depth, bestscore, m, 1);
          pending = true;
          s = child(depth, bestscore, SCORE_INFINITE);
        }
      }
      undomove(pos, m, rootUndo);
      if (w.aborted) break;
      list[k] = with_order(list[k], s);
      if (s > bestscore) {
        bestscore = s;
        pending = false;
        best = list[k];
      }
    }
    return bestscore;
  }
};

} // namespace

int restrict_root_moves(Move* list, int n, const SearchLimits& limits) {
  if (limits.searchMoveCount <= 0 || limits.searchMoves == nullptr) return n;
  // The generator lists promotions to a queen only. A named promotion to
  // another piece is searched as named where its queen's is in the list.
  Move under[MAX_MOVES];
  int unders = 0;
  for (int j = 0; j < limits.searchMoveCount && unders < MAX_MOVES; ++j) {
    const Move m = limits.searchMoves[j];
    if (move_piece(m) != PAWN || move_newpiece(m) == PAWN || move_newpiece(m) == QUEEN) continue;
    for (int k = 0; k < n; ++k) {
      const Move q = list[k];
      if (move_piece(q) == PAWN && move_newpiece(q) == QUEEN && move_from(q) == move_from(m) &&
          move_to(q) == move_to(m) && !in_list(under, unders, m)) {
        under[unders++] = with_order(m, 0);
        break;
      }
    }
  }
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    if (in_list(limits.searchMoves, limits.searchMoveCount, list[k])) list[kept++] = list[k];
  }
  for (int j = 0; j < unders && kept < MAX_MOVES; ++j) list[kept++] = under[j];
  return kept > 0 ? kept : n;
}

SearchResult rootsearch(Worker& w, const Game& game, const SearchLimits& limits,
                        SearchReporter* reporter) {
  const int rootPly = game.ply;
  const int maxDepth = limits.maxDepth;
  SearchResult result{};

  // Step 1: the position, fresh counters and clocks. The hard stop, when the
  // front end has given one: no search runs past it.
  take_position(w, game);
  w.stats = SearchStatistics{};
  w.clock.startCpu = w.clocks.cpu_clock();
  const int64_t now = w.clocks.wall_ms();
  w.clock.startMs = now;
  w.clock.deadlineMs = now + limits.budgetMs;
  w.clock.stopAtMs = limits.hardMs >= 0 ? now + limits.hardMs : 0;
  w.aborted = false;
  w.visited = 0;
  w.nodeLimit = limits.nodeLimit;
  w.input = limits.input;
  w.reporter = reporter;
  w.progressMs = limits.progressMs;
  w.nextProgressMs = now + limits.progressMs;
  w.depth = 0;
  w.rootPly = rootPly;
  w.maxPly = rootPly;
  Position& pos = w.pos;

  // Step 2: the root's key, first of the line's keys.
  const HashKey rootKey = pos.board.hash;
  if (rootPly >= 0 && rootPly < GAME_HISTORY_SIZE) w.lineKeys[0] = rootKey;

  // Step 3: the root moves (those the front end asks for, when it names
  // some).
  Move list[MAX_MOVES];
  const int generated = genmoves(pos, list);
  w.stats.moves += generated;
  if (generated == 0) {
    result.best = NO_MOVE;
    result.stats = w.stats;
    return result;
  }
  const int n = restrict_root_moves(list, generated, limits);

  // Step 4: the first root move, from the table when it has one. A table move
  // is taken only when it is one of the root moves: the root may return it
  // unsearched, and a key collision must not hand the game an illegal move.
  Move best = list[0];
  if (TTEntry entry; w.table->probe(rootKey, entry) && entry.flag <= TT_LOWER) {
    w.stats.ttMove += 1;
    if (entry.move != NO_MOVE && in_list(list, n, entry.move)) {
      best = with_castle(move_id(entry.move), pos.board.castle);
    }
  }

  // Step 5.
  if (reporter != nullptr) reporter->search_started();

  // Step 6: one best line, or several (never more than there are moves).
  Root root{w, reporter, rootPly, undo_point(pos), list, n};
  const int lines = limits.multiPv <= 1 ? 1 : limits.multiPv < n ? limits.multiPv : n;
  int16_t bestscore = -SCORE_INFINITE;
  // What the last completed iteration found; a stopped iteration is dropped.
  Move doneBest = best;
  int16_t doneScore = bestscore;
  if (maxDepth > 0) {
    // Step 7: iterations 1, 2, 3, ... while the deadline has not passed. This
    // is the only time test of the search: an iteration that has begun always
    // runs to its end.
    for (int i = 1;; ++i) {
      if (w.clocks.wall_ms() >= w.clock.deadlineMs) break;
      if (i < maxDepth && skips_iteration(w.id, i)) continue;
      w.depth = i;

      if (lines == 1) {
        // Step 7.1: one pass over all root moves, the best move first.
        bestscore = root.pass(0, i, best);
        if (w.aborted) break;

        // Step 7.2: re-sort by the new scores (the first move keeps its old
        // order value) and report the iteration.
        sort_moves(list, n);
        root.report(&SearchReporter::iteration_done, i, bestscore, best, 1);
      } else {
        // Step 7.1 of several lines: pass j searches the moves not yet taken
        // by the lines before it, starting with line j of the last iteration,
        // and its best move becomes line j (list[j]) with its score.
        for (int j = 0; j < lines; ++j) {
          Move first = i == 1 ? (j == 0 ? best : list[j]) : list[j];
          if (!in_list(list + j, n - j, first)) first = list[j];
          const int16_t s = root.pass(j, i, first);
          if (w.aborted) break;
          int at = j;
          while (list[at] != first) ++at;
          const Move taken = with_order(list[at], s);
          for (; at > j; --at) list[at] = list[at - 1];
          list[j] = taken;
        }
        if (w.aborted) break;

        // Step 7.2 of several lines: the lines sorted by score, then the
        // other moves by theirs; every line reported, the best first.
        sort_moves(list, lines);
        sort_moves(list + lines, n - lines);
        best = list[0];
        bestscore = move_order(list[0]);
        for (int j = 0; j < lines; ++j) {
          root.report(&SearchReporter::iteration_done, i, move_order(list[j]), list[j], j + 1);
        }
      }
      doneBest = best;
      doneScore = bestscore;
      result.depth = i;
      if (i >= maxDepth) {
        // i + 1 > maxDepth, without overflow. Among several workers the first
        // one to complete the last iteration ends the search for everyone
        // (a helper only when the main worker searches one line).
        if (w.share != nullptr && (w.id == 0 || w.share->helpersEnd))
          w.share->stop.store(true, std::memory_order_relaxed);
        break;
      }
    }
  }

  // Step 8: the statistics and the move. After a hard stop these are the last
  // completed iteration's.
  w.stats.seconds = cpu_seconds_between(w.clock.startCpu, w.clocks.cpu_clock());
  result.best = doneBest;
  result.score = doneScore;
  result.aborted = w.aborted;
  result.searched = true;
  result.stats = w.stats;
  return result;
}
