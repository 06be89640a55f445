// Quiet-move generation for the search: the non-capturing legal moves, built,
// filtered and ordered exactly as the full generator builds them, so that a
// node can try its captures before paying for the quiet moves.
#include "board/attacks.h"
#include "board/check.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "eval/eval.h"
#include "search/search.h"

namespace {

inline int16_t quiet_order(int piece, int from, int newpiece, int to, int side) {
  return int16_t(piece_square_value(newpiece, to, side) - piece_square_value(piece, from, side));
}

// Appends the move if it does not leave the mover's king attacked.
inline void add_if_legal(Board& board, PieceMap& map, Move* list, int& n, Move m, int side) {
  domove(board, map, m, side, 0, NO_MOVE);
  if (!in_check(board, side) && n < MAX_MOVES) list[n++] = m;
  undomove(board, map, m, side, 0, 0);
}

inline int16_t castle_order(int king, int kingTo, int rook, int rookTo, int side) {
  return int16_t(piece_square_value(KING, king, side) + piece_square_value(ROOK, rook, side) -
                 piece_square_value(ROOK, rookTo, side) - piece_square_value(KING, kingTo, side));
}

} // namespace

int genquiets(Board& board, PieceMap& map, Move* list, int side) {
  const Bitboard occupied = board.bb[WHITE] | board.bb[BLACK];
  const Bitboard empty = ~occupied;
  const uint64_t castle = board.castle;
  int n = 0;

  for (int kind = PAWN; kind <= KING; ++kind) {
    Bitboard pieces = board.bb[side] & board.bb[kind];
    while (pieces) {
      const int from = pop_lowest(pieces);
      Bitboard dests;
      switch (kind) {
      case PAWN: {
        // PawnPush holds the square ahead (nothing from the last rank, so a
        // pawn set up there has no step and no square off the board is read).
        const Bitboard single = PawnPush[side][from] & empty;
        dests = single;
        const int onSecond = side == WHITE ? (from >= 8 && from <= 15) : (from >= 48 && from <= 55);
        if (onSecond && single) dests |= SetMask[side == WHITE ? from + 16 : from - 16] & empty;
        break;
      }
      case KNIGHT:
        dests = KnightAttack[from] & empty;
        break;
      case BISHOP:
        dests = bishop_attacks(from, occupied) & empty;
        break;
      case ROOK:
        dests = rook_attacks(from, occupied) & empty;
        break;
      case QUEEN:
        dests = queen_attacks(from, occupied) & empty;
        break;
      default:
        dests = KingAttack[from] & empty;
        break;
      }
      while (dests) {
        const int to = pop_lowest(dests);
        int newpiece = kind;
        if (kind == PAWN && (side == WHITE ? to >= 56 : to <= 7)) newpiece = QUEEN;
        const Move m = make_move(from, to, to, kind, newpiece, EMPTY, castle,
                                 quiet_order(kind, from, newpiece, to, side));
        add_if_legal(board, map, list, n, m, side);
      }
    }
  }

  // Castling, king side first, appended without the make-and-test: every square
  // the king or rook passes, and the rook's own square, must be unattacked.
  const int k = bitscan_forward(board.bb[side] & board.bb[KING]);
  const int home = side == WHITE ? 4 : 60;
  const uint64_t kingSide = side == WHITE ? CASTLE_WK : CASTLE_BK;
  const uint64_t queenSide = side == WHITE ? CASTLE_WQ : CASTLE_BQ;
  const int enemy = side ^ 1;
  // (A list already full, possible only in a set-up position no game can
  // reach, takes no more moves.)
  if (k == home && (castle & (kingSide | queenSide)) && n < MAX_MOVES) {
    const int checked = in_check(board, side);
    if ((castle & kingSide) && map[k + 1] == EMPTY && map[k + 2] == EMPTY && map[k + 3] == ROOK &&
        !checked && !square_attacked(board, enemy, k + 1) &&
        !square_attacked(board, enemy, k + 2) && !square_attacked(board, enemy, k + 3)) {
      list[n++] = make_move(k, k + 2, k + 2, KING, KING, EMPTY, castle,
                            castle_order(k, k + 2, k + 3, k + 1, side));
    }
    if (n < MAX_MOVES && (castle & queenSide) && map[k - 1] == EMPTY && map[k - 2] == EMPTY &&
        map[k - 3] == EMPTY && map[k - 4] == ROOK && !checked &&
        !square_attacked(board, enemy, k - 1) && !square_attacked(board, enemy, k - 2) &&
        !square_attacked(board, enemy, k - 3) && !square_attacked(board, enemy, k - 4)) {
      list[n++] = make_move(k, k - 2, k - 2, KING, KING, EMPTY, castle,
                            castle_order(k, k - 2, k - 4, k - 1, side));
    }
  }

  sort_moves(list, n);
  return n;
}
