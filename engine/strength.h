// Play below full strength: a model that turns a rating into a smaller
// search and a choice among its best lines, and the engine's move at that
// strength. The weakening depends on node counts and a seed alone, never on
// the clock, so that a level plays alike on any machine and under any load,
// and a game can be played again move for move.
#pragma once

#include <cstdint>

#include "board/board.h"
#include "engine/engine.h"
#include "engine/report.h"
#include "game/game.h"
#include "search/limits.h"
#include "search/rootsearch.h"

// The ratings a limited strength takes, on the scale the levels were
// measured on; STRENGTH_ELO_MAX is full strength.
constexpr int STRENGTH_ELO_MIN = 600;
constexpr int STRENGTH_ELO_MAX = 1850;
// The most lines a level weighs.
constexpr int STRENGTH_MAX_LINES = 16;
static_assert(STRENGTH_MAX_LINES <= MAX_ROOT_LINES, "a search result holds a level's lines");

// How a rating plays: a search of `nodes` for its `lines` best root moves,
// and the move drawn among them with a weight that halves for every
// `halfCp` it scores below the best, none worse than the best by more
// than `capCp`.
struct StrengthModel {
  NodeCount nodes;
  int lines;
  int halfCp;
  int capCp;
};

// The model of a rating (brought into STRENGTH_ELO_MIN..STRENGTH_ELO_MAX).
StrengthModel strength_model(int elo);

// A level of play.
struct Strength {
  bool limited = false; // false: full strength (elo and seed are not read)
  int elo = STRENGTH_ELO_MAX;
  // The seed of the level's choices: the same seed, position and search give
  // the same move.
  uint64_t seed = 0;
};

// The random number of the choice in a position: mixed from the seed, the
// position's key and its game ply.
uint64_t strength_random(uint64_t seed, HashKey key, int ply);

// Which of the n lines (best first; n >= 1) the model plays, drawn by their
// scores with the random number `random`: an index into `lines`.
int strength_choice(const StrengthModel& model, const RootLine* lines, int n, uint64_t random);

// The engine's move in the game (as Engine::think) at this strength. At full
// strength it is Engine::think itself. Below it the search is the level's:
// one thread, the level's nodes and lines (the reporter hears of all of
// them), no soft time budget, the limits' hard stops and depth as given;
// the move is the level's choice among the lines of its last completed
// iteration (SearchResult::played). A timed search (one with a hard time limit)
// answers no sooner than its time budget, looking at the front end's input
// meanwhile as the search does.
SearchResult think_at_strength(Engine& engine, Game& game, const SearchLimits& limits,
                               EngineReporter* reporter, const Strength& strength);
