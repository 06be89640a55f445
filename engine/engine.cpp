// The engine: start-up, the table and the book, and the move in a game (the
// book first, then the search).
#include "engine/engine.h"

#include <cstring>

#include "board/attacks.h"
#include "board/movegen.h"

namespace {

int in_list(const Move* list, int n, Move m) {
  for (int k = 0; k < n; ++k) {
    if (move_id(list[k]) == move_id(m)) return 1;
  }
  return 0;
}

} // namespace

Engine::Engine(const Clocks& clocks, const TableMemory& memory) : clocks_(clocks), table_(memory) {
  build_board_tables();
  table_.allocate(hashMb_);
  main_ = std::make_unique<Worker>(table_, clocks_);
  workers_.push_back(main_.get());
}

Engine::~Engine() = default;

void Engine::set_hash(int mb) {
  hashMb_ = mb < 1 ? 1 : mb > 2047 ? 2047 : mb;
  table_.allocate(hashMb_);
}

void Engine::clear_hash() { table_.allocate(hashMb_); }

void Engine::open_book(const char* path) { book_.open(path); }

void Engine::set_threads(int threads) {
  threads = threads < 1 ? 1 : threads > MAX_THREADS ? MAX_THREADS : threads;
  if (threads == this->threads()) return;
  helpers_.resize(threads - 1, table_, clocks_);
  table_.set_shared(threads > 1);
  workers_.assign(1, main_.get());
  for (int i = 0; i < helpers_.size(); ++i) workers_.push_back(&helpers_.worker(i));
}

SearchResult Engine::think(Game& game, const SearchLimits& limits, EngineReporter* reporter) {
  // Step 1: the root's own key at its ply, as the search records it.
  game.record(game.board.hash);

  // Step 2: no legal move, nothing to play or report. The moves are listed
  // on a copy: on a board that does not agree with itself (made so by moves
  // played as given) making and taking back a move need not restore every
  // bit, and the search must start from the game's own position.
  Board board = game.board;
  PieceMap map;
  memcpy(map, game.map, sizeof map);
  Move list[MAX_MOVES];
  const int generated = genmoves(board, map, list, game.side, game.lastMove);
  if (generated == 0) return SearchResult{};
  const int n = root_moves(board, map, game.side, list, generated, limits);

  // Step 3: early in the game a book move among the legal moves (those the
  // front end asks for) is played at once.
  if (game.ply <= BOOK_LAST_PLY) {
    const BookProbe probe = book_.probe(game.board, game.map, game.side, game.lastMove);
    if (reporter != nullptr) {
      if (probe.outcome == BookOutcome::NO_BOOK) reporter->book_not_found();
      if (probe.outcome == BookOutcome::KEY_MISSING) reporter->book_key_missing(probe.key);
      if (probe.outcome == BookOutcome::MOVE) reporter->book_move(probe.move);
    }
    if (probe.outcome == BookOutcome::MOVE && in_list(list, n, probe.move)) {
      SearchResult result{};
      result.best = probe.move;
      result.bookMove = 1;
      return result;
    }
  }

  // Step 4: the search, and its statistics for the front end.
  const SearchResult result = search(game, limits, reporter);
  if (reporter != nullptr) reporter->search_finished(result.stats);
  return result;
}

SearchResult Engine::search(Game& game, const SearchLimits& limits, EngineReporter* reporter) {
  if (helpers_.size() == 0) {
    main_->share = nullptr;
    return rootsearch(*main_, game, limits, reporter);
  }

  // Several threads: the helpers search beside the main worker, which alone
  // reports and watches the clock and the input; when it is done, it stops
  // them all.
  share_.stop.store(0, std::memory_order_relaxed);
  share_.helpersEnd = limits.multiPv <= 1;
  share_.workers = workers_.data();
  share_.count = int(workers_.size());
  for (Worker* w : workers_) {
    w->publishedVisited.store(0, std::memory_order_relaxed);
    w->publishedNodes.store(0, std::memory_order_relaxed);
  }
  main_->share = &share_;
  helpers_.start(game, limits, share_);
  SearchResult result = rootsearch(*main_, game, limits, reporter);
  share_.stop.store(1, std::memory_order_relaxed);
  helpers_.wait();

  // The statistics are those of all workers together.
  SearchStatistics total = result.stats;
  for (int i = 0; i < helpers_.size(); ++i) {
    const SearchStatistics& h = helpers_.result(i).stats;
    total.nodes += h.nodes;
    total.moves += h.moves;
    total.betaCuts += h.betaCuts;
    total.alphaCuts += h.alphaCuts;
    total.ttMove += h.ttMove;
  }

  // The move: the main worker's, unless a helper completed a deeper
  // iteration; then the deepest one's (the best score among equally deep).
  // Of several lines, the main worker's alone.
  SearchResult best = result;
  for (int i = 0; i < helpers_.size() && limits.multiPv <= 1; ++i) {
    const SearchResult& r = helpers_.result(i);
    if (r.best == NO_MOVE || r.depth <= result.depth) continue;
    if (r.depth > best.depth || (r.depth == best.depth && r.score > best.score)) best = r;
  }
  best.stats = total;
  best.aborted = result.aborted;
  if (best.depth > result.depth && reporter != nullptr) {
    // The front end has heard of the main worker's iterations only: it hears
    // of the deeper one whose move is played as of an iteration of its own.
    const SearchProgress progress = {best.depth,   best.score, int(result.stats.seconds * 100),
                                     total.nodes,  best.best,  &game.board,
                                     &game.map,    game.side,  game.lastMove,
                                     game.ply,     &table_,    1,
                                     best.selDepth};
    reporter->iteration_done(progress);
  }
  return best;
}
