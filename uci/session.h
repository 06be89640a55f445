// The UCI engine's state: the engine, the game, the options, the reporter
// and the memory of the clock, one value that the command loop and every
// command work on.
#pragma once

#include "engine/engine.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "uci/options.h"
#include "uci/report.h"
#include "uci/timeman.h"

// Bounds on what a session may cost, for tests and fuzzing only (a fuzzer
// feeds it arbitrary input and wants every search short and deterministic).
// The engine never sets them: all 0, nothing is bounded.
struct UciTestBounds {
  int maxDepth = 0;       // every go searches at most this deep
  int maxBenchDepth = 0;  // bench searches at most this deep
  NodeCount maxNodes = 0; // every go stops after about this many nodes
  int noClock = 0;        // 1: no time limit; only depth and nodes end a search
  int maxHashMb = 0;      // the table's size is folded into 1..maxHashMb
  int maxThreads = 0;     // Threads is folded into 1..maxThreads
};

struct UciSession {
  UciSession() : reporter(options) {}
  UciSession(const UciSession&) = delete;
  UciSession& operator=(const UciSession&) = delete;

  Engine engine{system_clocks(), system_table_memory()};
  Game game;
  UciOptions options{};
  UciReporter reporter;
  // The clock of earlier moves: where the control began, what a move loses
  // outside the search.
  UciClockMemory clock;
  UciTestBounds testBounds;
};
