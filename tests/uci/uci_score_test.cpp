// Scores in UCI words: centipawns, or mate in moves counted from the
// searched position although the engine's mate scores count from the start
// of the game.
#include <gtest/gtest.h>

#include <string>

#include "uci/report.h"

namespace {

std::string score(int s, int root_ply) {
  char text[32];
  return score_text(s, root_ply, text, sizeof text);
}

TEST(UciScore, MateCountsMovesFromTheRoot) {
  // A side mated at absolute ply p scores p - 30000 for itself.
  const struct {
    int score, root_ply;
    const char* text;
  } Cases[] = {
      {30000 - 1, 0, "mate 1"},       // mated at ply 1: the root side mates now
      {30000 - 3, 0, "mate 2"},       // at ply 3: our second move mates
      {30000 - 13, 10, "mate 2"},     // the same at game ply 10
      {-(30000 - 2), 0, "mate -1"},   // the root side is mated at ply 2
      {-(30000 - 44), 40, "mate -2"}, // at ply 44 from game ply 40
      {30000 - 401, 400, "mate 1"},   // far into a game
      {35, 0, "cp 35"},
      {-120, 7, "cp -120"},
      {0, 0, "cp 0"},
      {29000, 0, "cp 29000"}, // 1000 plies away: no mate the search can see
  };
  for (const auto& c : Cases) EXPECT_EQ(score(c.score, c.root_ply), c.text) << c.score;
}

} // namespace
