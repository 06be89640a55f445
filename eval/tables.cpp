// Constant evaluation tables indexed by a count: of pawns (knights gain with
// pawns on the board, rooks with fewer) or of squares a piece reaches.
#include "eval/tables.h"

// clang-format off
const int KnightPawnBonus[16] = {-20, -16, -12, -8, -4, 0, 4, 8, 12, 0, 0, 0, 0, 0, 0, 0};
const int RookPawnBonus[16] = {15, 12, 9, 6, 3, 0, -3, -6, -9, 0, 0, 0, 0, 0, 0, 0};
const int KnightMobility[9] = {-6, -4, 0, 2, 4, 5, 6, 7, 8};
const int BishopMobility[16] = {-6, -2, 0, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 7, 8, 0};
const int RookMobility[16] = {-4, -2, 0, 1, 1, 1, 2, 2, 2, 3, 3, 3, 4, 4, 4, 0};
// clang-format on
