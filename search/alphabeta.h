// The search below the root: alpha-beta with the quiescence search at its
// horizon.
//
// The routines' `ply` is the absolute game ply of the node (plies since the
// position was set, not the distance from the root): it indexes the worker's
// key history for repetition detection, and mate scores count from it (mated
// at ply p is p - MATE_SCORE for the side to move).
#pragma once

#include <cstdint>

#include "board/board.h"
#include "search/worker.h"

// The countStats argument: whether nodes and moves of the subtree are counted
// in the statistics (internal iterative deepening searches uncounted).
constexpr int COUNT_STATS = 1;
constexpr int UNCOUNTED = 0;
// The allowNull argument: whether the node may try a null move.
constexpr int NULL_MOVE_ALLOWED = 1;
constexpr int NO_NULL_MOVE = 0;

// Score of the worker's position with `side` to move, searched `depth` plies
// deep within the window (alpha, beta).
int16_t alphabeta(Worker& w, int side, int depth, int ply, Move lastMove, int16_t alpha,
                  int16_t beta, int countStats, int allowNull);

// Captures only, until the position is quiet (stand pat on the evaluation).
int16_t qsearch(Worker& w, int side, int depth, int ply, Move lastMove, int16_t alpha, int16_t beta,
                int countStats);

// 1 when a move taken from the table fits the board: the mover's piece on
// from, the captured enemy piece on capsq (an empty landing square for en
// passant), an empty destination otherwise, and for castling the side's rook
// on its corner with empty squares between. Guards against key collisions.
int tt_move_fits(const Board& board, const PieceMap& map, int side, Move m);
