// The evaluation's own constant tables, indexed by a count: the pawn-count
// terms of knights and rooks and the mobility of the sliders and knights.
#pragma once

extern const int KnightPawnBonus[16];
extern const int RookPawnBonus[16];
extern const int KnightMobility[9];
extern const int BishopMobility[16];
extern const int RookMobility[16];
