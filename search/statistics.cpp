// The statistics line of the debug log. The counters of table bounds and the
// two debug counters are never counted by this search; the line keeps their
// places, at 0.
#include "search/statistics.h"

#include <cstdio>

int statistics_line(const SearchStatistics& stats, char* out, size_t size) {
  return std::snprintf(out, size,
                       "nodes: %llu ,moves: %llu ,beta-cuts: %i ,alpha-cuts: %i, TT_MOVE: %i "
                       ",TT_BETA: %i ,TT_ALPHA: %i , debug I: %i , debug II: %i ,sec: %f \n",
                       (unsigned long long)stats.nodes, (unsigned long long)stats.moves,
                       stats.betaCuts, stats.alphaCuts, stats.ttMove, 0, 0, 0, 0, stats.seconds);
}
