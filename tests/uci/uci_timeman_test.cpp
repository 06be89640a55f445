// Time for one move: what the clock fields allow the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>

#include "board/attacks.h"
#include "board/movetext.h"
#include "game/game.h"
#include "uci/options.h"
#include "uci/timeman.h"

namespace {

// Every clock the fields can bring, including nonsense: the search always
// gets some time, the iteration-start budget never lies past the hard stop,
// and the hard stop leaves at least half of what may be spent.
TEST(UciTimeShare, StaysInsideTheClockForAnyFields) {
  const int64_t clocks[] = {-5, 0, 1, 10, 49, 50, 51, 100, 999, 10000, 600000, int64_t(1) << 42};
  const int64_t incs[] = {-1, 0, 100, 5000, int64_t(1) << 42};
  const int64_t to_go[] = {-1, 0, 1, 2, 40, 1000};
  const int overheads[] = {0, 50, 5000};
  for (int64_t clock : clocks)
    for (int64_t inc : incs)
      for (int64_t mtg : to_go)
        for (int overhead : overheads) {
          const UciTimeShare s = time_share(clock, inc, mtg, overhead);
          SCOPED_TRACE(testing::Message() << clock << " " << inc << " " << mtg << " " << overhead);
          EXPECT_GE(s.budgetMs, 1);
          EXPECT_LE(s.budgetMs, s.hardMs);
          if (clock > overhead + 2) EXPECT_LE(s.hardMs, (clock - overhead) / 2);
          if (clock >= 2 && clock <= overhead) EXPECT_LE(s.hardMs, clock / 2);
        }
}

// Whole games in which every move takes the full hard limit and then 10 ms
// more on the way to the GUI: the clock never runs out.
TEST(UciTimeShare, WorstCaseGamesNeverLoseOnTime) {
  const struct {
    int64_t base, inc, moves_per_control;
  } Controls[] = {
      {10000, 100, 0},  // 10 s + 0.1 s
      {3000, 50, 0},    // 3 s + 0.05 s
      {60000, 1000, 0}, // 1 min + 1 s
      {15000, 0, 40},   // 40 moves in 15 s, repeating
      {2000, 0, 10},    // 10 moves in 2 s, repeating
  };
  for (const auto& c : Controls) {
    int64_t clock = c.base;
    for (int move = 0; move < 300; ++move) {
      const int64_t mtg =
          c.moves_per_control ? c.moves_per_control - move % c.moves_per_control : 0;
      const UciTimeShare s = time_share(clock, c.inc, mtg, UCI_OVERHEAD_DEFAULT);
      clock -= s.hardMs + 10;
      ASSERT_GT(clock, 0) << c.base << "+" << c.inc << " move " << move;
      clock += c.inc;
      if (mtg == 1) clock += c.base;
    }
  }
}

// The share is a sensible part of the clock: not a crumb, not the lot.
TEST(UciTimeShare, SpendsAReasonablePart) {
  // 10 s + 0.1 s at the start: between 1/100 and 1/10 of the clock per move.
  UciTimeShare s = time_share(10000, 100, 0, 50);
  EXPECT_GE(s.budgetMs, 100);
  EXPECT_LE(s.hardMs, 1000);
  // One move to go before the control: far more than a 30th.
  s = time_share(10000, 0, 1, 50);
  EXPECT_GE(s.budgetMs, 2000);
  // A large increment is mostly spent.
  s = time_share(60000, 10000, 0, 50);
  EXPECT_GE(s.hardMs, 7500);
}

// A game as a GUI plays it with the engine on one side, the clock kept by
// the GUI: every move of the engine takes `spend` of the share (the whole
// hard limit in the worst case), and `lagMs` more is lost on the way (the
// pipes, the GUI). The engine remembers the clock from move to move, as the
// front end does. The position is a real game (knights out and back), so
// that the memory sees one game going on.
struct SimulatedGame {
  int64_t base, inc, movesPerControl, lagMs;
  Game game;
  UciClockMemory memory;
  int64_t clock, now = 0;
  int engineMoves = 0;
  UciClockFacts lastFacts{}; // what the memory told the last move

  SimulatedGame(int64_t base_, int64_t inc_, int64_t perControl, int64_t lag)
      : base(base_), inc(inc_), movesPerControl(perControl), lagMs(lag), clock(base_) {
    build_board_tables();
    game.reset();
    const char* why = "";
    game.set_checked_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &why);
    memory.reset();
  }
  int64_t moves_to_go() const {
    return movesPerControl ? movesPerControl - engineMoves % movesPerControl : 0;
  }
  void play(const char* text) { game.play(legal_move_from_text(game.pos, text)); }
  // One move of the engine and the opponent's reply (which takes 300 ms).
  // `part` of the way from the budget to the hard limit is spent.
  UciTimeShare move(double part) {
    const int64_t mtg = moves_to_go();
    const UciClockFacts facts = memory.go(game, clock, inc, mtg, UCI_OVERHEAD_DEFAULT, 0, now);
    lastFacts = facts;
    const UciTimeShare s = time_share(facts);
    const int64_t spent = s.budgetMs + int64_t(part * (s.hardMs - s.budgetMs));
    now += spent;
    memory.moved(now);
    clock -= spent + lagMs;
    now += lagMs + 300;
    clock += inc;
    if (mtg == 1) clock += base;
    static const char* const Shuffle[4][2] = {
        {"g1f3", "g8f6"}, {"f3g1", "f6g8"}, {"b1c3", "b8c6"}, {"c3b1", "c6b8"}};
    play(Shuffle[engineMoves % 4][0]);
    play(Shuffle[engineMoves % 4][1]);
    ++engineMoves;
    return s;
  }
};

// 40 moves in 30 s, repeating, under a GUI that loses 10 to 120 ms a move
// (more than the 50 ms of Move Overhead): before the last move of every
// control the clock still holds a twentieth of the control's time, even
// when every move runs to its hard limit; and a game of moves that spend
// about their share also keeps it.
TEST(UciTimeShare, RepeatingControlKeepsAReserveBeforeTheLastMove) {
  for (const int64_t lag : {10, 73, 120})
    for (const double part : {1.0, 0.3}) {
      SimulatedGame g(30000, 0, 40, lag);
      int64_t lowest = g.base;
      for (int move = 0; move < 120; ++move) {
        if (g.moves_to_go() == 1) lowest = std::min(lowest, g.clock);
        g.move(part);
        ASSERT_GT(g.clock, 0) << "lag " << lag << " move " << move;
      }
      EXPECT_GE(lowest, 30000 / 20) << "lag " << lag << " part " << part;
      // The lag beyond the overhead was measured, and the last move was
      // given it.
      if (lag > UCI_OVERHEAD_DEFAULT) {
        EXPECT_GE(g.lastFacts.lagMs, lag - 10);
        EXPECT_LE(g.lastFacts.lagMs, lag + 10);
      }
    }
}

// 10 s + 0.1 s, 150 moves, every move to its hard limit, under a GUI that
// loses up to 90 ms a move (the increment barely covers it): the clock never
// falls below 1 s.
TEST(UciTimeShare, IncrementGameNeverFallsBelowATenth) {
  for (const int64_t lag : {10, 50, 73, 90}) {
    SimulatedGame g(10000, 100, 0, lag);
    int64_t lowest = g.base;
    for (int move = 0; move < 150; ++move) {
      g.move(1.0);
      lowest = std::min(lowest, g.clock);
    }
    EXPECT_GE(lowest, 1000) << "lag " << lag;
    // The reserve is no hoard: the clock was spent down towards it.
    EXPECT_LT(g.clock, 2500) << "lag " << lag;
  }
}

// The example of a control's end: 5 moves to go, 3.8 s of a 30 s control
// on the clock. No iteration begins after half the share; with few moves to
// go the running one is cut off well before twice the share (four budgets),
// and the move leaves the later ones most of the clock.
TEST(UciTimeShare, FewMovesToGoCutTheIterationSooner) {
  for (int64_t mtg = 1; mtg <= 5; ++mtg) {
    const UciTimeShare s = time_share(UciClockFacts{3800, 0, mtg, 50, 73, 30000});
    SCOPED_TRACE(mtg);
    EXPECT_LT(s.hardMs, 4 * s.budgetMs - 4 * s.budgetMs / 8);
    if (mtg >= 2) EXPECT_LE(s.hardMs + 73 * (mtg - 1), 3800 - 1500);
  }
  // Far from the control the cut stays at twice the share.
  const UciTimeShare early = time_share(UciClockFacts{30000, 0, 40, 50, 0, 30000});
  EXPECT_GE(early.hardMs, 4 * early.budgetMs - 2);
}

// Where a control begins: at the first go, where moves to go goes up, and
// again after a new game or when the position is not the game's next one.
TEST(UciClockMemory, FindsTheStartOfEachControl) {
  SimulatedGame g(60000, 0, 40, 20);
  for (int move = 0; move < 45; ++move) g.move(0.5);
  // Five moves into the second control: it began with what the first left
  // on the clock and 60 s more.
  UciClockFacts f = g.memory.go(g.game, g.clock, 0, g.moves_to_go(), 50, 0, g.now);
  EXPECT_GT(f.controlMs, 60000);
  EXPECT_LT(f.controlMs, 120000);
  EXPECT_EQ(f.lagMs, 20);
  // A new game at 10 s + 0.1 s: the reserve is a part of its 10 s, not of
  // the last game's control; the lag, the GUI's, is kept.
  g.memory.new_game();
  const char* why = "";
  g.game.set_checked_fen("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", &why);
  f = g.memory.go(g.game, 10000, 100, 0, 50, 0, g.now);
  EXPECT_EQ(f.controlMs, 10000);
  EXPECT_EQ(f.lagMs, 20);
  // The same game one move on keeps it, while the clock goes up ...
  g.memory.moved(g.now + 100);
  g.play("e2e4");
  g.play("e7e5");
  f = g.memory.go(g.game, 10050, 100, 0, 50, 0, g.now + 500);
  EXPECT_EQ(f.controlMs, 10000);
  // ... a position of another game (no "ucinewgame") does not.
  g.game.set_checked_fen("4k3/8/8/8/8/8/8/4K2R w K - 0 1", &why);
  g.play("h1h2");
  g.play("e8e7");
  f = g.memory.go(g.game, 4000, 100, 0, 50, 0, g.now + 900);
  EXPECT_EQ(f.controlMs, 4000);
}

} // namespace
