// Bounds on what the searches of an engine may cost. Tests and fuzz targets
// set them (tests/core_hooks.h), so that every search is short and
// deterministic whatever input drives the engine; an engine that nobody
// bounds has none (all zero), and its searches are as the limits say.
#pragma once

#include "search/limits.h"

struct EngineBounds {
  int maxDepth = 0;       // every search goes at most this deep
  NodeCount maxNodes = 0; // every search stops after about this many nodes
  bool noClock = false;   // no time limit at all: only depth and nodes end a search
  int maxHashMb = 0;      // the table's size is folded into 1..maxHashMb
  int maxThreads = 0;     // the number of threads is folded into 1..maxThreads
};

// `value` when `most` is 0 (no bound) or value is within it, else folded
// into 1..most.
constexpr int fold_into(int value, int most) {
  return most <= 0 || value <= most ? value : 1 + value % most;
}
