// Precomputed attack tables: square masks, leaper tables, magic bitboards for
// the sliders, and the bit routines every bitboard loop uses. Filled once at
// start-up by init_tables() and init_leaper_tables(), read-only afterwards.
#pragma once

#include "board/board.h"

extern Bitboard SetMask[65];   // entry 64 is 0 ("no square")
extern Bitboard ClearMask[65]; // entry 64 is all ones

extern Bitboard PawnPush[2][64];
extern Bitboard PawnAttack[2][64];
extern Bitboard KnightAttack[64];
extern Bitboard KingAttack[64];
extern Bitboard PawnAttackedFrom[2][64];
extern Bitboard KnightAttackedFrom[64];
extern Bitboard KingAttackedFrom[64];

extern Bitboard RookMask[64];
extern Bitboard BishopMask[64];
extern const uint64_t RookMagic[64];   // found offline by tools/magicgen
extern const uint64_t BishopMagic[64];
extern const int RookShift[64];
extern const int BishopShift[64];
extern int RookOffset[64];
extern int BishopOffset[64];
extern Bitboard RookAttackTable[102400];
extern Bitboard BishopAttackTable[5248];

void init_tables();
void init_leaper_tables();

// Index of the lowest set bit (de Bruijn multiplication); 0 for an empty set.
int bitscan_forward(Bitboard b);
// Returns the lowest set square and clears it in b.
int pop_lowest(Bitboard& b);
int popcount(Bitboard b);

Bitboard rook_attacks(int sq, Bitboard occ);
Bitboard bishop_attacks(int sq, Bitboard occ);
Bitboard queen_attacks(int sq, Bitboard occ);
