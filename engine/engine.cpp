// The engine: start-up, the table and the book, and the move in a game (the
// book first, then the search).
#include "engine/engine.h"

#include "board/attacks.h"

namespace {

// The result a parallel search plays: the main worker's, unless a helper
// completed a deeper iteration; then the deepest helper's (of equally deep
// ones, the best line's score; of equal scores, the first helper's). A
// helper runs ahead of the main worker and its deeper iteration saw more,
// but a helper searches one line: when the main worker searches several
// (MultiPV), its own lines are played.
const SearchResult& result_to_play(const SearchResult& main, const HelperPool& helpers,
                                   bool severalLines) {
  const SearchResult* best = &main;
  for (int i = 0; i < helpers.size() && !severalLines; ++i) {
    const SearchResult& r = helpers.result(i);
    if (r.lineCount == 0 || r.depth <= main.depth) continue;
    if (r.depth > best->depth ||
        (r.depth == best->depth && r.lines[0].score > best->lines[0].score))
      best = &r;
  }
  return *best;
}

// The limits as the bounds allow them. Under the no-clock bound the search
// has no time limit and takes none from its input either (a "ponderhit").
SearchLimits bounded(const EngineBounds& bounds, const SearchLimits& limits) {
  SearchLimits b = limits;
  if (bounds.maxDepth > 0 && b.maxDepth > bounds.maxDepth) b.maxDepth = bounds.maxDepth;
  if (bounds.maxNodes > 0 && (b.nodeLimit == NO_NODE_LIMIT || b.nodeLimit > bounds.maxNodes))
    b.nodeLimit = bounds.maxNodes;
  if (bounds.noClock) {
    b.budgetMs = NO_TIME_BUDGET;
    b.hardMs = NO_HARD_STOP;
    b.noClock = true;
  }
  return b;
}

} // namespace

void bound_engine(Engine& engine, const EngineBounds& bounds) { engine.bounds_ = bounds; }

Engine::Engine(const Clocks& clocks, const TableMemory& memory) : clocks_(clocks), table_(memory) {
  build_board_tables();
  table_.allocate(hashMb_);
  main_ = std::make_unique<Worker>(table_, clocks_);
  workers_.push_back(main_.get());
}

Engine::~Engine() = default;

void Engine::set_hash(int mb) {
  hashMb_ = clamp_table_mb(mb);
  table_.allocate(fold_into(hashMb_, bounds_.maxHashMb));
}

void Engine::clear_hash() { table_.allocate(fold_into(hashMb_, bounds_.maxHashMb)); }

void Engine::open_book(const char* path) { book_.open(path); }

void Engine::set_threads(int threads) {
  threads = fold_into(threads, bounds_.maxThreads);
  threads = threads < 1 ? 1 : threads > MAX_THREADS ? MAX_THREADS : threads;
  if (threads == this->threads()) return;
  helpers_.resize(threads - 1, table_, clocks_);
  table_.set_shared(threads > 1);
  workers_.assign(1, main_.get());
  for (int i = 0; i < helpers_.size(); ++i) workers_.push_back(&helpers_.worker(i));
}

SearchResult Engine::think(Game& game, const SearchLimits& asked, EngineReporter* reporter) {
  const SearchLimits limits = bounded(bounds_, asked);

  // Step 1: the root's own key at its ply, recorded in the game for the
  // repetitions of the moves to come (the search keeps the keys of its own
  // line from the root on).
  game.record(game.pos.board.hash);

  // Step 2: the root moves, listed once for the book and the search; no
  // legal move, nothing to play or report.
  const RootMoves root = make_root_moves(game.pos, limits);
  if (root.generated == 0) return SearchResult{};

  // Step 3: early in the game a book move among the root moves is played at
  // once. A Chess960 game has no book: its moves are for standard chess.
  if (game.ply <= BOOK_LAST_PLY && !game.pos.castling.chess960) {
    const BookProbe probe = book_.probe(game.pos);
    if (reporter != nullptr) {
      if (probe.outcome == BookOutcome::NO_BOOK) reporter->book_not_found();
      if (probe.outcome == BookOutcome::KEY_MISSING) reporter->book_key_missing(probe.key);
      if (probe.outcome == BookOutcome::MOVE) reporter->book_move(probe.move);
    }
    if (probe.outcome == BookOutcome::MOVE && root.contains(probe.move)) {
      SearchResult result{};
      result.best = probe.move;
      result.bookMove = true;
      return result;
    }
  }

  // Step 4: the search, and its statistics for the front end.
  const SearchResult result = search(game, root, limits, reporter);
  if (reporter != nullptr) reporter->search_finished(result.stats);
  return result;
}

SearchResult Engine::search(const Game& game, const RootMoves& root, const SearchLimits& limits,
                            EngineReporter* reporter) {
  if (helpers_.size() == 0 || limits.oneThread) {
    // Alone: the table keeps the replacement rule of one thread, so that the
    // search is the one of an engine with a single thread.
    main_->share = nullptr;
    table_.set_shared(false);
    const SearchResult result = rootsearch(*main_, game, root, limits, reporter);
    table_.set_shared(helpers_.size() > 0);
    return result;
  }

  // Several threads: the helpers search beside the main worker, which alone
  // reports and watches the clock and the input; when it is done, it stops
  // them all.
  share_.stop.store(false, std::memory_order_relaxed);
  share_.helpersEnd = limits.multiPv <= 1;
  share_.workers = workers_.data();
  share_.count = int(workers_.size());
  for (Worker* w : workers_) {
    w->publishedVisited.store(0, std::memory_order_relaxed);
    w->publishedNodes.store(0, std::memory_order_relaxed);
  }
  main_->share = &share_;
  helpers_.start(game, root, limits.for_helper(), share_);
  const SearchResult main = rootsearch(*main_, game, root, limits, reporter);
  share_.stop.store(true, std::memory_order_relaxed);
  helpers_.wait();

  // The statistics are those of all workers together.
  SearchStatistics total = main.stats;
  for (int i = 0; i < helpers_.size(); ++i) {
    const SearchStatistics& h = helpers_.result(i).stats;
    total.nodes += h.nodes;
    total.moves += h.moves;
    total.betaCuts += h.betaCuts;
    total.alphaCuts += h.alphaCuts;
    total.ttMove += h.ttMove;
  }

  // A helper's deeper lines stand for the search of all workers: the front
  // end, which has heard of the main worker's iterations only, shows them
  // with every worker's nodes.
  SearchResult played = result_to_play(main, helpers_, limits.multiPv > 1);
  if (played.depth > main.depth) played.linesNodes = total.nodes;
  played.stats = total;
  played.aborted = main.aborted;
  return played;
}
