// Two games with an engine each, searched in one process and interleaved,
// give exactly what each gives alone: no state is shared between engines
// behind their values.
#include <memory>
#include <string>
#include <vector>

#include "engine/bench.h"
#include "engine/engine.h"
#include "tests/core_system.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

// Everything a search tells about itself, but the CPU time.
struct SearchRun {
  Move best;
  int score, depth, searched;
  Counters counters;
  std::string thinking; // every iteration and new best, time masked
  int finished;

  bool operator==(const SearchRun&) const = default;
};

std::ostream& operator<<(std::ostream& os, const SearchRun& r) {
  return os << text_of(r.best) << " score " << r.score << " depth " << r.depth << " " << r.counters
            << "\n"
            << r.thinking;
}

SearchRun think(Engine& engine, Game& game, int depth) {
  RecordingReporter rec;
  const SearchResult r = engine.think(game, depth_limits(depth), &rec);
  return {r.best,
          r.score,
          r.depth,
          r.searched,
          counters(r.stats),
          rec.thinking(false),
          rec.count(RecordingReporter::FINISHED)};
}

// An engine as a front end has it at start-up, with a 1 MB table and no
// book.
std::unique_ptr<Engine> fresh_engine() {
  auto engine = std::make_unique<Engine>(core_system::clocks(), core_system::memory());
  engine->set_hash(1);
  return engine;
}

// Game A: the sixth bench position, played on after its first search.
// Game B: the fourth bench position after the knights went out and back
// (Nd4-f3 Nb8-c6 Nf3-d4 Nc6-b8): its position is on the board for the second
// time, so a line that comes back to it once more is a draw.
void set_game_a(Game& game) { game.set_fen(BenchPositionFens[5]); }
void set_game_b(Game& game) {
  game.set_fen(BenchPositionFens[3]);
  for (const char* text : {"d4f3", "b8c6", "f3d4", "c6b8"})
    game.play(legal_move_from_text(game.pos, text));
}

// Plays the result's move in the game, as a front end does.
void play(Game& game, const SearchRun& r) {
  game.record_key();
  game.make(r.best);
}

TEST(EngineIndependence, InterleavedGamesSearchAsEachAlone) {
  board_test::init_once();
  const auto gameA = std::make_unique<Game>();
  const auto gameB = std::make_unique<Game>();

  // Each game alone, each on an engine of its own.
  SearchRun aloneA1, aloneA2, aloneB;
  {
    const auto engine = fresh_engine();
    gameA->reset();
    set_game_a(*gameA);
    aloneA1 = think(*engine, *gameA, 7);
    play(*gameA, aloneA1);
    aloneA2 = think(*engine, *gameA, 6);
  }
  {
    const auto engine = fresh_engine();
    gameB->reset();
    set_game_b(*gameB);
    ASSERT_EQ(gameB->ply, 4);
    ASSERT_EQ(gameB->history[0], gameB->pos.board.hash);
    aloneB = think(*engine, *gameB, 6);
  }

  // The first search of game A is the signature's (depth 7 from an empty
  // 1 MB table at ply 0; see NodeCountSignature).
  EXPECT_EQ(aloneA1.counters.nodes, 98758u);
  EXPECT_EQ(aloneA1.counters.moves, 170944u);
  EXPECT_EQ(text_of(aloneA1.best), "b3b4");
  for (const SearchRun* r : {&aloneA1, &aloneA2, &aloneB}) {
    EXPECT_EQ(r->searched, 1);
    EXPECT_EQ(r->finished, 1);
  }
  EXPECT_EQ(aloneA2.depth, 6);
  EXPECT_EQ(aloneB.depth, 6);

  // Both games at once: A, then B, then A again, each engine kept.
  const auto engineA = fresh_engine();
  const auto engineB = fresh_engine();
  gameA->reset();
  gameB->reset();
  set_game_a(*gameA);
  set_game_b(*gameB);
  const SearchRun a1 = think(*engineA, *gameA, 7);
  const SearchRun b = think(*engineB, *gameB, 6);
  play(*gameA, a1);
  const SearchRun a2 = think(*engineA, *gameA, 6);

  EXPECT_EQ(a1, aloneA1);
  EXPECT_EQ(b, aloneB);
  EXPECT_EQ(a2, aloneA2);
}

} // namespace
