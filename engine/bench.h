// The bench: six tactical positions searched to a fixed depth, each from a
// fresh table. The xboard "test" command searches them to depth 9 and
// reports what it found; the UCI "bench" and tools/bench search them to the
// depth asked for. The node total is the engine's signature: any change of
// the search that alters it must be deliberate.
#pragma once

#include <cstdint>

#include "engine/engine.h"
#include "game/game.h"

constexpr int BENCH_POSITION_COUNT = 6;
constexpr int BENCH_DEFAULT_DEPTH = 9;
// The deepest bench asked for by a number (depth 9 takes seconds, each
// further ply some three times as long).
constexpr int BENCH_MAX_DEPTH = 30;

// The depth a bench's argument names: 1 and `depth` set when the text is a
// decimal number from 1 to BENCH_MAX_DEPTH and nothing else, else 0.
int read_bench_depth(const char* text, int& depth);

inline constexpr const char* BenchPositionFens[BENCH_POSITION_COUNT] = {
    "1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1",
    "3r1k2/4npp1/1ppr3p/p6P/P2PPPP1/1NR5/5K2/2R5 w ---- - 0 1",
    "2q1rr1k/3bbnnp/p2p1pp1/2pPp3/PpP1P1P1/1P2BNNP/2BQ1PRK/7R b ---- - 0 1",
    "rnbqkb1r/p3pppp/1p6/2ppP3/3N4/2P5/PPP1QPPP/R1B1KB1R w KQkq - 0 1",
    "r1b2rk1/2q1b1pp/p2ppn2/1p6/3QP3/1BN1B3/PPP3PP/R4RK1 w ---- - 0 1",
    "2r3k1/pppR1pp1/4p3/4P1P1/5P2/1P4K1/P1P5/8 w ---- - 0 1",
};

// What a front end shows of the bench, position by position.
class BenchListener {
public:
  virtual ~BenchListener() = default;
  // Position `index` (0-based) is set in the game, about to be searched.
  virtual void position_set(int, const Game&) {}
  // Its search is over.
  virtual void position_searched(int, const Game&, const SearchResult&) {}
};

struct BenchTotals {
  // Summed as the counter is wide: 64 bits on x86-64, 32 (wrapping) on x86.
  NodeCount nodes;
  double seconds; // CPU seconds of the searches
  int64_t wallMs; // wall-clock milliseconds of the whole bench
};

// Searches each position in `game` (as the xboard front end sets a position)
// to `depth`, from a fresh table, without a time limit; the reporter and the
// listener (either may be nullptr) hear of each.
BenchTotals run_bench(Engine& engine, Game& game, int depth, EngineReporter* reporter,
                      BenchListener* listener);
