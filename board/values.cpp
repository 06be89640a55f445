// Material and piece-square values: what a piece is worth on a square. The
// evaluation sums them; the move generator orders moves by them (a capture
// by the values of the kinds involved, a quiet move by its piece-square gain).
// Piece-square rows are indexed by the owner's table index: row 0 is the far
// rank, row 7 the own back rank.
#include "board/values.h"

// clang-format off
constexpr int16_t PieceValue[16] = {0, 0, 100, 400, 400, 600, 1200, 20000, 0, 0, 0, 0, 0, 0, 0, 0};

constexpr int16_t SquareBonus[64] = {
       0,    0,    5,    5,    5,    5,    0,    0,
       5,    0,    5,    5,    5,    5,    0,    5,
       0,    0,   10,    5,    5,   10,    0,    0,
       0,    5,    5,   10,   10,    5,    5,    0,
       0,    5,    5,   10,   10,    5,    5,    0,
       0,    0,   10,    5,    5,   10,    0,    0,
       0,    0,    5,    5,    5,    5,    0,    0,
       0,    0,    5,    5,    5,    5,    0,    0,
};

constexpr int16_t PieceSquare[9][64] = {
    {}, // (0): all zero
    {}, // (1): all zero
    // PAWN
    {
           0,    0,    0,    0,    0,    0,    0,    0,
          50,   50,   50,   50,   50,   50,   50,   50,
          30,   30,   30,   30,   30,   30,   30,   30,
           5,    5,    5,   10,   10,    5,    5,    5,
           3,    3,    3,    8,    8,    3,    3,    3,
           2,    2,    2,    2,    2,    2,    2,    2,
           0,    0,    0,   -5,   -5,    0,    0,    0,
           0,    0,    0,    0,    0,    0,    0,    0,
    },
    // KNIGHT
    {
         -50,  -40,  -30,  -30,  -30,  -30,  -40,  -50,
         -40,  -20,    0,    0,    0,    0,  -20,  -40,
         -30,    0,   10,   15,   15,   10,    0,  -30,
         -30,    5,   15,   20,   20,   15,    5,  -30,
         -30,    0,   15,   20,   20,   15,    0,  -30,
         -30,    5,   10,   15,   15,   10,    5,  -30,
         -40,  -20,    0,    5,    5,    0,  -20,  -40,
         -50,  -40,  -30,  -30,  -30,  -30,  -40,  -50,
    },
    // BISHOP
    {
         -20,  -10,  -10,  -10,  -10,  -10,  -10,  -20,
         -10,    0,    0,    0,    0,    0,    0,  -10,
         -10,    0,    5,   10,   10,    5,    0,  -10,
         -10,    5,    5,   10,   10,    5,    5,  -10,
         -10,    0,   10,   10,   10,   10,    0,  -10,
         -10,   10,   10,   10,   10,   10,   10,  -10,
         -10,    5,    0,    0,    0,    0,    5,  -10,
         -20,  -10,  -10,  -10,  -10,  -10,  -10,  -20,
    },
    // ROOK
    {
           0,    0,    0,    0,    0,    0,    0,    0,
           5,   10,   10,   10,   10,   10,   10,    5,
          -5,    0,    0,    0,    0,    0,    0,   -5,
          -5,    0,    0,    0,    0,    0,    0,   -5,
          -5,    0,    0,    0,    0,    0,    0,   -5,
          -5,    0,    0,    0,    0,    0,    0,   -5,
          -5,    0,    0,    0,    0,    0,    0,   -5,
           0,    0,    0,    5,    5,    0,    0,    0,
    },
    // QUEEN
    {
         -20,  -10,  -10,   -5,   -5,  -10,  -10,  -20,
         -10,    0,    0,    0,    0,    0,    0,  -10,
         -10,    0,    5,    5,    5,    5,    0,  -10,
          -5,    0,    5,    5,    5,    5,    0,   -5,
           0,    0,    5,    5,    5,    5,    0,   -5,
         -10,    5,    5,    5,    5,    5,    0,  -10,
         -10,    0,    5,    0,    0,    0,    0,  -10,
         -20,  -10,  -10,   -5,   -5,  -10,  -10,  -20,
    },
    {}, // KING: all zero
    {}, // EMPTY: all zero
};

// clang-format on

namespace {

constexpr PieceSquareTable build_piece_square_values() {
  PieceSquareTable t{};
  for (int side = WHITE; side <= BLACK; side++)
    for (int kind = 0; kind <= EMPTY; kind++)
      for (int sq = 0; sq < 64; sq++) {
        const int i = table_index(sq, side);
        // 16-bit arithmetic: the sum is read back as a signed 16-bit number.
        t.v[side][kind][sq] =
            int16_t(uint16_t(PieceValue[kind] + PieceSquare[kind][i] + SquareBonus[i]));
      }
  return t;
}

} // namespace

constinit const PieceSquareTable PieceSquareValues = build_piece_square_values();
