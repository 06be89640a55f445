// The engine: start-up, the table and the book, and the move in a game (the
// book first, then the search).
#include "engine/engine.h"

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

Engine::Engine() {
  build_board_tables();
  table_.allocate(hashMb_);
  main_ = std::make_unique<Worker>(table_);
}

Engine::~Engine() = default;

void Engine::set_hash(int mb) {
  hashMb_ = mb < 1 ? 1 : mb > 2047 ? 2047 : mb;
  table_.allocate(hashMb_);
}

void Engine::clear_hash() { table_.allocate(hashMb_); }

void Engine::open_book(const char* path) { book_.open(path); }

SearchResult Engine::think(Game& game, const SearchLimits& limits, EngineReporter* reporter) {
  // Step 1: the root's own key at its ply, as the search records it.
  game.record(game.board.hash);

  // Step 2: no legal move, nothing to play or report.
  Move list[MAX_MOVES];
  const int n = genmoves(game.board, game.map, list, game.side, game.lastMove);
  if (n == 0) return SearchResult{};

  // Step 3: early in the game a book move among the legal moves is played at
  // once.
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

  // Step 4: the search.
  return rootsearch(*main_, game, limits, reporter);
}
