// Play below full strength. A level searches fewer nodes for several best
// lines, then draws its move among them: mostly the best, more often a
// lesser one the lower the level, never one that loses more than the
// level's cap (so a level sees a queen hang whenever its search does, and
// neither hangs its own nor leaves the opponent's en prise).
#include "engine/strength.h"

#include <chrono>
#include <thread>

namespace {

// The levels the model is set by; a rating between two of them plays
// between them (in a straight line). The
// last one is full strength's stand-in for the ratings just below it.
struct Anchor {
  int elo;
  StrengthModel model;
};

constexpr Anchor Anchors[] = {
    {600, {3400, 8, 50, 320}},
    {800, {7400, 7, 42, 313}},
    {1000, {12000, 6, 34, 245}},
    {1200, {23000, 5, 24, 168}},
    {1400, {65000, 5, 13, 100}},
    {1600, {200000, 3, 7, 50}},
    {STRENGTH_ELO_MAX, {600000, 1, 1, 0}},
};
constexpr int ANCHOR_COUNT = int(sizeof Anchors / sizeof Anchors[0]);

int between(int a, int b, int num, int den) { return a + (b - a) * num / den; }

// The weight of a line `loss` centipawns below the best, of 65536 for the
// best: halved for every `half` (linear between the halvings).
int weight(int loss, int half) {
  if (loss <= 0) return 65536;
  if (half <= 0) return 0;
  const int q = loss / half;
  if (q >= 16) return 0;
  const int hi = 65536 >> q;
  return hi - (hi / 2) * (loss % half) / half;
}

// Whether the front end has asked the search to stop (or to quit). Reading
// the input also answers what waits there, as the search would; a
// ponderhit changes nothing here.
bool stop_asked(SearchInput* input) { return input != nullptr && input->poll().ends_search(); }

// Waits until `untilMs` on the wall clock, looking at the input every
// couple of milliseconds: "stop" or "quit" end the wait. It waits no more
// than the time it was given, even by a clock that does not move.
void spend_time_until(const Clocks& clocks, int64_t untilMs, SearchInput* input) {
  const int64_t most = untilMs - clocks.wall_ms();
  for (int64_t slept = 0; slept < most && clocks.wall_ms() < untilMs; slept += 2) {
    if (stop_asked(input)) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
}

} // namespace

StrengthModel strength_model(int elo) {
  if (elo <= Anchors[0].elo) elo = Anchors[0].elo;
  if (elo >= STRENGTH_ELO_MAX) elo = STRENGTH_ELO_MAX;
  int k = 0;
  while (k + 2 < ANCHOR_COUNT && elo > Anchors[k + 1].elo) ++k;
  const StrengthModel& a = Anchors[k].model;
  const StrengthModel& b = Anchors[k + 1].model;
  const int num = elo - Anchors[k].elo, den = Anchors[k + 1].elo - Anchors[k].elo;
  StrengthModel m;
  m.nodes = a.nodes + (b.nodes - a.nodes) * unsigned(num) / unsigned(den);
  m.lines = between(a.lines, b.lines, num, den);
  m.halfCp = between(a.halfCp, b.halfCp, num, den);
  m.capCp = between(a.capCp, b.capCp, num, den);
  return m;
}

uint64_t strength_random(uint64_t seed, HashKey key, int ply) {
  // splitmix64's finaliser over the three.
  uint64_t z = seed ^ key ^ (uint64_t(uint32_t(ply)) * 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

int strength_choice(const StrengthModel& model, const RootLine* lines, int n, uint64_t random) {
  const int best = lines[0].score;
  int weights[STRENGTH_MAX_LINES];
  long total = 0;
  for (int k = 0; k < n && k < STRENGTH_MAX_LINES; ++k) {
    const int loss = best - lines[k].score;
    weights[k] = loss > model.capCp ? 0 : weight(loss, model.halfCp);
    total += weights[k];
  }
  long pick = long(random % uint64_t(total));
  for (int k = 0; k < n; ++k) {
    if (pick < weights[k]) return k;
    pick -= weights[k];
  }
  return 0;
}

SearchResult think_at_strength(Engine& engine, Game& game, const SearchLimits& limits,
                               EngineReporter* reporter, const Strength& strength) {
  if (!strength.limited || strength.elo >= STRENGTH_ELO_MAX)
    return engine.think(game, limits, reporter);
  const Clocks& clocks = engine.clocks();
  const int64_t startMs = clocks.wall_ms();
  const StrengthModel model = strength_model(strength.elo);
  const HashKey key = game.pos.board.hash;
  const int ply = game.ply;

  // Step 1: the level's search. Its lines, on one thread, to its nodes (or
  // fewer, when the limits ask for fewer). The soft time budget is not
  // looked at, so that the nodes decide on every machine; the hard stops
  // stay, so that the clock is always respected.
  SearchLimits level = limits;
  level.multiPv = model.lines;
  level.nodeLimit = limits.nodeLimit == NO_NODE_LIMIT || limits.nodeLimit > model.nodes
                        ? model.nodes
                        : limits.nodeLimit;
  level.budgetMs = NO_TIME_BUDGET;
  level.oneThread = true;
  SearchResult result = engine.think(game, level, reporter);

  // Step 2: when even the first iteration needs more nodes than the level
  // has (a position with a long list of captures), the first iteration
  // alone is searched to its end, within what is left of the hard limit.
  const int64_t elapsed = clocks.wall_ms() - startMs;
  if (result.searched && result.lineCount == 0 && !stop_asked(limits.input) &&
      (limits.hardMs == NO_HARD_STOP || elapsed < limits.hardMs)) {
    SearchLimits first = level;
    first.maxDepth = 1;
    first.nodeLimit = limits.nodeLimit;
    if (limits.hardMs != NO_HARD_STOP) first.hardMs = int(limits.hardMs - elapsed);
    result = engine.think(game, first, reporter);
  }

  // Step 3: the move, drawn among the lines of the last finished iteration.
  if (result.searched && result.lineCount > 0) {
    const int k = strength_choice(model, result.lines, result.lineCount,
                                  strength_random(strength.seed, key, ply));
    result.played = k;
    result.best = result.lines[k].move;
    result.score = result.lines[k].score;
  }

  // Step 4: a timed move takes its time budget, however few nodes the level
  // searched (a move with no legal move to play is answered at once).
  if (limits.hardMs != NO_HARD_STOP && !engine.bounds().noClock && result.best != NO_MOVE)
    spend_time_until(clocks, startMs + limits.budgetMs, limits.input);
  return result;
}
