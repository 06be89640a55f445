// Material and piece-square values, constant: what the evaluation sums and
// what the move generator orders moves by. Scores are hundredths of a pawn.
#pragma once

#include "board/board.h"

extern const int16_t PieceValue[16];
extern const int16_t SquareBonus[64];
extern const int16_t PieceSquare[9][64];

// Table index of a square for the owner of the piece: square ^ 63 for WHITE,
// the square itself for BLACK.
constexpr int table_index(int sq, int side) { return side == WHITE ? (sq ^ 63) : sq; }

// PieceValue + PieceSquare + SquareBonus of every kind up to EMPTY on every
// square, for each owner, read back as 16-bit numbers.
struct PieceSquareTable {
  int16_t v[2][9][64];
};
extern const PieceSquareTable PieceSquareValues;

// Low 16 bits: PieceValue + PieceSquare + SquareBonus of `kind` on `sq` for its
// owner `side` (positive for both colours). Kinds past EMPTY have EMPTY's
// values.
inline int piece_square_value(int kind, int sq, int side) {
  if (unsigned(kind) > unsigned(EMPTY)) kind = EMPTY;
  return PieceSquareValues.v[side == WHITE ? WHITE : BLACK][kind][sq & 63];
}
