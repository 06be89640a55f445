// The UCI engine's state: the engine, the game, the options and the
// reporter, one value that the command loop and every command work on.
#pragma once

#include "engine/engine.h"
#include "game/game.h"
#include "uci/options.h"
#include "uci/report.h"

struct UciSession {
  UciSession() : reporter(options) {}
  UciSession(const UciSession&) = delete;
  UciSession& operator=(const UciSession&) = delete;

  Engine engine;
  Game game;
  UciOptions options{};
  UciReporter reporter;
};
