// The xboard engine's state at start-up.
#include "xboard/session.h"

// Gives every session field that lacks an initialiser its first value, from the constructor and
// again at start-up.
void XboardSession::reset() {
  game.reset();
  reporter.statsLogPath = "orvast.dbg";
  forceMode = false;
  replyGuard = false;
  xboardMode = false;
  timeLeft = 0;
  increment = 0;
  maxDepth = DEFAULT_MAX_DEPTH;
  memoryMb = DEFAULT_HASH_MB;
  timeBudget = 0;
  timeLimit = -1;
  lastScore = 0;
}
