// Time for one move from the UCI clock fields, with a reserve kept on the
// clock, and the memory of the clock from one "go" to the next.
#include "uci/timeman.h"

#include "board/hash.h"
#include "game/game.h"

namespace {

constexpr int64_t BIG = int64_t(1) << 40;
// A move's measured lag is believed up to this much.
constexpr int64_t MOST_LAG_MS = 500;

int64_t at_least(int64_t v, int64_t lo) { return v < lo ? lo : v; }
int64_t at_most(int64_t v, int64_t hi) { return v > hi ? hi : v; }

} // namespace

UciTimeShare time_share(const UciClockFacts& f) {
  const int64_t clock = at_most(at_least(f.clockMs, 0), BIG);
  const int64_t inc = at_most(at_least(f.incMs, 0), BIG);
  const int64_t control = f.controlMs > 0 ? at_most(f.controlMs, BIG) : clock;
  // What every move loses outside the search.
  const int64_t cost = f.lagMs > f.overheadMs ? f.lagMs : f.overheadMs;
  // What may be spent at all: the clock less this move's cost. With less
  // than that on the clock, a fifth of it is still used: some move has to be
  // made.
  int64_t usable = clock - cost;
  if (usable < clock / 5) usable = clock / 5;
  usable = at_least(usable, 1);

  int64_t share, hard;
  if (f.movesToGo > 0) {
    // The moves to the next control (at most 50). Before the last of them the
    // clock must still hold the reserve and the cost of each move between:
    // what is free is the rest. This move and the next ones share it as
    // moves-to-go and one more, so that the control is not reached on the
    // reserve alone; most of the increment comes back.
    const int64_t m = at_most(f.movesToGo, 50);
    const int64_t reserve = m >= 2 ? control / 20 + 2 * cost + (m - 2) * cost : 0;
    const int64_t free = usable - reserve;
    if (free > 0) {
      share = free / (m + 1) + inc * 3 / 4;
      // The running iteration is cut off at twice the share while many
      // moves are to go, sooner as the control comes near (1.125 times the
      // share on its last move), and never later than half of what is free:
      // a run of long moves still leaves the later ones their part.
      const int64_t eighths = m >= 8 ? 16 : 8 + m;
      hard = at_most(share * eighths / 8, free / 2 + inc * 3 / 4);
    } else {
      // The clock is below the reserve already (the moves cost more than
      // was known): small moves, a little of what is left each.
      share = usable / (4 * (m + 1)) + inc * 3 / 4;
      hard = share;
    }
  } else {
    // No controls: a reserve of a tenth of the starting clock (and three
    // moves' cost) stays on the clock. Above it, a 30th of what is free and
    // three quarters of what the increment gives back beyond the cost; the
    // running iteration is cut off at twice that, and never later than half
    // of what is free and the increment, so the clock does not fall below
    // the reserve. At the reserve a move spends what the increment gives
    // back, or a hundredth of the clock.
    const int64_t reserve = control / 10 + 3 * cost;
    const int64_t free = usable - reserve;
    const int64_t incNet = inc > cost ? inc - cost : 0;
    if (free > 0) {
      share = free / 30 + incNet * 3 / 4;
      hard = at_most(share * 2, free / 2 + incNet);
    } else {
      share = incNet > usable / 100 ? incNet : usable / 100;
      hard = share;
    }
  }

  // Never later than half of what may be spent; no iteration begins after
  // half the share.
  hard = at_least(at_most(hard, usable / 2), 1);
  const int64_t budget = at_least(at_most(share / 2, hard), 1);
  const int64_t limit = 1000000000; // fits an int
  return {int(at_most(budget, limit)), int(at_most(hard, limit))};
}

UciTimeShare time_share(int64_t clockMs, int64_t incrementMs, int64_t movesToGo, int overheadMs) {
  return time_share(UciClockFacts{clockMs, incrementMs, movesToGo, overheadMs, 0, clockMs});
}

UciClockFacts UciClockMemory::go(const Game& game, int64_t clockMs, int64_t incMs,
                                 int64_t movesToGo, int overheadMs, int ponder, int64_t nowMs) {
  clockMs = at_most(at_least(clockMs, 0), BIG);
  incMs = at_most(at_least(incMs, 0), BIG);
  const int side = game.pos.side & 1;
  current_ = side;
  LastGo& last = last_[side];
  const HashKey key = compute_hash(game.pos.board, game.pos.side, game.pos.lastMove);

  // The same game two plies on: the position of the last go is in this
  // game's history at its ply.
  const int continues = last.valid && game.ply == last.ply + 2 && last.ply >= 0 &&
                        last.ply < GAME_HISTORY_SIZE && game.history[last.ply] == last.key;
  const int noControls = movesToGo <= 0 && last.movesToGo <= 0;
  const int sameControl =
      noControls || (movesToGo > 0 && last.movesToGo > 1 && movesToGo == last.movesToGo - 1);

  // The GUI's clock went down by what the search took and the lag; the
  // increment came back.
  if (continues && sameControl && last.tookMs >= 0) {
    const int64_t lag = last.clockMs - last.tookMs + last.incMs - clockMs;
    if (lag > -MOST_LAG_MS && lag < 4 * MOST_LAG_MS) {
      const int seen = int(at_most(at_least(lag, 0), MOST_LAG_MS));
      // Up at once, down slowly: a move that cost more than the others
      // counts for a while.
      lagMs_ = seen >= lagMs_ ? seen : lagMs_ - (lagMs_ - seen + 7) / 8;
    }
  }

  // The control starts again where moves to go went up, and wherever this
  // go does not follow the last one of the same game.
  int64_t control = clockMs;
  if (continues &&
      (noControls || (movesToGo > 0 && last.movesToGo > 0 && movesToGo < last.movesToGo))) {
    control = last.controlMs;
  }

  last.valid = 1;
  last.ply = game.ply;
  last.key = key;
  last.clockMs = clockMs;
  last.incMs = incMs;
  last.movesToGo = movesToGo > 0 ? movesToGo : 0;
  last.controlMs = control;
  last.startMs = nowMs;
  last.tookMs = -1;
  last.timed = !ponder;
  return UciClockFacts{clockMs, incMs, movesToGo, overheadMs, lagMs_, control};
}

void UciClockMemory::moved(int64_t nowMs) {
  if (current_ < 0) return;
  LastGo& last = last_[current_];
  if (last.valid && last.timed) last.tookMs = nowMs - last.startMs;
  current_ = -1;
}

void UciClockMemory::ponder_hit(int64_t nowMs) {
  if (current_ < 0) return;
  LastGo& last = last_[current_];
  last.startMs = nowMs;
  last.timed = 1;
}
