// The search below the root: alpha-beta with the quiescence search at its
// horizon. Both search the worker's position (its side to move and last
// move included), which they leave as they found it.
//
// The routines' `ply` is the absolute game ply of the node (plies since the
// position was set, not the distance from the root): it indexes the key
// history for repetition detection, and mate scores count from it (mated at
// ply p is p - MATE_SCORE for the side to move).
#pragma once

#include <cstdint>

#include "board/position.h"
#include "search/worker.h"

// What a node passes on to its subtree besides the window and the depth.
struct NodeFlags {
  // Nodes and moves of the subtree are counted in the statistics (internal
  // iterative deepening searches uncounted).
  bool counted;
  // The node may try a null move (not in the verification of one).
  bool nullMoveAllowed;
};

// The flags of the root's children: counted, null move allowed.
constexpr NodeFlags ROOT_CHILD_FLAGS = {true, true};

// Score of the worker's position, searched `depth` plies deep within the
// window (alpha, beta), from the side to move's point of view.
int16_t alphabeta(Worker& w, int depth, int ply, int16_t alpha, int16_t beta, NodeFlags flags);

// Captures only, until the position is quiet (stand pat on the evaluation).
int16_t qsearch(Worker& w, int ply, int16_t alpha, int16_t beta, bool counted);

// Whether a move taken from the table fits the position: the mover's piece
// on from, the captured enemy piece on capsq (an empty landing square for en
// passant), an empty destination otherwise, and for castling the side's rook
// on its corner with empty squares between (a Chess960 castling: one the
// position allows). Guards against key collisions.
bool tt_move_fits(const Position& pos, Move m);
