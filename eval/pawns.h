// The evaluation terms that depend on the pawns alone, cached by pawn
// structure: material and piece-square values of the pawns, the doubled-pawn
// penalty, and the pawn counts the knight and rook terms read.
#pragma once

#include "board/board.h"

struct PawnTerms {
  Bitboard pawns[2]; // the structure this entry holds (the whole key)
  int score[2];      // per side, from that side's point of view
  int count[2];      // pawns per side, at most PAWN_COUNT_LIMIT
};

// The pawn-count tables have 16 entries; a set-up position may hold more
// pawns of one side than that, and every count past the ninth scores 0.
constexpr int PAWN_COUNT_LIMIT = 15;

// 2^14 entries of 32 bytes (28 on 32-bit x86): half a megabyte at most.
constexpr int PAWN_TABLE_BITS = 14;

// A direct-mapped cache of PawnTerms. Each entry holds the two pawn sets it
// was computed from, so an entry is used only for exactly that structure,
// and a hit gives exactly what computing would. An all-zero entry is the
// (correct) entry of "no pawns": a zeroed cache needs no initialisation.
// Each searching thread owns one; it is too large for a stack.
struct PawnCache {
  PawnTerms entries[1 << PAWN_TABLE_BITS];
};

// The terms of the given structure: from the cache, or computed and cached.
const PawnTerms& pawn_terms(PawnCache& cache, Bitboard whitePawns, Bitboard blackPawns);
