// The pawn cache: the terms of a pawn structure, computed once and looked up
// by a mix of the two pawn sets.
#include "eval/pawns.h"

#include "board/attacks.h"
#include "board/values.h"

namespace {

inline uint32_t pawn_index(Bitboard white, Bitboard black) {
  const uint64_t mixed = white * 0x9E3779B97F4A7C15ull ^ black * 0xC2B2AE3D27D4EB4Full;
  return uint32_t(mixed >> (64 - PAWN_TABLE_BITS));
}

// Piece-square sum of one side's pawns, less 10 for each pawn with its own
// pawn directly behind it (none behind a pawn on its first rank).
int side_pawn_score(Bitboard pawns, int side) {
  const Bitboard doubled = side == WHITE ? pawns & (pawns << 8) : pawns & (pawns >> 8);
  int score = -10 * popcount(doubled);
  while (pawns) score += piece_square_value(PAWN, pop_lowest(pawns), side);
  return score;
}

} // namespace

const PawnTerms& pawn_terms(PawnCache& cache, Bitboard whitePawns, Bitboard blackPawns) {
  PawnTerms& e = cache.entries[pawn_index(whitePawns, blackPawns)];
  if (e.pawns[WHITE] != whitePawns || e.pawns[BLACK] != blackPawns) {
    e.pawns[WHITE] = whitePawns;
    e.pawns[BLACK] = blackPawns;
    for (int side = WHITE; side <= BLACK; side++) {
      const Bitboard own = side == WHITE ? whitePawns : blackPawns;
      e.score[side] = side_pawn_score(own, side);
      const int n = popcount(own);
      e.count[side] = n > PAWN_COUNT_LIMIT ? PAWN_COUNT_LIMIT : n;
    }
  }
  return e;
}
