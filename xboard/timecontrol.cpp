// Time control and search limits: the clock the front end reports becomes a
// budget in milliseconds; "sd" and "memory" set the depth limit and the
// table size. A number that cannot be read leaves the setting as it is, and the
// numbers after it are not read.
#include "xboard/timecontrol.h"

#include <cstdint>
#include <cstdio>

// Numbers are read as the C library reads them into a `long` as wide as the
// build's words, and kept as 32-bit ints: on a 64-bit build a number beyond
// 32 bits keeps its low 32 bits, on a 32-bit build it becomes the nearest
// 32-bit value. A `long` has 32 bits on 64-bit Windows, so the 64-bit builds
// read into a long long to do the same on every system.
#if UINTPTR_MAX > 0xFFFFFFFFu
using Number = long long;
#define DECIMAL "%lld"
#define ANY_BASE "%lli"
#else
using Number = int;
#define DECIMAL "%d"
#define ANY_BASE "%i"
#endif

int time_budget_for(int clockCentiseconds, int incrementSeconds) {
  // 32-bit arithmetic that wraps instead of overflowing.
  const uint32_t secondsShare = uint32_t(clockCentiseconds / 100) * uint32_t(1000 / 100);
  const uint32_t incrementMs = uint32_t(incrementSeconds) * 1000u;
  return int(int32_t(secondsShare + incrementMs));
}

int time_limit_for(int clockCentiseconds, int budgetMs) {
  // A search may run on past its budget only while an iteration finishes;
  // this caps it at five budgets and never more than a quarter of the clock
  // left, less 50 ms for the pipes and the front end's own bookkeeping, so
  // that the engine neither loses on time nor stops answering.
  const int64_t quarter = int64_t(clockCentiseconds) * 10 / 4 - 50;
  const int64_t budgets = int64_t(budgetMs) * 5;
  int64_t limit = quarter < budgets ? quarter : budgets;
  if (limit < 0) limit = 0;
  if (limit > INT32_MAX) limit = INT32_MAX;
  return int(limit);
}

void command_time(XboardSession& s, const char* line) {
  if (Number n; sscanf(line, "time " DECIMAL, &n) == 1) s.timeLeft = int(n);
  s.timeBudget = time_budget_for(s.timeLeft, s.increment);
  s.timeLimit = time_limit_for(s.timeLeft, s.timeBudget);
}

void command_otim(XboardSession&, const char* line) {
  Number opponentClock = 0;
  sscanf(line, "otim " DECIMAL, &opponentClock);
}

void command_level(XboardSession& s, const char* line) {
  Number movesPerControl = 0, clock = 0, increment = 0;
  const int read =
      sscanf(line, "level " DECIMAL " " DECIMAL " " DECIMAL, &movesPerControl, &clock, &increment);
  if (read >= 2) s.timeLeft = int(clock);
  if (read >= 3) s.increment = int(increment);
}

void command_sd(XboardSession& s, const char* line) {
  if (Number n; sscanf(line, "sd " ANY_BASE, &n) == 1) s.maxDepth = int(n);
}

void command_memory(XboardSession& s, const char* line) {
  if (Number n; sscanf(line, "memory " ANY_BASE, &n) == 1) s.memoryMb = int(n);
  s.engine.set_hash(s.memoryMb);
}

// The engine searches with one thread: the number of cores is read and not
// used.
void command_cores(XboardSession&, const char* line) {
  Number cores = 0;
  sscanf(line, "cores " ANY_BASE, &cores);
}
