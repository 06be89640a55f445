// The root: iterative deepening over the root moves with a
// principal-variation scheme of its own, the best line or several, and
// progress reports to the front end.
#include "search/rootsearch.h"

#include <cstring>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/unlisted.h"
#include "eval/score.h"
#include "search/alphabeta.h"

namespace {

inline int16_t neg(int16_t v) { return int16_t(-v); }

using ReportEntry = void (SearchReporter::*)(const SearchProgress&);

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

// Helpers search the same position beside the main worker; so that they do
// not all search the same tree at the same time, each skips some iterations
// (helper 1 the odd ones, helper 2 the even ones, the next ones two of every
// four, ...): they run ahead of the main worker and fill the table with
// deeper entries. The main worker skips none, and no one skips the last.
int skips_iteration(int id, int depth) {
  static const int SkipSize[20] = {1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 3, 3, 4, 4, 4, 4, 4, 4, 4, 4};
  static const int SkipPhase[20] = {0, 1, 0, 1, 2, 3, 0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, 6, 7};
  if (id == 0) return 0;
  const int k = (id - 1) % 20;
  return ((depth + SkipPhase[k]) / SkipSize[k]) % 2 != 0;
}

// The root of one search: the worker, whom to tell, the position's context
// and its (sorted) list of root moves.
struct Root {
  Worker& w;
  SearchReporter* reporter;
  int side;
  Move lastMove;
  int rootPly;
  HashKey rootKey;
  Move* list;
  int n;

  // One progress report: iteration, score, CPU centiseconds, nodes and the
  // move, with the worker's position as it stands. The CPU time is read even
  // when nobody listens, so that the statistics are the same either way.
  void report(ReportEntry entry, int iteration, int score, Move m, int atSide, Move atLast,
              int line) {
    w.stats.seconds = cpu_seconds_between(w.clock.startCpu, w.clocks.cpu_clock());
    if (reporter == nullptr) return;
    const SearchProgress progress = {iteration,
                                     score,
                                     int(w.stats.seconds * 100),
                                     w.search_nodes(),
                                     m,
                                     &w.board,
                                     &w.map,
                                     atSide,
                                     atLast,
                                     rootPly,
                                     w.table,
                                     line,
                                     w.maxPly - rootPly};
    (reporter->*entry)(progress);
  }

  // Tells a front end that asked for progress which root move comes next,
  // once the search has run for a while.
  void announce(int depth, Move m, int number) {
    if (w.progressMs <= 0 || reporter == nullptr) return;
    const int64_t now = w.clocks.wall_ms();
    if (now - w.clock.startMs < w.progressMs) return;
    // Past its hard stop the search ends at its next look and names no
    // further move, however late a busy machine let it get here.
    if (w.clock.stopAtMs != 0 && now >= w.clock.stopAtMs) return;
    reporter->current_move(depth, m, number);
  }

  // One pass of iteration `depth` over the root moves list[from..n): `best`
  // first, with the open window, then the others with a null window once a
  // bound is known, each move that beats the best searched again with the
  // full window. Every move searched after the first gets its score as its
  // order value. Returns the pass's best score, and its move in `best`;
  // after a hard stop the pass means nothing (the caller drops the
  // iteration).
  int16_t pass(int from, int depth, Move& best) {
    Board& board = w.board;
    PieceMap& map = w.map;
    // The first move with the open window. A score that is not above
    // -SCORE_INFINITE leaves the next moves to find a real bound first.
    int pending;
    announce(depth, best, 1);
    domove(board, map, best, side, KEEP_KEY, lastMove);
    int16_t s = neg(alphabeta(w, side ^ 1, depth - 1, rootPly + 1, best, -SCORE_INFINITE,
                              SCORE_INFINITE, COUNT_STATS, NULL_MOVE_ALLOWED));
    undomove(board, map, best, side, KEEP_KEY, rootKey);
    if (w.aborted) return s;
    int16_t bestscore;
    if (s >= SCORE_REAL_MIN) {
      bestscore = s;
      pending = 0;
    } else {
      bestscore = -SCORE_INFINITE;
      pending = 1;
    }

    // The other moves, with a null window once a bound is known.
    const Move key = move_id(best);
    int number = 1;
    for (int k = from; k < n; ++k) {
      const Move m = list[k];
      if (move_id(m) == key) continue;
      announce(depth, m, ++number);
      domove(board, map, m, side, KEEP_KEY, lastMove);
      if (pending) {
        s = neg(alphabeta(w, side ^ 1, depth - 1, rootPly + 1, m, -SCORE_INFINITE, neg(bestscore),
                          COUNT_STATS, NULL_MOVE_ALLOWED));
      } else {
        s = neg(alphabeta(w, side ^ 1, depth - 1, rootPly + 1, m, int16_t(-bestscore - 1),
                          neg(bestscore), COUNT_STATS, NULL_MOVE_ALLOWED));
        if (s > bestscore && !w.aborted) {
          report(&SearchReporter::new_best, depth, bestscore, m, side ^ 1, m, 1);
          pending = 1;
          s = neg(alphabeta(w, side ^ 1, depth - 1, rootPly + 1, m, -SCORE_INFINITE, neg(bestscore),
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
    return bestscore;
  }
};

} // namespace

int root_moves(const Board& board, const PieceMap& map, int side, Move* list, int n,
               const SearchLimits& limits) {
  const int named = limits.searchMoveCount > 0 && limits.searchMoves != nullptr;
  const int moreLines = limits.multiPv > 1 && limits.multiPv > n;
  if (!named && !moreLines) return n;
  // The legal moves the generator leaves out: promotions to a knight, bishop
  // or rook, castling with the rook's path attacked.
  Move unlisted[MAX_MOVES];
  const int extra = unlisted_legal_moves(board, map, side, list, n, unlisted, MAX_MOVES);
  if (named) {
    // Those the front end names, the generator's in its order, then the
    // others in the order named.
    const Move* given = limits.searchMoves;
    const int count = limits.searchMoveCount;
    int kept = 0;
    for (int k = 0; k < n; ++k) {
      if (in_list(given, count, list[k])) list[kept++] = list[k];
    }
    for (int j = 0; j < count && kept < MAX_MOVES; ++j) {
      if (in_list(unlisted, extra, given[j]) && !in_list(list, kept, given[j]))
        list[kept++] = with_order(given[j], 0);
    }
    if (kept > 0) return kept;
  }
  // More best lines asked for than the generator lists: the moves it leaves
  // out get theirs too, after its own, so that every legal move has a line.
  // One line (and so the bench, and the xboard engine) never sees them.
  if (moreLines) {
    for (int j = 0; j < extra && n < MAX_MOVES; ++j) list[n++] = unlisted[j];
  }
  return n;
}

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
  w.clock.startCpu = w.clocks.cpu_clock();
  const int64_t now = w.clocks.wall_ms();
  w.clock.startMs = now;
  w.clock.deadlineMs = now + limits.budgetMs;
  w.clock.stopAtMs = limits.hardMs >= 0 ? now + limits.hardMs : 0;
  w.aborted = 0;
  w.visited = 0;
  w.nodeLimit = limits.nodeLimit;
  w.input = limits.input;
  w.reporter = reporter;
  w.progressMs = limits.progressMs;
  w.nextProgressMs = now + limits.progressMs;
  w.depth = 0;
  w.rootPly = rootPly;
  w.maxPly = rootPly;
  Board& board = w.board;
  PieceMap& map = w.map;

  // Step 2: the root's own history entry.
  w.record(rootPly, board.hash);
  const HashKey rootKey = board.hash;

  // Step 3: the root moves (those the front end asks for, when it names
  // some).
  Move list[MAX_MOVES];
  const int generated = genmoves(board, map, list, side, lastMove);
  w.stats.moves += generated;
  const int n = generated == 0 ? 0 : root_moves(board, map, side, list, generated, limits);
  if (n == 0) {
    result.best = NO_MOVE;
    result.stats = w.stats;
    return result;
  }

  // Step 4: the first root move, from the table when it has one. A table move
  // is taken only when it is one of the root moves: the root may return it
  // unsearched, and a key collision must not hand the game an illegal move.
  Move best = list[0];
  if (TTEntry entry; w.table->probe(rootKey, entry) && entry.flag <= TT_LOWER) {
    w.stats.ttMove += 1;
    if (move_id(entry.move) != 0 && in_list(list, n, entry.move)) {
      best = with_castle(move_id(entry.move), board.castle);
    }
  }

  // Step 5.
  if (reporter != nullptr) reporter->search_started();

  // Step 6: one best line, or several (never more than there are moves).
  Root root{w, reporter, side, lastMove, rootPly, rootKey, list, n};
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
      const unsigned long nodesBefore = w.stats.nodes;

      if (lines == 1) {
        // Step 7.1: one pass over all root moves, the best move first.
        bestscore = root.pass(0, i, best);
        if (w.aborted) break;

        // Step 7.2: re-sort by the new scores (the first move keeps its old
        // order value) and report the iteration.
        sort_moves(list, n);
        root.report(&SearchReporter::iteration_done, i, bestscore, best, side, lastMove, 1);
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
          while (move_id(list[at]) != move_id(first)) ++at;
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
          root.report(&SearchReporter::iteration_done, i, move_order(list[j]), list[j], side,
                      lastMove, j + 1);
        }
      }
      doneBest = best;
      doneScore = bestscore;
      result.depth = i;
      // Step 7.3: an iteration that counted no node found every root move a
      // repetition draw; so would every deeper one.
      if (limits.endOnEmptyIteration && w.stats.nodes == nodesBefore) break;
      if (i >= maxDepth) {
        // i + 1 > maxDepth, without overflow. Among several workers the first
        // one to complete the last iteration ends the search for everyone
        // (a helper only when the main worker searches one line).
        if (w.share != nullptr && (w.id == 0 || w.share->helpersEnd))
          w.share->stop.store(1, std::memory_order_relaxed);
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
  result.searched = 1;
  result.selDepth = w.maxPly - rootPly;
  result.stats = w.stats;
  return result;
}
