// Offline generator of the magic multipliers of board/magics.cpp.
//
// For every square it draws sparse random 64-bit numbers (the AND of three
// random words) until one maps every subset of the square's relevant-occupancy
// mask onto an index of 64 - shift bits without two subsets with different
// attack sets sharing an index. The shifts are the fixed ones of the engine
// (64 minus the number of mask bits). The output is the C++ source of
// board/magics.cpp. It is self-contained on purpose: it does not use the
// engine's tables, so it can run before any magics exist.
//
// Usage: magicgen [seed] > board/magics.cpp
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

uint64_t rngState = 0x9E3779B97F4A7C15ull;

uint64_t next_random() {
  // xorshift64*
  rngState ^= rngState >> 12;
  rngState ^= rngState << 25;
  rngState ^= rngState >> 27;
  return rngState * 0x2545F4914F6CDD1Dull;
}

uint64_t sparse_random() { return next_random() & next_random() & next_random(); }

const int RookDir[4][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};
const int BishopDir[4][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1}};

// Squares between sq and the edge in every direction, without the last one.
uint64_t relevant_mask(int sq, const int (*dir)[2]) {
  uint64_t mask = 0;
  for (int d = 0; d < 4; d++) {
    int f = (sq & 7) + dir[d][0], r = (sq >> 3) + dir[d][1];
    while ((dir[d][0] == 0 || (f >= 1 && f <= 6)) && (dir[d][1] == 0 || (r >= 1 && r <= 6))) {
      mask |= uint64_t(1) << (8 * r + f);
      f += dir[d][0];
      r += dir[d][1];
    }
  }
  return mask;
}

uint64_t walk(int sq, uint64_t occ, const int (*dir)[2]) {
  uint64_t att = 0;
  for (int d = 0; d < 4; d++) {
    int f = (sq & 7) + dir[d][0], r = (sq >> 3) + dir[d][1];
    while (f >= 0 && f <= 7 && r >= 0 && r <= 7) {
      uint64_t bit = uint64_t(1) << (8 * r + f);
      att |= bit;
      if (occ & bit) break;
      f += dir[d][0];
      r += dir[d][1];
    }
  }
  return att;
}

int bit_count(uint64_t b) {
  int n = 0;
  for (; b; b &= b - 1) n++;
  return n;
}

uint64_t subset(uint64_t mask, int j) {
  uint64_t s = 0;
  for (int k = 0; mask; k++) {
    uint64_t low = mask & (~mask + 1);
    if (j >> k & 1) s |= low;
    mask &= mask - 1;
  }
  return s;
}

uint64_t find_magic(int sq, const int (*dir)[2], int* shiftOut) {
  static uint64_t occ[4096], att[4096], used[4096];
  static int stamp[4096];
  static int epoch = 0;
  uint64_t mask = relevant_mask(sq, dir);
  int bits = bit_count(mask);
  int n = 1 << bits;
  int shift = 64 - bits;
  for (int j = 0; j < n; j++) {
    occ[j] = subset(mask, j);
    att[j] = walk(sq, occ[j], dir);
  }
  for (;;) {
    uint64_t magic = sparse_random();
    // Cheap filter: the top byte of mask * magic should be well populated.
    if (bit_count((mask * magic) & 0xFF00000000000000ull) < 6) continue;
    epoch++;
    int ok = 1;
    for (int j = 0; j < n && ok; j++) {
      int idx = int((occ[j] * magic) >> shift);
      if (stamp[idx] != epoch) {
        stamp[idx] = epoch;
        used[idx] = att[j];
      } else if (used[idx] != att[j]) {
        ok = 0;
      }
    }
    if (ok) {
      *shiftOut = shift;
      return magic;
    }
  }
}

void print_table(const char* name, const uint64_t* v) {
  std::printf("const uint64_t %s[64] = {\n", name);
  for (int i = 0; i < 64; i += 4)
    std::printf("    0x%016llxull, 0x%016llxull, 0x%016llxull, 0x%016llxull,\n",
                (unsigned long long)v[i], (unsigned long long)v[i + 1],
                (unsigned long long)v[i + 2], (unsigned long long)v[i + 3]);
  std::printf("};\n\n");
}

void print_shifts(const char* name, const int* v) {
  std::printf("const int %s[64] = {\n", name);
  for (int i = 0; i < 64; i += 8)
    std::printf("    %d, %d, %d, %d, %d, %d, %d, %d,\n", v[i], v[i + 1], v[i + 2], v[i + 3],
                v[i + 4], v[i + 5], v[i + 6], v[i + 7]);
  std::printf("};\n\n");
}

} // namespace

int main(int argc, char** argv) {
  unsigned long long seed = 0;
  if (argc > 1) seed = std::strtoull(argv[1], nullptr, 0);
  if (seed) rngState ^= seed * 0xD1B54A32D192ED03ull;
  uint64_t rook[64], bishop[64];
  int rookShift[64], bishopShift[64];
  for (int sq = 0; sq < 64; sq++) rook[sq] = find_magic(sq, RookDir, &rookShift[sq]);
  for (int sq = 0; sq < 64; sq++) bishop[sq] = find_magic(sq, BishopDir, &bishopShift[sq]);

  std::printf("// Magic multipliers and shifts of the slider lookups, generated offline by\n"
              "// tools/magicgen (seed %llu). For every square, no two subsets of the\n"
              "// relevant-occupancy mask with different attack sets share an index.\n"
              "#include \"board/attacks.h\"\n\n",
              seed);
  print_table("RookMagic", rook);
  print_table("BishopMagic", bishop);
  print_shifts("RookShift", rookShift);
  print_shifts("BishopShift", bishopShift);
  return 0;
}
