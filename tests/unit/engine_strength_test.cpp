// Play below full strength: the model of the levels, the choice among the
// best lines, a level's games played again move for move from a seed, the
// full level's signature, and queens that no level gives away.
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "board/values.h"
#include "engine/bench.h"
#include "engine/engine.h"
#include "engine/strength.h"
#include "tests/core_system.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

// The levels the table of docs/levels.md was measured at.
const int CalibratedLevels[] = {600, 800, 1000, 1200, 1400, 1600};

std::unique_ptr<Engine> fresh_engine() {
  auto engine = std::make_unique<Engine>(core_system::clocks(), core_system::memory());
  engine->set_hash(1);
  return engine;
}

Strength level(int elo, uint64_t seed) {
  Strength s;
  s.limited = true;
  s.elo = elo;
  s.seed = seed;
  return s;
}

// Limits without a clock: the level's nodes decide.
SearchLimits untimed() { return depth_limits(96); }

// The moves of a game the level plays with both sides from `fen`, `plies`
// long, from a fresh table.
std::string level_game(Engine& engine, int elo, uint64_t seed, const char* fen, int plies) {
  engine.clear_hash();
  Game game;
  game.reset();
  game.set_fen(fen);
  std::string moves;
  for (int k = 0; k < plies; ++k) {
    const SearchResult r = think_at_strength(engine, game, untimed(), nullptr, level(elo, seed));
    if (r.best == NO_MOVE) break;
    moves += (moves.empty() ? "" : " ") + text_of(r.best);
    game.play(r.best);
  }
  return moves;
}

const char* const START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

TEST(StrengthModel, WeakensSteadilyTowardsTheLowestLevel) {
  StrengthModel above = strength_model(STRENGTH_ELO_MAX - 1);
  for (int elo = STRENGTH_ELO_MAX - 1; elo >= STRENGTH_ELO_MIN; elo -= 25) {
    const StrengthModel m = strength_model(elo);
    EXPECT_LE(m.nodes, above.nodes) << elo;
    EXPECT_GE(m.lines, above.lines) << elo;
    EXPECT_GE(m.capCp, above.capCp) << elo;
    EXPECT_GE(m.halfCp, above.halfCp) << elo;
    EXPECT_GE(m.lines, 1) << elo;
    EXPECT_LE(m.lines, STRENGTH_MAX_LINES) << elo;
    above = m;
  }
  // Even the lowest level never gives a queen for a minor piece: such a
  // move is further below the best than its cap allows.
  EXPECT_LT(strength_model(STRENGTH_ELO_MIN).capCp, PieceValue[QUEEN] - PieceValue[KNIGHT]);
  // Ratings out of range are the range's ends.
  EXPECT_EQ(strength_model(0).nodes, strength_model(STRENGTH_ELO_MIN).nodes);
  EXPECT_EQ(strength_model(99999).lines, strength_model(STRENGTH_ELO_MAX).lines);
}

TEST(StrengthChoice, FavoursBetterLinesAndNeverPassesTheCap) {
  StrengthModel m{0, 6, 40, 200};
  // Lines as a search reports them, best first: two equal best, then lines
  // 40 and 80 below, one at the cap and one past it.
  const int scores[] = {50, 50, 10, -30, -150, -151};
  RootLine lines[6] = {};
  for (int k = 0; k < 6; ++k) lines[k] = {Move{uint64_t(k + 1)}, scores[k]};
  std::map<int, int> picks;
  const int draws = 60000;
  for (int k = 0; k < draws; ++k) ++picks[strength_choice(m, lines, 6, strength_random(9, 0, k))];
  EXPECT_EQ(picks[5], 0) << "a line 201 below the best is never played";
  EXPECT_GT(picks[4], 0) << "a line at the cap may be";
  // Weights 1, 1, 1/2, 1/4, 2^-5 of the best's: shares of the draws about so.
  const double total = 1 + 1 + 0.5 + 0.25 + 1.0 / 32;
  const double expected[] = {1 / total, 1 / total, 0.5 / total, 0.25 / total, 1.0 / 32 / total};
  for (int k = 0; k < 5; ++k) EXPECT_NEAR(picks[k] / double(draws), expected[k], 0.01) << k;

  // One line, or a cap of 0 with one best line: always the best.
  EXPECT_EQ(strength_choice(m, lines, 1, 12345), 0);
  StrengthModel strict{0, 6, 40, 0};
  for (uint64_t r = 0; r < 100; ++r) EXPECT_LT(strength_choice(strict, lines, 6, r), 2);
}

TEST(StrengthRandom, DependsOnSeedPositionAndPly) {
  const uint64_t r = strength_random(1, 0x1234, 10);
  EXPECT_EQ(r, strength_random(1, 0x1234, 10));
  EXPECT_NE(r, strength_random(2, 0x1234, 10));
  EXPECT_NE(r, strength_random(1, 0x1235, 10));
  EXPECT_NE(r, strength_random(1, 0x1234, 11));
}

// The games of the calibrated levels from the start position with seed 1,
// each side played by the level, from a fresh engine. They are regression
// pins: the moves are the engine's own, recorded from the model whose
// levels the table of docs/levels.md measured (the four lowest rows as
// retuned against Stockfish 1350, the others as they were). A change of the
// search or of the model that changes them changes the levels' strength, and
// that table must be measured again.
const std::map<int, std::string> LevelGames = {
    {600, "g1f3 d7d5 d2d3 d5d4 c1f4 e7e6 e2e4 f8d6 f4g3 g8f6 d1d2 b7b5 g3f4 c7c5 a2a4 b8c6"},
    {800, "g1f3 g8h6 b1c3 b8c6 b2b3 f7f6 d2d4 h6g4 c1e3 d7d5 d1d2 c8e6 d2d3 a7a5 h2h4 c6b4"},
    {1000, "d2d4 g8f6 b1c3 g7g6 g1f3 b8c6 d4d5 c6b8 c1g5 d7d6 e2e3 c8f5 b2b4 c7c5 f1b5 b8d7"},
    {1200, "g1f3 d7d6 b1c3 c8e6 e2e3 b8c6 e3e4 h7h5 a2a4 a7a6 h2h3 g8f6 b2b3 h5h4 c1b2 b7b6"},
    {1400, "g1f3 g8f6 d2d3 d7d5 c1g5 c8g4 g5f6 g7f6 f3d2 f8g7 h2h3 g4h5 g2g4 h5g6 b1c3 d5d4"},
    {1600, "d2d4 d7d5 b1c3 c8e6 e2e4 g8f6 e4d5 e6d5 g1f3 e7e6 c1g5 b8d7 f3e5 f8d6 d1e2 d8e7"},
};

TEST(StrengthLevels, PlayTheirGamesAgainMoveForMove) {
  // One engine plays every level's game in turn, a fresh one each again:
  // nothing but the seed and the moves decides.
  auto engine = fresh_engine();
  for (int elo : CalibratedLevels) {
    const std::string first = level_game(*engine, elo, 1, START_FEN, 16);
    EXPECT_EQ(first, level_game(*fresh_engine(), elo, 1, START_FEN, 16)) << elo;
    EXPECT_EQ(first, LevelGames.at(elo)) << elo;
  }
}

TEST(StrengthLevels, AnotherSeedPlaysAnotherGame) {
  // The lowest level from the start position: of five seeds, not all play
  // the same game.
  auto engine = fresh_engine();
  std::set<std::string> games;
  for (uint64_t seed = 1; seed <= 5; ++seed)
    games.insert(level_game(*engine, 600, seed, START_FEN, 8));
  EXPECT_GT(games.size(), 1u);
}

TEST(StrengthLevels, FullStrengthIsTheFullSearch) {
  // The top of the range with the limit on searches as without it: the
  // bench positions at depth 5 give the nodes and moves of the signature.
  std::ifstream file(ORVAST_SOURCE_DIR "/tests/bench/signature.txt");
  ASSERT_TRUE(file.good());
  std::vector<std::pair<unsigned long, std::string>> signature;
  for (std::string line; std::getline(file, line);) {
    if (line.empty() || line[0] == '#' || line.rfind("all", 0) == 0) continue;
    std::istringstream in(line);
    int index;
    unsigned long nodes;
    std::string move;
    in >> index >> nodes >> move;
    signature.push_back({nodes, move});
  }
  ASSERT_EQ(signature.size(), size_t(BENCH_POSITION_COUNT));
  auto engine = fresh_engine();
  engine->set_hash(DEFAULT_HASH_MB);
  Game game;
  game.reset();
  for (int n = 0; n < BENCH_POSITION_COUNT; ++n) {
    engine->clear_hash();
    game.set_fen(BenchPositionFens[n]);
    const SearchResult r =
        think_at_strength(*engine, game, depth_limits(5), nullptr, level(STRENGTH_ELO_MAX, 7));
    EXPECT_EQ(r.stats.nodes, signature[size_t(n)].first) << n + 1;
    EXPECT_EQ(text_of(r.best), signature[size_t(n)].second) << n + 1;
  }
}

// Positions where a beginner sees what the queen is worth, and the moves
// that do not throw a queen away there (worked out by hand: every move that
// is not listed loses the queen or leaves the opponent's en prise).
struct QueenCase {
  const char* name;
  const char* fen;
  std::set<std::string> good; // the moves that keep the queen's worth
  std::set<std::string> bad;  // or, when `good` is empty: the moves that lose it
};

const QueenCase QueenCases[] = {
    {"the knight takes a free queen", "4k3/8/8/3q4/8/2N5/8/4K3 w - - 0 1", {"c3d5"}, {}},
    {"black takes a free queen", "4k3/8/2n5/8/3Q4/8/8/4K3 b - - 0 1", {"c6d4"}, {}},
    // 1.e4 e5 2.d4 exd4 3.Qxd4 Nc6: the queen must leave d4, to a square no
    // black piece attacks.
    {"the queen attacked by a knight steps away",
     "r1bqkbnr/pppp1ppp/2n5/8/3QP3/8/PPP2PPP/RNB1KBNR w KQkq - 1 4",
     {"d4a4", "d4c4", "d4d3", "d4d2", "d4d1", "d4e3", "d4c3", "d4d5"},
     {}},
    // The d5 pawn is guarded by the c6 pawn.
    {"the queen does not take a guarded pawn", "4k3/8/2p5/3p4/8/8/3Q4/4K3 w - - 0 1", {}, {"d2d5"}},
};

TEST(StrengthLevels, TheLowestLevelsThrowNoQueenAway) {
  auto engine = fresh_engine();
  for (const QueenCase& c : QueenCases) {
    for (int elo : {STRENGTH_ELO_MIN, 800}) {
      for (uint64_t seed = 1; seed <= 24; ++seed) {
        engine->clear_hash();
        Game game;
        game.reset();
        game.set_fen(c.fen);
        const std::string move =
            text_of(think_at_strength(*engine, game, untimed(), nullptr, level(elo, seed)).best);
        if (!c.good.empty()) {
          EXPECT_TRUE(c.good.count(move))
              << c.name << ": " << move << " at " << elo << ", seed " << seed;
        } else {
          EXPECT_FALSE(c.bad.count(move))
              << c.name << ": " << move << " at " << elo << ", seed " << seed;
        }
      }
    }
  }
}

TEST(StrengthLevels, TheLowestLevelDoesPlayLesserMoves) {
  // From the start position after 1.e4, the lowest level answers with
  // several different moves over a few seeds; the full search has one.
  auto engine = fresh_engine();
  std::set<std::string> replies;
  for (uint64_t seed = 1; seed <= 12; ++seed) {
    engine->clear_hash();
    Game game;
    game.reset();
    game.set_fen("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1");
    replies.insert(text_of(
        think_at_strength(*engine, game, untimed(), nullptr, level(STRENGTH_ELO_MIN, seed)).best));
  }
  EXPECT_GE(replies.size(), 3u);
}

} // namespace
