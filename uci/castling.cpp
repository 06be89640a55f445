// Castling as the rules of chess allow it. The engine's own move generator
// castles only when the rook's path is safe as well (b1/b8 and the corner
// itself not attacked), which is stricter than the rules; a GUI's castling
// that the rules allow must still be made, or the engine would go on from
// another game than the GUI's.
#include "uci/castling.h"

#include "board/check.h"
#include "board/movetext.h"
#include "board/primitives.h"

Move uci_castling_by_the_rules(const Position& pos, const char* text) {
  const Board& board = pos.board;
  const PieceMap& map = pos.map;
  const int side = pos.side;
  const Move m = parse_move(text, pos);
  const int home = king_home(side);
  if (m == NO_MOVE || move_piece(m) != KING || move_from(m) != home) return NO_MOVE;
  if (!(board.bb[side] & board.bb[KING] & square_bit(home))) return NO_MOVE;
  if (text[4] != '\0') return NO_MOVE;
  const int to = move_to(m);
  const int step = to == home + 2 ? 1 : to == home - 2 ? -1 : 0;
  if (step == 0) return NO_MOVE;
  const uint64_t right = step > 0 ? king_side_right(side) : queen_side_right(side);
  if (!(board.castle & right)) return NO_MOVE;
  const int rook = step > 0 ? king_side_corner(side) : queen_side_corner(side);
  if (kind_on(map, rook) != ROOK || !(board.bb[side] & square_bit(rook))) return NO_MOVE;
  for (int sq = home + step; sq != rook; sq += step) {
    if (kind_on(map, sq) != EMPTY) return NO_MOVE;
  }
  // Not out of, through or into check; the rook's path may be attacked.
  if (in_check(board, side)) return NO_MOVE;
  const int other = side ^ 1;
  if (square_attacked(board, other, home + step) || square_attacked(board, other, home + 2 * step))
    return NO_MOVE;
  return m;
}
