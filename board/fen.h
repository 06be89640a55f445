// Positions from FEN text.
#pragma once

#include "board/position.h"

// A FEN's half-move clock is read up to this (far past the fifty-move rule).
constexpr int MAX_HALFMOVE_CLOCK = 9999;

// How strictly a FEN is read.
enum class FenRules {
  // What cannot be read is ignored: the placement may be partial, a missing
  // or unknown side letter keeps the side to move, missing castling or
  // en-passant fields count as "-", only K, Q, k and q of the castling field
  // count (whatever stands on the board). The en-passant square only adds
  // its part to the key, when a pawn of the side to move stands beside the
  // square where a double step over it ends; the position has no last move.
  Lenient,
  // A position the engine can play from, or none: eight ranks of eight
  // files, one king a side, no pawn on the first or last rank, the side not
  // to move not in check, no more pieces than a game can give, known
  // letters, the side "w" or "b". Castling rights without their king and
  // rook at home are dropped, an en-passant square that no pawn just passed
  // is dropped (one that a pawn did pass makes that double step the last
  // move), the half-move clock is read when it is digits alone (else 0; at
  // most MAX_HALFMOVE_CLOCK).
  Strict,
  // Strict, with the castling field read as a Chess960 one in either
  // notation (board/chess960.h): a right the placement does not allow is
  // refused rather than dropped.
  StrictChess960,
};

// Reads a FEN (placement, side, castling, en passant, half-move clock; the
// move number is not read) into the position and computes its key. Returns
// nullptr when read, or a short reason why the text is no position under
// the rules (never under Lenient); a refused text leaves the position as it
// was. `halfmoves`, when given, gets the half-move clock (0 under Lenient).
const char* read_fen(const char* fen, Position& pos, FenRules rules, int* halfmoves = nullptr);

// The lenient reading, as the xboard front end's "setboard" has it.
inline void read_fen(const char* fen, Position& pos) { read_fen(fen, pos, FenRules::Lenient); }
