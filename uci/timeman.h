// Time for one move from the UCI clock fields.
#pragma once

#include <cstdint>

// Time for one move from the clock: `budgetMs`, after which no new iteration
// begins, and `hardMs`, at which the running iteration is cut off. Both are
// at least 1 and never more than the clock less the overhead allows.
struct UciTimeShare {
  int budgetMs;
  int hardMs;
};
UciTimeShare uci_time_share(int64_t clockMs, int64_t incrementMs, int64_t movesToGo,
                            int overheadMs);
