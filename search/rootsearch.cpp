// The root: iterative deepening over the root moves with a
// principal-variation scheme of its own, and progress reports to the front
// end.
#include "search/rootsearch.h"

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/score.h"
#include "search/alphabeta.h"
#include "search/clock.h"

namespace {

inline int16_t neg(int16_t v) { return int16_t(-v); }

using ReportEntry = void (SearchReporter::*)(const SearchProgress&);

// One progress report: iteration, score, CPU centiseconds, nodes and the
// move, with the worker's position as it stands. The CPU time is read even
// when nobody listens, so that the statistics are the same either way.
void report(Worker& w, SearchReporter* reporter, ReportEntry entry, int iteration, int score,
            Move m, int side, Move lastMove, int rootPly) {
  w.stats.seconds = cpu_seconds_since(w.clock.startCpu);
  if (reporter == nullptr) return;
  const SearchProgress progress = {iteration,     score,  int(w.stats.seconds * 100),
                                   w.stats.nodes, m,      &w.board,
                                   &w.map,        side,   lastMove,
                                   rootPly,       w.table};
  (reporter->*entry)(progress);
}

int in_list(const Move* list, int n, Move m) {
  for (int k = 0; k < n; ++k) {
    if (move_id(list[k]) == move_id(m)) return 1;
  }
  return 0;
}

// The worker takes the game's position and the keys of the game that led to
// it (those a repetition test can reach: up to the root's ply).
void take_position(Worker& w, const Game& game) {
  w.board = game.board;
  memcpy(w.map, game.map, sizeof w.map);
  const int keys = game.ply < 0 ? 0 : game.ply < GAME_HISTORY_SIZE ? game.ply : GAME_HISTORY_SIZE;
  memcpy(w.history, game.history, sizeof(HashKey) * size_t(keys));
}

} // namespace

SearchResult rootsearch(Worker& w, const Game& game, const SearchLimits& limits,
                        SearchReporter* reporter) {
  const int side = game.side;
  const int rootPly = game.ply;
  const Move lastMove = game.lastMove;
  const int maxDepth = limits.maxDepth;
  SearchResult result{};

  // Step 1: the position, fresh counters and clocks. The hard stop, when the
  // front end has given one: no search runs past it.
  take_position(w, game);
  w.stats = SearchStatistics{};
  w.clock.startCpu = clock();
  const int64_t now = now_ms();
  w.clock.startMs = now;
  w.clock.deadlineMs = now + limits.budgetMs;
  w.clock.stopAtMs = limits.hardMs >= 0 ? now + limits.hardMs : 0;
  w.aborted = 0;
  w.visited = 0;
  w.nodeLimit = limits.nodeLimit;
  w.input = limits.input;
  Board& board = w.board;
  PieceMap& map = w.map;

  // Step 2: the root's own history entry.
  w.record(rootPly, board.hash);
  const HashKey rootKey = board.hash;

  // Step 3: the root moves.
  Move list[MAX_MOVES];
  const int n = genmoves(board, map, list, side, lastMove);
  w.stats.moves += n;
  if (n == 0) {
    result.best = NO_MOVE;
    result.stats = w.stats;
    return result;
  }

  // Step 5: the first root move, from the table when it has one. A table move
  // is taken only when it is one of the root moves: the root may return it
  // unsearched, and a key collision must not hand the game an illegal move.
  Move best = list[0];
  if (TTEntry entry; w.table->probe(rootKey, entry) && entry.flag <= TT_LOWER) {
    w.stats.ttMove += 1;
    if (move_id(entry.move) != 0 && in_list(list, n, entry.move)) {
      best = with_castle(move_id(entry.move), board.castle);
    }
  }

  // Step 6.
  if (reporter != nullptr) reporter->search_started();

  // Step 7.
  int16_t bestscore = -SCORE_INFINITE;
  // What the last completed iteration found; a stopped iteration is dropped.
  Move doneBest = best;
  int16_t doneScore = bestscore;
  if (maxDepth > 0) {
    // Step 8: iterations 1, 2, 3, ... while the deadline has not passed. This
    // is the only time test of the search: an iteration that has begun always
    // runs to its end.
    for (int i = 1;; ++i) {
      if (now_ms() >= w.clock.deadlineMs) break;

      // Step 8.2: the first move with the open window. A score that is not
      // above -SCORE_INFINITE leaves the next moves to find a real bound first.
      int pending;
      domove(board, map, best, side, KEEP_KEY, lastMove);
      int16_t s = neg(alphabeta(w, side ^ 1, i - 1, rootPly + 1, best, -SCORE_INFINITE,
                                SCORE_INFINITE, COUNT_STATS, NULL_MOVE_ALLOWED));
      undomove(board, map, best, side, KEEP_KEY, rootKey);
      if (w.aborted) break;
      if (s >= SCORE_REAL_MIN) {
        bestscore = s;
        pending = 0;
      } else {
        bestscore = -SCORE_INFINITE;
        pending = 1;
      }

      // Step 8.3: the other moves, with a null window once a bound is known.
      const Move key = move_id(best);
      for (int k = 0; k < n; ++k) {
        const Move m = list[k];
        if (move_id(m) == key) continue;
        domove(board, map, m, side, KEEP_KEY, lastMove);
        if (pending) {
          s = neg(alphabeta(w, side ^ 1, i - 1, rootPly + 1, m, -SCORE_INFINITE, neg(bestscore),
                            COUNT_STATS, NULL_MOVE_ALLOWED));
        } else {
          s = neg(alphabeta(w, side ^ 1, i - 1, rootPly + 1, m, int16_t(-bestscore - 1),
                            neg(bestscore), COUNT_STATS, NULL_MOVE_ALLOWED));
          if (s > bestscore && !w.aborted) {
            report(w, reporter, &SearchReporter::new_best, i, bestscore, m, side ^ 1, m, rootPly);
            pending = 1;
            s = neg(alphabeta(w, side ^ 1, i - 1, rootPly + 1, m, -SCORE_INFINITE, neg(bestscore),
                              COUNT_STATS, NULL_MOVE_ALLOWED));
          }
        }
        undomove(board, map, m, side, KEEP_KEY, rootKey);
        if (w.aborted) break;
        list[k] = with_order(list[k], s);
        if (s > bestscore) {
          bestscore = s;
          pending = 0;
          best = list[k];
        }
      }

      // Steps 8.4-8.6: re-sort by the new scores (the first move keeps its
      // old order value), report the iteration, stop at the depth limit.
      if (w.aborted) break;
      sort_moves(list, n);
      report(w, reporter, &SearchReporter::iteration_done, i, bestscore, best, side, lastMove,
             rootPly);
      doneBest = best;
      doneScore = bestscore;
      result.depth = i;
      if (i >= maxDepth) break; // i + 1 > maxDepth, without overflow
    }
  }

  // Step 9: the statistics and the move. After a hard stop these are the last
  // completed iteration's.
  w.stats.seconds = cpu_seconds_since(w.clock.startCpu);
  if (reporter != nullptr) reporter->search_finished(w.stats);
  result.best = doneBest;
  result.score = doneScore;
  result.aborted = w.aborted;
  result.searched = 1;
  result.stats = w.stats;
  return result;
}
