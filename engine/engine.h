// The engine: the one owner of the transposition table, the opening book and
// the workers that search, used by every front end. A front end holds one
// Engine and one Game and asks the engine to move in the game.
#pragma once

#include <memory>

#include "book/book.h"
#include "engine/bounds.h"
#include "engine/helpers.h"
#include "engine/report.h"
#include "game/game.h"
#include "search/clock.h"
#include "search/limits.h"
#include "search/rootsearch.h"
#include "search/table.h"
#include "search/tablememory.h"
#include "search/worker.h"

// The table's size at start-up, in megabytes.
constexpr int DEFAULT_HASH_MB = 64;
// The opening book is asked up to this game ply.
constexpr int BOOK_LAST_PLY = 32;
// The most threads a search may use.
constexpr int MAX_THREADS = 256;

class Engine {
public:
  // Start-up: the board's attack tables (built once per process), a table of
  // DEFAULT_HASH_MB megabytes, no book. The system's clocks and the table's
  // memory come from the front end and must outlive the engine.
  Engine(const Clocks& clocks, const TableMemory& memory);
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;
  ~Engine();

  // The table's size in megabytes (brought into range by clamp_table_mb);
  // the table is
  // allocated anew, empty.
  void set_hash(int mb);
  int hash_mb() const { return hashMb_; }
  // A fresh, empty table of the same size.
  void clear_hash();

  // Opens the book file at `path` (nullptr or "": none).
  void open_book(const char* path);

  // The number of threads that search (1..MAX_THREADS): the caller's own and
  // threads - 1 helpers, each with its own worker, made now. With one
  // thread the search is exactly the single-threaded search.
  void set_threads(int threads);
  int threads() const { return 1 + helpers_.size(); }

  // The engine's move in the game, which must be the game's position with
  // its side to move: the book's move up to BOOK_LAST_PLY (never in a
  // Chess960 position) when it is one of
  // the root moves, else the search's. The game's key at its ply is recorded
  // here, once (a front end does not record it); the game is otherwise not
  // changed.
  SearchResult think(Game& game, const SearchLimits& limits, EngineReporter* reporter);

  TranspositionTable& table() { return table_; }
  const Clocks& clocks() const { return clocks_; }
  const EngineBounds& bounds() const { return bounds_; }
  const Book& book() const { return book_; }

private:
  // The tests' and fuzz targets' bounds are set through tests/core_hooks.h.
  friend void bound_engine(Engine& engine, const EngineBounds& bounds);

  SearchResult search(const Game& game, const RootMoves& root, const SearchLimits& limits,
                      EngineReporter* reporter);

  const Clocks& clocks_;
  TranspositionTable table_;
  int hashMb_ = DEFAULT_HASH_MB;
  EngineBounds bounds_;
  Book book_;
  std::unique_ptr<Worker> main_;
  HelperPool helpers_;
  // Every worker, the main one first, for the share of a parallel search.
  std::vector<Worker*> workers_;
  SearchShare share_;
};
