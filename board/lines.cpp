// Square-pair geometry, built by walking the eight directions from every
// square; constant-initialised, so it needs no start-up call.
#include "board/lines.h"

namespace {

constexpr int DirFile[8] = {0, 0, 1, -1, 1, -1, 1, -1};
constexpr int DirRank[8] = {1, -1, 0, 0, 1, 1, -1, -1};

constexpr bool on_board(int f, int r) { return f >= 0 && f <= 7 && r >= 0 && r <= 7; }

constexpr LineTables build_lines() {
  LineTables t{};
  for (int a = 0; a < 64; a++) {
    for (int d = 0; d < 8; d++) {
      // The full line: both directions of this axis, a itself included.
      Bitboard full = Bitboard(1) << a;
      for (int sign = -1; sign <= 1; sign += 2) {
        int f = file_of(a) + sign * DirFile[d], r = rank_of(a) + sign * DirRank[d];
        while (on_board(f, r)) {
          full |= Bitboard(1) << (8 * r + f);
          f += sign * DirFile[d];
          r += sign * DirRank[d];
        }
      }
      Bitboard passed = 0;
      int f = file_of(a) + DirFile[d], r = rank_of(a) + DirRank[d];
      while (on_board(f, r)) {
        const int b = 8 * r + f;
        t.between[a][b] = passed;
        t.line[a][b] = full;
        if (d < 4)
          t.rookRays[a] |= Bitboard(1) << b;
        else
          t.bishopRays[a] |= Bitboard(1) << b;
        passed |= Bitboard(1) << b;
        f += DirFile[d];
        r += DirRank[d];
      }
    }
  }
  return t;
}

} // namespace

constinit const LineTables Lines = build_lines();
