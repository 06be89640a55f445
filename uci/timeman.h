// Time for one move from the UCI clock fields, and what the engine remembers
// of the clock from one "go" to the next.
#pragma once

#include <cstdint>

#include "board/board.h"

struct Game;

// Time for one move from the clock: `budgetMs`, after which no new iteration
// begins, and `hardMs`, at which the running iteration is cut off. Both are
// at least 1 and never more than the clock less the overhead allows.
struct UciTimeShare {
  int budgetMs;
  int hardMs;
};

// What the share is computed from. Times in milliseconds.
struct UciClockFacts {
  int64_t clockMs;   // the side to move's clock
  int64_t incMs;     // its increment (0: none)
  int64_t movesToGo; // moves to the next control (0 or less: no controls)
  int overheadMs;    // Move Overhead: kept off the clock for every move
  // Time each move loses outside the search (pipes, GUI) as measured over
  // the last moves; 0 when not known. The larger of it and the overhead is
  // counted for every move still to come before the control.
  int lagMs;
  // The clock at the start of the control (with moves to go) or of the game
  // (without): the reserve is a part of it. 0 or less: the clock itself.
  int64_t controlMs;
};

// The share of one move. The clock keeps a reserve: with moves to go, the
// clock before the last move of the control still holds a twentieth of the
// control's time (and two moves' lag); in a game without controls, a tenth of
// its starting clock (and three moves' lag) is kept, and once the clock is
// down to it a move spends about what the increment gives back.
UciTimeShare time_share(const UciClockFacts& facts);

// The same without any memory of earlier moves: the reserve counted from the
// clock itself, the lag taken to be the overhead.
UciTimeShare time_share(int64_t clockMs, int64_t incrementMs, int64_t movesToGo, int overheadMs);

// What the engine remembers of its clock from one "go" to the next, to find
// the start of each control and to measure the time each move loses outside
// the search: two "go"s with a clock for the same side, two plies apart in
// the same game and the same control, show how much more the GUI's clock
// went down than the engine's own search took.
class UciClockMemory {
public:
  // Forgets the game (a new game); the measured lag is kept (it belongs to
  // the GUI, not to the game).
  void new_game() {
    last_[0].valid = last_[1].valid = 0;
    current_ = -1;
  }
  // Forgets everything (start-up).
  void reset() {
    new_game();
    lagMs_ = 0;
  }

  // The facts for a "go" with `clockMs` etc. for the side to move of `game`,
  // taking in what the clock says about the last move. `ponder`: the go
  // searches on the opponent's time (its own time is not measured).
  UciClockFacts go(const Game& game, int64_t clockMs, int64_t incMs, int64_t movesToGo,
                   int overheadMs, int ponder, int64_t nowMs);
  // The go's bestmove went out at `nowMs`.
  void moved(int64_t nowMs);
  // The pondering go became a search on the engine's own time at `nowMs`.
  void ponder_hit(int64_t nowMs);

private:
  struct LastGo {
    int valid = 0;
    int side = 0;
    int ply = 0;
    HashKey key = 0;
    int64_t clockMs = 0, incMs = 0, movesToGo = 0;
    int64_t controlMs = 0;
    int64_t startMs = 0; // when the search on the engine's own time began
    int64_t tookMs = -1; // that search's time to its bestmove; -1: not known
    int timed = 0;       // 1 once startMs counts (not pondering)
  };
  // The last go of each side (an engine may play both, or analyse).
  LastGo last_[2];
  int current_ = -1; // the side of the go under way; -1: none
  int lagMs_ = 0;
};
