// Attack tables and bit routines. The magic tables are filled by walking the
// rays once at start-up; after that a slider query is one table load at an
// index computed from the occupancy: by a magic multiply and shift, or on a
// CPU with BMI2 by PEXT (whose build unpacks a 16-bit entry with PDEP).
#include "board/attacks.h"

// Builds the lookup data for piece attacks. Rook and bishop attack sets for every relevant
// occupancy go into one block of a shared array per square, and a record per square then gathers
// the block's address with its mask, multiplier and shift. The 16-bit copies come last, because
// packing reads the rays stored in those records. The square masks must exist before all of this,
// while the pawn, knight and king tables depend on none of it.
Bitboard SetMask[65];
Bitboard ClearMask[65];

Bitboard PawnPush[2][64];
Bitboard PawnAttack[2][64];
Bitboard KnightAttack[64];
Bitboard KingAttack[64];
// The reverse of the attack tables: entry [side][sq] holds the squares from which a pawn of that
// side attacks sq, so check detection can start from the target.
Bitboard PawnAttackedFrom[2][64];
Bitboard KnightAttackedFrom[64];
Bitboard KingAttackedFrom[64];

Bitboard RookMask[64];
Bitboard BishopMask[64];
int RookOffset[64];
int BishopOffset[64];
Bitboard RookAttackTable[102400];
Bitboard BishopAttackTable[5248];
uint16_t RookPackedTable[102400];
uint16_t BishopPackedTable[5248];
MagicLookup RookLookup[64];
MagicLookup BishopLookup[64];

namespace {

struct Direction {
  int df, dr;
};
constexpr Direction RookDirections[4] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
constexpr Direction BishopDirections[4] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Squares between sq and the edge along each direction, the last one before
// the edge excluded: a piece there cannot block anything further.
Bitboard relevant_mask(int sq, const Direction* dirs) {
  Bitboard mask = 0;
  for (int d = 0; d < 4; d++) {
    int f = file_of(sq) + dirs[d].df, r = rank_of(sq) + dirs[d].dr;
    // Only the coordinate that moves is bounded, so a rook on a1 still gets b1-g1 and a2-a7: 12
    // squares, hence 4096 occupancies.
    while ((dirs[d].df == 0 || (f >= 1 && f <= 6)) && (dirs[d].dr == 0 || (r >= 1 && r <= 6))) {
      mask |= Bitboard(1) << (8 * r + f);
      f += dirs[d].df;
      r += dirs[d].dr;
    }
  }
  return mask;
}

// Attack set by walking each ray up to and including the first blocker.
Bitboard ray_walk(int sq, Bitboard occ, const Direction* dirs) {
  Bitboard att = 0;
  for (int d = 0; d < 4; d++) {
    int f = file_of(sq) + dirs[d].df, r = rank_of(sq) + dirs[d].dr;
    while (f >= 0 && f <= 7 && r >= 0 && r <= 7) {
      Bitboard bit = Bitboard(1) << (8 * r + f);
      att |= bit;
      // The blocker is already in the set, whatever its colour; the move generator masks off the
      // side's own pieces.
      if (occ & bit) break;
      f += dirs[d].df;
      r += dirs[d].dr;
    }
  }
  return att;
}

void fill_magic_tables(const Direction* dirs, Bitboard* mask, const uint64_t* magic,
                       const int* shift, int* offset, Bitboard* table) {
  int running = 0;
  for (int sq = 0; sq < 64; sq++) {
    offset[sq] = running;
    mask[sq] = relevant_mask(sq, dirs);
    // The block size is two to the number of index bits: a shift of 52 leaves 12 bits, 4096
    // entries.
    int n = 1 << (64 - shift[sq]);
    for (int j = 0; j < n; j++) {
      // The k-th lowest bit of the mask is present when bit k of j is set.
      Bitboard subset = 0, rest = mask[sq];
      for (int k = 0; rest; k++) {
        int s = pop_lowest(rest);
        if ((j >> k) & 1) subset |= SetMask[s];
      }
      // Filling goes through the same index function as the queries, so the entries land where
      // this build will look for them.
      const uint32_t index =
          slider_index(subset, mask[sq], magic[sq], shift[sq], popcount(uint32_t(mask[sq])));
      // Two subsets may share an index only if their ray sets are equal, since the later write
      // wins.
      table[running + int(index)] = ray_walk(sq, subset, dirs);
    }
    running += n;
  }
}

// The 16-bit copy of every attack set: its squares among the rays' squares,
// in order (the bits PDEP puts back).
void pack_attack_table(const Bitboard* table, uint16_t* packed, const int* offset, const int* shift,
                       const MagicLookup* lookup) {
  for (int sq = 0; sq < 64; sq++) {
    const int n = 1 << (64 - shift[sq]);
    for (int j = 0; j < n; j++) {
      const Bitboard set = table[offset[sq] + j];
      uint16_t bits = 0;
      Bitboard rays = lookup[sq].rays;
      for (int k = 0; rays; k++) {
        // The pop must run on every pass to stay in step with k. For a rook on a1, b1-h1 are bits
        // 0-6 and a2-a8 bits 7-13, so the set {b1, c1, a2} packs to 0x83.
        if (set & SetMask[pop_lowest(rays)]) bits = uint16_t(bits | (1u << k));
      }
      packed[offset[sq] + j] = bits;
    }
  }
}

// Adds one step and its reverse, if it stays on the board. A real step changes the file by at most
// 2, a wrapped one by at least 6: a knight on h1 plus 10 gives b3, six files away, and is dropped.
void add_leaper(Bitboard* attack, Bitboard* attackedFrom, int sq, int d) {
  int t = sq + d;
  if (t < 0 || t > 63) return;
  int df = file_of(sq) - file_of(t);
  if (df > 2 || df < -2) return;
  attack[sq] |= Bitboard(1) << t;
  if (attackedFrom) attackedFrom[t] |= Bitboard(1) << sq;
}

} // namespace

void init_tables() {
  for (int sq = 0; sq < 64; sq++) {
    SetMask[sq] = Bitboard(1) << sq;
    ClearMask[sq] = ~SetMask[sq];
  }
  // With these entries, OR-ing in or masking by "no square" leaves a bitboard unchanged.
  SetMask[64] = 0;
  ClearMask[64] = ~Bitboard(0);
  fill_magic_tables(RookDirections, RookMask, RookMagic, RookShift, RookOffset, RookAttackTable);
  fill_magic_tables(BishopDirections, BishopMask, BishopMagic, BishopShift, BishopOffset,
                    BishopAttackTable);
  for (int sq = 0; sq < 64; sq++) {
    // Unlike the mask, the rays include the edge squares: 14 for a rook on a1.
    const Bitboard rookRays = ray_walk(sq, 0, RookDirections);
    const Bitboard bishopRays = ray_walk(sq, 0, BishopDirections);
    // The values follow the field order of MagicLookup. The cast to 32 bits keeps ranks 1-4, so
    // the count tells where the upper half's bits begin.
    RookLookup[sq] = {RookAttackTable + RookOffset[sq],
                      RookMask[sq],
                      RookMagic[sq],
                      RookShift[sq],
                      popcount(uint32_t(RookMask[sq])),
                      RookPackedTable + RookOffset[sq],
                      rookRays,
                      popcount(uint32_t(rookRays))};
    BishopLookup[sq] = {BishopAttackTable + BishopOffset[sq],
                        BishopMask[sq],
                        BishopMagic[sq],
                        BishopShift[sq],
                        popcount(uint32_t(BishopMask[sq])),
                        BishopPackedTable + BishopOffset[sq],
                        bishopRays,
                        popcount(uint32_t(bishopRays))};
  }
  pack_attack_table(RookAttackTable, RookPackedTable, RookOffset, RookShift, RookLookup);
  pack_attack_table(BishopAttackTable, BishopPackedTable, BishopOffset, BishopShift, BishopLookup);
}

void init_leaper_tables() {
  static const int KnightOffsets[8] = {17, 15, 10, 6, -6, -10, -15, -17};
  static const int KingOffsets[8] = {9, 7, -7, -9, 8, 1, -1, -8};
  for (int side = 0; side < 2; side++)
    for (int sq = 0; sq < 64; sq++) {
      // add_leaper only ORs bits in, so each table has to start empty.
      PawnPush[side][sq] = 0;
      PawnAttack[side][sq] = 0;
      PawnAttackedFrom[side][sq] = 0;
    }
  for (int sq = 0; sq < 64; sq++)
    KnightAttack[sq] = KingAttack[sq] = KnightAttackedFrom[sq] = KingAttackedFrom[sq] = 0;
  for (int sq = 0; sq < 64; sq++) {
    // Single steps only; the move generator adds the double step itself, after checking that the
    // first square is empty.
    add_leaper(PawnPush[WHITE], nullptr, sq, 8);
    add_leaper(PawnAttack[WHITE], PawnAttackedFrom[WHITE], sq, 7);
    add_leaper(PawnAttack[WHITE], PawnAttackedFrom[WHITE], sq, 9);
    add_leaper(PawnPush[BLACK], nullptr, sq, -8);
    add_leaper(PawnAttack[BLACK], PawnAttackedFrom[BLACK], sq, -7);
    add_leaper(PawnAttack[BLACK], PawnAttackedFrom[BLACK], sq, -9);
    for (int d : KnightOffsets) add_leaper(KnightAttack, KnightAttackedFrom, sq, d);
    for (int d : KingOffsets) add_leaper(KingAttack, KingAttackedFrom, sq, d);
  }
}

void build_board_tables() {
  // The comma operator runs both fills in order before the flag is set, and a thread arriving
  // meanwhile waits for the static's initialisation to finish.
  static const bool built = (init_tables(), init_leaper_tables(), true);
  (void)built;
}
