// The xboard engine's state: the engine, the game and the front end's own
// settings, one value that the command loop and every command work on.
#pragma once

#include "engine/engine.h"
#include "game/game.h"
#include "platform/clock.h"
#include "platform/memory.h"
#include "xboard/report.h"

struct XboardSession {
  XboardSession() { reset(); }

  Engine engine{system_clocks(), system_table_memory()};
  Game game;
  XboardReporter reporter;

  // The modes and the clock the front end reports.
  bool forceMode;
  // Set when the engine starts its answer to a user move (found or not),
  // cleared only by "new" and "setboard": while set, "go" only leaves force
  // mode and makes no move.
  bool replyGuard;
  bool xboardMode;
  int timeLeft;  // centiseconds
  int increment; // seconds

  // Search limits, the table's size, and the last search's score.
  int maxDepth;
  int memoryMb;
  int timeBudget; // milliseconds
  // Hard limit of one search in milliseconds, from the reported clock; -1
  // when no clock has been reported (no limit).
  int timeLimit;
  int lastScore;

  // The game (empty: every PieceMap entry EMPTY, Board all zero) and the
  // settings back to their values at start-up, with "orvast.dbg" as the
  // statistics log. The table keeps its memory until the next new game.
  void reset();
};
