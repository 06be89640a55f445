// The score scale shared by the evaluation, the search and the front end:
// 16-bit scores in hundredths of a pawn, with mate scores near the ends.
#pragma once

#include <cstdint>

// A side mated at absolute game ply p scores -(MATE_SCORE - p) for itself.
constexpr int MATE_SCORE = 30000;
// Beyond this bound a score is taken to be about mate: no null move is tried
// against a beta above it.
constexpr int MATE_REGION = 29000;
// A reported score above this is a mate the engine has found.
constexpr int MATE_FOUND = 29900;
// The open window of the root search, wider than every real score.
constexpr int16_t SCORE_INFINITE = 32000;
// Every searched score is at least this; only the open window's -32000 is below.
constexpr int16_t SCORE_REAL_MIN = -31999;

// The score of the side to move that is mated at absolute ply `ply`, negated
// for BLACK to WHITE's point of view (as the evaluation reports), 16-bit.
inline int mated_score(int side, int ply) {
  const int mated = side == 1 ? MATE_SCORE - ply : ply - MATE_SCORE;
  return int16_t(uint16_t(mated));
}

// The score of being mated at absolute ply `ply`, for the side to move.
inline int16_t mated_in(int ply) { return int16_t(ply - MATE_SCORE); }
