// The two clocks the search reads: the wall clock for its time limits and the
// process CPU clock for the times the xboard front end reports.
#pragma once

#include <cstdint>
#include <ctime>

// Wall clock in milliseconds since the epoch (64 bits wide, so a deadline
// never wraps).
int64_t now_ms();
// CPU seconds between two readings of the process clock, wrapping as the
// clock itself does.
double cpu_seconds_since(clock_t start);
