// What one search counts, and the statistics line of the debug log.
#pragma once

#include <cstddef>
#include <type_traits>

// The search's node and move counters: as wide as the build's words, so 64
// bits on a 64-bit build whatever the width of `long` there, and 32 bits,
// wrapping, on the 32-bit build.
using NodeCount =
    std::conditional_t<sizeof(unsigned long) >= sizeof(void*), unsigned long, unsigned long long>;

struct SearchStatistics {
  NodeCount nodes;
  NodeCount moves;
  int betaCuts;
  int alphaCuts;
  int ttMove;
  double seconds; // CPU seconds since the search began
};

// Longest statistics line, with its newline.
constexpr size_t STATISTICS_LINE_SIZE = 256;

// Writes the statistics line, newline included, into `out` (at least
// STATISTICS_LINE_SIZE bytes): "nodes: N ,moves: M ,beta-cuts: ...". Returns
// its length.
int statistics_line(const SearchStatistics& stats, char* out, size_t size);
