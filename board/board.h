// Board representation shared by every part of the engine: squares, sides,
// piece kinds, the eleven-word Board, the PieceMap and the packed Move word.
#pragma once

#include <cstdint>

using Bitboard = uint64_t;
using HashKey = uint64_t;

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

// The position record: eleven 64-bit words.
//   bb[WHITE], bb[BLACK]   colour words (all pieces of one side)
//   bb[PAWN] .. bb[KING]   kind words (pieces of one kind, both sides)
//   bb[EMPTY]              always 0, so kind words can be indexed by any kind
//   castle                 castle rights, bits 0-3
//   hash                   Polyglot key of the position
// Neither the side to move nor the en-passant square lives here: a Position
// (board/position.h) holds them beside the board.
struct Board {
  Bitboard bb[9];
  uint64_t castle;
  HashKey hash;
};
static_assert(sizeof(Board) == 11 * 8, "Board is eleven 64-bit words");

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
constexpr uint64_t MOVE_ID_MASK = (uint64_t(1) << 30) - 1;
constexpr uint64_t MOVE_LOW34_MASK = (uint64_t(1) << 34) - 1;

// A move as one packed word. Two moves are equal when their identities are:
// a move from the table, the book or a front end equals the generated move
// whatever castle field and ordering score either carries, and no comparison
// of moves can look at the order by mistake (compare_moves orders them).
// The word has no initialiser, so a list of moves costs nothing to declare.
struct Move {
  uint64_t bits;

  friend constexpr bool operator==(Move a, Move b) {
    return ((a.bits ^ b.bits) & MOVE_ID_MASK) == 0;
  }
};

// No move: a search that finds none returns it, and it is the last move of a
// position just set up. Any word whose identity is 0 counts as NO_MOVE.
constexpr Move NO_MOVE{0};

constexpr int move_from(Move m) { return int(m.bits & 63); }
constexpr int move_to(Move m) { return int((m.bits >> 6) & 63); }
constexpr int move_capsq(Move m) { return int((m.bits >> 12) & 63); }
constexpr int move_piece(Move m) { return int((m.bits >> 18) & 15); }
constexpr int move_newpiece(Move m) { return int((m.bits >> 22) & 15); }
constexpr int move_captured(Move m) { return int((m.bits >> 26) & 15); }
constexpr uint64_t move_castle(Move m) { return (m.bits >> 30) & 15; }
constexpr int16_t move_order(Move m) { return int16_t(uint16_t((m.bits >> 34) & 0xFFFF)); }
// The move without its context: castle field and order 0.
constexpr Move move_id(Move m) { return Move{m.bits & MOVE_ID_MASK}; }

// Replaces the ordering score, keeping the low 34 bits.
constexpr Move with_order(Move m, int order) {
  return Move{(m.bits & MOVE_LOW34_MASK) | (uint64_t(int64_t(int16_t(order))) << 34)};
}

// Replaces the castle field (bits 30-33), keeping everything else.
constexpr Move with_castle(Move m, uint64_t castle) {
  return Move{(m.bits & ~(uint64_t(15) << 30)) | ((castle & 15) << 30)};
}

constexpr Move make_move(int from, int to, int capsq, int piece, int newpiece, int captured,
                         uint64_t castle = 0, int order = 0) {
  return with_order(Move{uint64_t(from) | uint64_t(to) << 6 | uint64_t(capsq) << 12 |
                         uint64_t(piece) << 18 | uint64_t(newpiece) << 22 |
                         uint64_t(captured) << 26 | (castle & 15) << 30},
                    order);
}

constexpr int file_of(int sq) { return sq & 7; }
constexpr int rank_of(int sq) { return sq >> 3; }
