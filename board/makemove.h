// Making and unmaking moves in place. With keepKey set, Board.hash is kept
// equal to compute_hash() of the new position; undomove restores it from the
// key the caller saved before domove.
#pragma once

#include "board/board.h"
#include "board/position.h"

// The keepKey argument: whether Board.hash follows the move.
constexpr bool KEEP_KEY = true;
constexpr bool SKIP_KEY = false;

// The pieces of a move, for `side`: the move trials of the generators (no
// key, the side stays) and the routines below.
void domove(Board& board, PieceMap& map, Move m, int side, bool keepKey, Move lastMove);
void undomove(Board& board, PieceMap& map, Move m, int side, bool keepKey, HashKey savedKey);

// What undomove needs besides the move to restore a position: its key and
// its last move. One is taken at each node and serves all its moves.
struct MoveUndo {
  HashKey key;
  Move lastMove;
};

inline MoveUndo undo_point(const Position& pos) { return {pos.board.hash, pos.lastMove}; }

// The same on a Chess960 position (board/chess960.h).
void domove_chess960(Position& pos, Move m, bool keepKey);
void undomove_chess960(Position& pos, Move m, bool keepKey, HashKey savedKey);

// A move of the side to move, the key kept: afterwards the other side is to
// move and `m` is the last move.
inline void domove(Position& pos, Move m) {
  if (pos.castling.chess960)
    domove_chess960(pos, m, KEEP_KEY);
  else
    domove(pos.board, pos.map, m, pos.side, KEEP_KEY, pos.lastMove);
  pos.lastMove = m;
  pos.side ^= 1;
}

// Takes back `m`, the last move made on `pos`, back to `undo` (the undo
// point taken before it).
inline void undomove(Position& pos, Move m, const MoveUndo& undo) {
  pos.side ^= 1;
  if (pos.castling.chess960)
    undomove_chess960(pos, m, KEEP_KEY, undo.key);
  else
    undomove(pos.board, pos.map, m, pos.side, KEEP_KEY, undo.key);
  pos.lastMove = undo.lastMove;
}

// The null move of the search: the other side is to move, nothing else
// changes (no en passant follows it).
void do_null_move(Position& pos);
void undo_null_move(Position& pos, const MoveUndo& undo);
