// Time control and search limits: the clock the front end reports becomes a
// budget in milliseconds; "sd" and "memory" set the depth limit and the
// table size. A number that cannot be read leaves the old value, and the
// numbers after it are not read.
#include <cstdint>
#include <cstdio>

#include "driver/driver.h"
#include "search/search.h"

int time_budget_for(int clock_centiseconds, int increment_seconds) {
  // 32-bit arithmetic that wraps instead of overflowing.
  uint32_t seconds_share = uint32_t(clock_centiseconds / 100) * uint32_t(1000 / 100);
  uint32_t increment_ms = uint32_t(increment_seconds) * 1000u;
  return int(int32_t(seconds_share + increment_ms));
}

int time_limit_for(int clock_centiseconds, int budget_ms) {
  // A search may run on past its budget only while an iteration finishes;
  // this caps it at five budgets and never more than a quarter of the clock
  // left, less 50 ms for the pipes and the front end's own bookkeeping, so
  // that the engine neither loses on time nor stops answering.
  const int64_t quarter = int64_t(clock_centiseconds) * 10 / 4 - 50;
  const int64_t budgets = int64_t(budget_ms) * 5;
  int64_t limit = quarter < budgets ? quarter : budgets;
  if (limit < 0) limit = 0;
  if (limit > INT32_MAX) limit = INT32_MAX;
  return int(limit);
}

void command_time(const char* line) {
  sscanf(line, "time %d", &time_left);
  time_budget = time_budget_for(time_left, increment);
  time_limit = time_limit_for(time_left, time_budget);
}

void command_otim(const char* line) {
  int opponent_clock = 0;
  sscanf(line, "otim %d", &opponent_clock);
}

void command_level(const char* line) {
  int moves_per_control = 0;
  sscanf(line, "level %d %d %d", &moves_per_control, &time_left, &increment);
}

void command_sd(const char* line) { sscanf(line, "sd %i", &max_depth); }

void command_memory(const char* line) {
  sscanf(line, "memory %i", &memory_mb);
  tt_allocate(memory_mb);
}

void command_cores(const char* line) {
  int cores = 0;
  sscanf(line, "cores %i", &cores);
}
