// Board representation shared by every part of the engine: squares, sides,
// piece kinds, the twelve-word Board, the PieceMap and the packed Move word.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;
using HashKey = uint64_t;
using Move = uint64_t;

// Squares: a1 = 0, b1 = 1, ..., h8 = 63 (square = 8 * rank + file).
using Square = int;

// Sides.
constexpr int WHITE = 0;
constexpr int BLACK = 1;

// Piece kinds. A kind indexes its own word of the Board (words 2..7);
// EMPTY (8) indexes a word that is always zero.
constexpr int PAWN = 2;
constexpr int KNIGHT = 3;
constexpr int BISHOP = 4;
constexpr int ROOK = 5;
constexpr int QUEEN = 6;
constexpr int KING = 7;
constexpr int EMPTY = 8;

// Castle-right bits of Board.castle.
constexpr uint64_t CASTLE_WK = 1;
constexpr uint64_t CASTLE_WQ = 2;
constexpr uint64_t CASTLE_BK = 4;
constexpr uint64_t CASTLE_BQ = 8;

// The position record: twelve 64-bit words.
//   bb[WHITE], bb[BLACK]   colour words (all pieces of one side)
//   bb[PAWN] .. bb[KING]   kind words (pieces of one kind, both sides)
//   bb[EMPTY]              always 0, so kind words can be indexed by any kind
//   castle                 castle rights, bits 0-3
//   hash                   Polyglot key of the position
//   score                  a score slot nobody keeps up to date
// Neither the side to move nor the en-passant square lives here: the side is
// passed beside the board, and en passant is derived from the last move.
struct Board {
  Bitboard bb[9];
  uint64_t castle;
  HashKey hash;
  int64_t score;
};
static_assert(sizeof(Board) == 12 * 8, "Board is twelve 64-bit words");

// Kind of the piece on every square (EMPTY where there is none); no colour.
using PieceMap = uint64_t[64];

// ---------------------------------------------------------------------------
// Move word
//   bits  0-5   from
//   bits  6-11  to
//   bits 12-17  capsq     square of the captured piece (to, except en passant)
//   bits 18-21  piece     kind of the mover
//   bits 22-25  newpiece  kind standing on `to` afterwards (promotion kind)
//   bits 26-29  captured  kind removed from capsq, or EMPTY
//   bits 30-33  castle    Board.castle before the move (restored by undomove)
//   bits 34-63  order     signed 16-bit ordering score, sign-extended
// Bits 0-29 are the identity of a move; castle and order are context.
constexpr Move NO_MOVE = 0;
constexpr Move MOVE_ID_MASK = (Move(1) << 30) - 1;
constexpr Move MOVE_LOW34_MASK = (Move(1) << 34) - 1;

constexpr int move_from(Move m) { return int(m & 63); }
constexpr int move_to(Move m) { return int((m >> 6) & 63); }
constexpr int move_capsq(Move m) { return int((m >> 12) & 63); }
constexpr int move_piece(Move m) { return int((m >> 18) & 15); }
constexpr int move_newpiece(Move m) { return int((m >> 22) & 15); }
constexpr int move_captured(Move m) { return int((m >> 26) & 15); }
constexpr uint64_t move_castle(Move m) { return (m >> 30) & 15; }
constexpr int16_t move_order(Move m) { return int16_t(uint16_t((m >> 34) & 0xFFFF)); }
constexpr Move move_id(Move m) { return m & MOVE_ID_MASK; }

// Replaces the ordering score, keeping the low 34 bits.
constexpr Move with_order(Move m, int order) {
  return (m & MOVE_LOW34_MASK) | (uint64_t(int64_t(int16_t(order))) << 34);
}

// Replaces the castle field (bits 30-33), keeping everything else.
constexpr Move with_castle(Move m, uint64_t castle) {
  return (m & ~(Move(15) << 30)) | ((castle & 15) << 30);
}

constexpr Move make_move(int from, int to, int capsq, int piece, int newpiece, int captured,
                         uint64_t castle = 0, int order = 0) {
  return with_order(Move(from) | Move(to) << 6 | Move(capsq) << 12 | Move(piece) << 18 |
                        Move(newpiece) << 22 | Move(captured) << 26 | (castle & 15) << 30,
                    order);
}

constexpr int file_of(int sq) { return sq & 7; }
constexpr int rank_of(int sq) { return sq >> 3; }
