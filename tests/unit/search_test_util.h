// Helpers shared by the search tests: positions from FEN, moves from text, a
// clean search state, and a fixture that runs searches in a scratch working
// directory (the root search appends to "orvast.dbg" there).
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "board/hash.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "book/book.h"
#include "driver/driver.h"
#include "search/search.h"
#include "tests/unit/board_test_util.h"
#include "tests/unit/scratch_dir.h"

namespace search_test {

using board_test::from_fen;
using board_test::Position;
using board_test::same_position;
using board_test::text_move;

inline void reset_stats() { std::memset(&SearchStats, 0, sizeof(SearchStats)); }

inline std::string text_of(Move m) {
  char buf[8];
  return move_text(m, buf);
}

// Fresh table, zero counters, empty history; the position is recorded at
// `ply` the way the driver records the game position before a search.
inline void fresh_search(const Position& p, int ply = 0) {
  tt_allocate(1);
  reset_stats();
  SearchStop = SearchStopState{0, 0, 0, 0};
  std::memset(GameHistory, 0, sizeof(GameHistory));
  game_ply = ply;
  record_history(ply, p.board.hash);
}

// The counters that tell two searches apart.
struct Counters {
  unsigned long nodes, moves;
  int beta_cuts, alpha_cuts, tt_move;
  bool operator==(const Counters&) const = default;
};
inline Counters counters() {
  return {SearchStats.nodes, SearchStats.moves, SearchStats.beta_cuts, SearchStats.alpha_cuts,
          SearchStats.tt_move};
}
inline std::ostream& operator<<(std::ostream& os, const Counters& c) {
  return os << "{nodes " << c.nodes << ", moves " << c.moves << ", beta " << c.beta_cuts
            << ", alpha " << c.alpha_cuts << ", tt " << c.tt_move << "}";
}

// Runs every test of a suite in its own scratch directory, with no book.
class ScratchDirTest : public ::testing::Test {
protected:
  void SetUp() override {
    board_test::init_once();
    scratch_.enter("orvast_search");
    book_open(nullptr);
    time_budget = 1000000;
    time_limit = -1;
    last_score = 0;
  }
  void TearDown() override {
    scratch_.leave();
    time_budget = 0;
    game_ply = 0;
  }
  test_support::ScratchDir scratch_;
};

} // namespace search_test
