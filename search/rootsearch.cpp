// The root: opening book, iterative deepening over the root moves with a
// principal-variation scheme of its own, progress reports to the front end,
// the statistics line of the debug log and the score left for the game.
#include <cstdio>

#include "board/makemove.h"
#include "board/movegen.h"
#include "book/book.h"
#include "eval/score.h"
#include "game/game.h"
#include "search/report.h"
#include "search/search.h"

namespace {

inline int16_t neg(int16_t v) { return int16_t(-v); }

using ReportEntry = void (*SearchReporter::*)(const SearchProgress&);

// One progress report: iteration, score, CPU centiseconds, nodes and the
// move, with the position as it stands. The CPU time is read even when
// nobody listens, so that SearchStats.seconds is the same either way.
void report(ReportEntry entry, int iteration, int score, Move m, Board& board, PieceMap& map,
            int side, Move lastMove) {
  SearchStats.seconds = cpu_seconds_since(SearchStats.start_clock);
  if (search_reporter == nullptr || search_reporter->*entry == nullptr) return;
  const SearchProgress progress = {
      iteration, score,   int(SearchStats.seconds * 100), SearchStats.nodes, m, &board, &map,
      side,      lastMove};
  (search_reporter->*entry)(progress);
}

// Appends the statistics line to the log file. When the log cannot be opened
// (a read-only directory, a directory of that name) the line is lost and the
// search goes on.
void write_statistics() {
  if (stats_log_path == nullptr || stats_log_path[0] == '\0') return;
  FILE* log = std::fopen(stats_log_path, "ab+");
  if (log == nullptr) return;
  std::fprintf(log,
               "nodes: %lu ,moves: %lu ,beta-cuts: %i ,alpha-cuts: %i, TT_MOVE: %i ,TT_BETA: %i "
               ",TT_ALPHA: %i , debug I: %i , debug II: %i ,sec: %f \n",
               SearchStats.nodes, SearchStats.moves, SearchStats.beta_cuts, SearchStats.alpha_cuts,
               SearchStats.tt_move, SearchStats.tt_beta, SearchStats.tt_alpha, SearchStats.debug1,
               SearchStats.debug2, SearchStats.seconds);
  std::fclose(log);
}

int in_list(const Move* list, int n, Move m) {
  for (int k = 0; k < n; ++k) {
    if (move_id(list[k]) == move_id(m)) return 1;
  }
  return 0;
}

} // namespace

Move rootsearch(Board& board, PieceMap& map, int side, int maxDepth, Move lastMove) {
  // Step 1: fresh counters and clocks.
  SearchStats.nodes = 0;
  SearchStats.moves = 0;
  SearchStats.beta_cuts = 0;
  SearchStats.alpha_cuts = 0;
  SearchStats.tt_move = 0;
  SearchStats.tt_beta = 0;
  SearchStats.tt_alpha = 0;
  SearchStats.debug1 = 0;
  SearchStats.debug2 = 0;
  SearchStats.start_clock = clock();
  SearchStats.deadline = now_ms() + time_budget;
  // The hard stop, when the front end has reported the clock: no search runs
  // past the share of it that the front end allows.
  SearchStop.aborted = 0;
  SearchStop.visited = 0;
  SearchStop.stop_at_ms = time_limit >= 0 ? now_ms() + time_limit : 0;

  // Step 2: the root's own history entry.
  record_history(game_ply, board.hash);
  const HashKey rootKey = board.hash;

  // Step 3: the root moves.
  Move list[MAX_MOVES];
  const int n = genmoves(board, map, list, side, lastMove);
  SearchStats.moves += n;
  if (n == 0) return NO_MOVE;

  // Step 4: early in the game a book move among the root moves is played at
  // once.
  if (game_ply <= 32) {
    const Move b = book_probe(board, map, side, lastMove);
    if (in_list(list, n, b)) return b;
  }

  // Step 5: the first root move, from the table when it has one. A table move
  // is taken only when it is one of the root moves: the root may return it
  // unsearched, and a key collision must not hand the game an illegal move.
  Move best = list[0];
  if (const TTEntry* entry = tt_probe(rootKey); entry != nullptr && entry->flag <= TT_LOWER) {
    SearchStats.tt_move += 1;
    if (move_id(entry->move) != 0 && in_list(list, n, entry->move)) {
      best = with_castle(move_id(entry->move), board.castle);
    }
  }

  // Step 6.
  if (search_reporter != nullptr && search_reporter->search_started != nullptr) {
    search_reporter->search_started();
  }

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
      if (now_ms() >= SearchStats.deadline) break;

      // Step 8.2: the first move with the open window. A score that is not
      // above -SCORE_INFINITE leaves the next moves to find a real bound first.
      int pending;
      domove(board, map, best, side, KEEP_KEY, lastMove);
      int16_t s = neg(alphabeta(board, map, side ^ 1, i - 1, game_ply + 1, best, -SCORE_INFINITE,
                                SCORE_INFINITE, COUNT_STATS, NULL_MOVE_ALLOWED));
      undomove(board, map, best, side, KEEP_KEY, rootKey);
      if (SearchStop.aborted) break;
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
          s = neg(alphabeta(board, map, side ^ 1, i - 1, game_ply + 1, m, -SCORE_INFINITE,
                            neg(bestscore), COUNT_STATS, NULL_MOVE_ALLOWED));
        } else {
          s = neg(alphabeta(board, map, side ^ 1, i - 1, game_ply + 1, m, int16_t(-bestscore - 1),
                            neg(bestscore), COUNT_STATS, NULL_MOVE_ALLOWED));
          if (s > bestscore && !SearchStop.aborted) {
            report(&SearchReporter::new_best, i, bestscore, m, board, map, side ^ 1, m);
            pending = 1;
            s = neg(alphabeta(board, map, side ^ 1, i - 1, game_ply + 1, m, -SCORE_INFINITE,
                              neg(bestscore), COUNT_STATS, NULL_MOVE_ALLOWED));
          }
        }
        undomove(board, map, m, side, KEEP_KEY, rootKey);
        if (SearchStop.aborted) break;
        list[k] = with_order(list[k], s);
        if (s > bestscore) {
          bestscore = s;
          pending = 0;
          best = list[k];
        }
      }

      // Steps 8.4-8.6: re-sort by the new scores (the first move keeps its
      // old order value), report the iteration, stop at the depth limit.
      if (SearchStop.aborted) break;
      sort_moves(list, n);
      report(&SearchReporter::iteration_done, i, bestscore, best, board, map, side, lastMove);
      doneBest = best;
      doneScore = bestscore;
      if (i >= maxDepth) break; // i + 1 > maxDepth, without overflow
    }
  }

  // Step 9: statistics line, final score and the move. After a hard stop
  // these are the last completed iteration's.
  best = doneBest;
  bestscore = doneScore;
  SearchStats.seconds = cpu_seconds_since(SearchStats.start_clock);
  write_statistics();
  last_score = bestscore;
  return best;
}
