// The legal moves the move generator leaves out: under-promotions, and
// castling with the rook's path attacked.
#include "board/ungenerated.h"

#include <initializer_list>

#include "board/check.h"
#include "board/movegen.h"
#include "board/primitives.h"
#include "board/values.h"

Move castling_by_the_rules(const Position& pos, bool kingSide) {
  const Board& board = pos.board;
  const PieceMap& map = pos.map;
  const int side = pos.side;
  const int home = king_home(side);
  const uint64_t castle = board.castle & 15;
  if (!(castle & (kingSide ? king_side_right(side) : queen_side_right(side)))) return NO_MOVE;
  if (!(board.bb[side] & board.bb[KING] & square_bit(home)) || kind_on(map, home) != KING)
    return NO_MOVE;
  const int rook = kingSide ? king_side_corner(side) : queen_side_corner(side);
  if (kind_on(map, rook) != ROOK || !(board.bb[side] & square_bit(rook))) return NO_MOVE;
  const int step = kingSide ? 1 : -1;
  for (int sq = home + step; sq != rook; sq += step) {
    if (kind_on(map, sq) != EMPTY) return NO_MOVE;
  }
  // Not out of, through or into check; the rook's path may be attacked.
  if (in_check(board, side)) return NO_MOVE;
  const int other = side ^ 1;
  if (square_attacked(board, other, home + step) || square_attacked(board, other, home + 2 * step))
    return NO_MOVE;
  const int to = home + 2 * step;
  // The generator's order value of castling: the piece-square gain of king
  // and rook.
  const int order = piece_square_value(KING, home, side) + piece_square_value(ROOK, rook, side) -
                    piece_square_value(ROOK, home + step, side) -
                    piece_square_value(KING, to, side);
  return make_move(home, to, to, KING, KING, EMPTY, castle, order);
}

int ungenerated_legal_moves(const Position& pos, const Move* list, int n, Move* out, int room) {
  int count = 0;
  for (int k = 0; k < n; ++k) {
    const Move q = list[k];
    if (move_piece(q) != PAWN || move_newpiece(q) != QUEEN) continue;
    static const int Kinds[3] = {KNIGHT, ROOK, BISHOP};
    for (const int kind : Kinds) {
      if (count < room) {
        out[count++] = make_move(move_from(q), move_to(q), move_capsq(q), PAWN, kind,
                                 move_captured(q), move_castle(q), 0);
      }
    }
  }
  // A Chess960 position's generator castles exactly as the rules allow.
  for (const bool kingSide : {true, false}) {
    if (pos.castling.chess960) break;
    const Move c = castling_by_the_rules(pos, kingSide);
    if (c != NO_MOVE && !move_in_list(list, n, c) && count < room) out[count++] = with_order(c, 0);
  }
  return count;
}
