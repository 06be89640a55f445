// Polyglot position keys computed from scratch.
#include "board/hash.h"

#include "board/attacks.h"
#include "board/primitives.h"

bool has_en_passant_key(const Board& board, int side, Move lm) {
  if (move_piece(lm) != PAWN) return false;
  int from = move_from(lm), to = move_to(lm);
  // The opponent of `side` made lm: white pushes up the board, black down.
  if (side == BLACK ? to - from != 16 : from - to != 16) return false;
  Bitboard pawns = board.bb[side] & board.bb[PAWN];
  return (pawns & squares_beside(to)) != 0;
}

HashKey compute_hash(const Board& board, int side, Move lm) {
  HashKey key = 0;
  for (int c = WHITE; c <= BLACK; c++)
    for (int k = PAWN; k <= KING; k++) {
      Bitboard b = board.bb[k] & board.bb[c];
      while (b) key ^= piece_key(k, c, pop_lowest(b));
    }
  for (int i = 0; i < 4; i++)
    if (board.castle >> i & 1) key ^= Random64[RANDOM_CASTLE + i];
  if (has_en_passant_key(board, side, lm))
    key ^= Random64[RANDOM_EN_PASSANT + file_of(move_to(lm))];
  if (side == WHITE) key ^= Random64[RANDOM_TURN];
  return key;
}
