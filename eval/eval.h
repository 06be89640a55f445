// Evaluation: the constant material and piece-square tables, and the static
// evaluation built on them. Scores are hundredths of a pawn, 16-bit.
#pragma once

#include "board/board.h"

extern const int16_t PieceValue[16];
extern const int16_t SquareBonus[64];
extern const int16_t PieceSquare[9][64];

extern const int KnightPawnBonus[16];
extern const int RookPawnBonus[16];
extern const int KnightMobility[9];
extern const int BishopMobility[16];
extern const int RookMobility[16];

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

// Static score from WHITE's point of view; a side in check (inCheck set) with no
// legal move scores as mated at absolute ply `ply`.
int evaluate(Board& board, PieceMap& map, int side, int inCheck, int ply);
