// What one search counts, and the statistics line of the debug log.
#pragma once

#include <cstddef>

struct SearchStatistics {
  unsigned long nodes; // 32 bits wide (and wrapping) on the 32-bit build
  unsigned long moves;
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
