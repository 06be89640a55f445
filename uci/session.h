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

struct UciSession {
  // The table's memory is the system's unless a test hands in its own.
  explicit UciSession(const TableMemory& memory = system_table_memory())
      : engine(system_clocks(), memory), reporter(options, engine.clocks()) {}
  UciSession(const UciSession&) = delete;
  UciSession& operator=(const UciSession&) = delete;

  Engine engine;
  Game game;
  UciOptions options{};
  UciReporter reporter;
  // The clock of earlier moves: where the control began, what a move loses
  // outside the search.
  UciClockMemory clock;
};
