// A game: the position, the game ply and the keys of the positions played,
// with the operations every front end plays a game through.
#pragma once

#include <cstddef>

#include "board/fen.h"
#include "board/position.h"

constexpr int GAME_HISTORY_SIZE = 1024;

struct Game {
  Position pos;
  // Plies since the position was set (by a FEN or the start position).
  int ply;
  // Entry p: key of the position after p plies. Plies past the end are not
  // recorded. The game is the one owner of these keys: a search reads those
  // before its root and keeps the keys of its own line itself.
  HashKey history[GAME_HISTORY_SIZE];
  // Plies since the last capture or pawn move, as the checked FEN gave them
  // and the moves made since (the fifty-move rule draws at 100). The search
  // does not read it; the UCI front end ends the lines it shows there.
  int halfmoves;

  // The empty board, WHITE to move, ply 0, nothing recorded: the game as a
  // front end has it before any position is set.
  void reset();

  // Sets the position from FEN text as the xboard front end reads it, by
  // FenRules::Lenient (a missing side keeps the side to move); ply 0, no
  // last move, the position's key recorded at ply 0.
  void set_fen(const char* fen);

  // Sets the position from FEN text as the UCI front end reads it, by
  // FenRules::Strict (StrictChess960 with chess960): returns false and
  // leaves the game as it was when the text is no playable position, with a
  // short reason in `why`. The half-move clock is the fifty-move count.
  bool set_checked_fen(const char* fen, const char** why, bool chess960 = false);

  // Records `key` at the current ply (when it lies inside the history).
  void record(HashKey key);
  // Records the key of the position as it stands, computed from the board.
  void record_key();

  // Makes m for the side to move: the move becomes the last move, the ply
  // advances (and the fifty-move count, back to 0 after a capture or a pawn
  // move) and the other side is to move. Nothing is recorded.
  void make(Move m);
  // Records the key of the position, then makes m: a move of the game.
  void play(Move m);
};
