// Precomputed attack tables: square masks, leaper tables, magic bitboards for
// the sliders, and the bit routines every bitboard loop uses. Filled once at
// start-up by build_board_tables(), read-only afterwards.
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
extern const uint64_t RookMagic[64]; // found offline by tools/magicgen
extern const uint64_t BishopMagic[64];
extern const int RookShift[64];
extern const int BishopShift[64];
extern int RookOffset[64];
extern int BishopOffset[64];
extern Bitboard RookAttackTable[102400];
extern Bitboard BishopAttackTable[5248];

// The slider lookup of one square, packed so that a query touches one line:
// the square's block of the attack table, its relevant-occupancy mask, its
// magic multiplier and shift. Filled by init_tables() from the arrays above.
// A build for CPUs with BMI2 indexes the same blocks by PEXT of the
// occupancy instead (each magic's shift leaves exactly as many index bits as
// the mask has, so both orders fill the same block); lowBits is the number of
// mask bits in the low half, for the 32-bit build's two-halves PEXT. That
// build also reads its attack sets from 16-bit copies, each set packed by PEXT
// over `rays` (the attacks on an empty board, at most 14 squares) and unpacked
// by PDEP: a quarter of the memory, so more of the table stays in the cache.
struct MagicLookup {
  const Bitboard* attacks;
  Bitboard mask;
  uint64_t magic;
  int shift;
  int lowBits;
  const uint16_t* packed;
  Bitboard rays;
  int rayLowBits;
};
extern uint16_t RookPackedTable[102400];
extern uint16_t BishopPackedTable[5248];
extern MagicLookup RookLookup[64];
extern MagicLookup BishopLookup[64];

void init_tables();
void init_leaper_tables();
// Both, once per process (later calls return at once; safe from any thread).
void build_board_tables();

// Index of the lowest set bit; 0 for an empty set. A 32-bit build scans the
// two halves itself (the 64-bit builtin would be a library call there).
inline int bitscan_forward(Bitboard b) {
#if defined(__x86_64__) || defined(__aarch64__)
  return b ? __builtin_ctzll(b) : 0;
#else
  const uint32_t low = uint32_t(b), high = uint32_t(b >> 32);
  if (low) return __builtin_ctz(low);
  return high ? 32 + __builtin_ctz(high) : 0;
#endif
}

// Returns the lowest set square and clears it in b.
inline int pop_lowest(Bitboard& b) {
  const int sq = bitscan_forward(b);
  b &= b - 1;
  return sq;
}

// Number of set bits. With the POPCNT instruction available (or ARM64's
// vector count) this is one or two instructions; without it, a branch-free
// count in registers is cheaper than the library call the builtin would
// become.
inline int popcount(Bitboard b) {
#if defined(__POPCNT__) || defined(__aarch64__)
  return __builtin_popcountll(b);
#else
  b = b - ((b >> 1) & 0x5555555555555555ull);
  b = (b & 0x3333333333333333ull) + ((b >> 2) & 0x3333333333333333ull);
  b = (b + (b >> 4)) & 0x0f0f0f0f0f0f0f0full;
  return int((b * 0x0101010101010101ull) >> 56);
#endif
}

// Index of an occupancy in its square's block.
inline uint32_t slider_index(Bitboard occ, Bitboard mask, uint64_t magic, int shift, int lowBits) {
#if defined(__BMI2__) && defined(__x86_64__)
  (void)magic, (void)shift, (void)lowBits;
  return uint32_t(__builtin_ia32_pext_di(occ, mask));
#elif defined(__BMI2__)
  (void)magic, (void)shift;
  return __builtin_ia32_pext_si(uint32_t(occ), uint32_t(mask)) |
         (__builtin_ia32_pext_si(uint32_t(occ >> 32), uint32_t(mask >> 32)) << lowBits);
#else
  (void)lowBits;
  return uint32_t(((occ & mask) * magic) >> shift);
#endif
}

inline Bitboard magic_attacks(const MagicLookup& m, Bitboard occ) {
  const uint32_t index = slider_index(occ, m.mask, m.magic, m.shift, m.lowBits);
#if defined(__BMI2__) && defined(__x86_64__)
  return __builtin_ia32_pdep_di(m.packed[index], m.rays);
#elif defined(__BMI2__)
  const uint32_t p = m.packed[index];
  return __builtin_ia32_pdep_si(p, uint32_t(m.rays)) |
         Bitboard(__builtin_ia32_pdep_si(p >> m.rayLowBits, uint32_t(m.rays >> 32))) << 32;
#else
  return m.attacks[index];
#endif
}

inline Bitboard rook_attacks(int sq, Bitboard occ) { return magic_attacks(RookLookup[sq], occ); }
inline Bitboard bishop_attacks(int sq, Bitboard occ) {
  return magic_attacks(BishopLookup[sq], occ);
}
inline Bitboard queen_attacks(int sq, Bitboard occ) {
  return rook_attacks(sq, occ) | bishop_attacks(sq, occ);
}
