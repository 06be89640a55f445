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
};
