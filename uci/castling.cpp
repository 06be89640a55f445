// Castling as the rules of chess allow it. The engine's own move generator
// castles only when the rook's path is safe as well (b1/b8 and the corner
// itself not attacked), which is stricter than the rules; a GUI's castling
// that the rules allow must still be made, or the engine would go on from
// another game than the GUI's.
#include "board/check.h"
#include "board/movetext.h"
#include "uci/uci.h"

namespace {

Bitboard bit(int sq) { return Bitboard(1) << sq; }

} // namespace

Move uci_castling_by_the_rules(const Board& board, const PieceMap& map, int side,
                               const char* text) {
  const Move m = parse_move(text, board, map, side);
  const int home = side == WHITE ? 4 : 60;
  if (m == NO_MOVE || move_piece(m) != KING || move_from(m) != home) return NO_MOVE;
  if (!(board.bb[side] & board.bb[KING] & bit(home))) return NO_MOVE;
  if (text[4] != '\0') return NO_MOVE;
  const int to = move_to(m);
  const int step = to == home + 2 ? 1 : to == home - 2 ? -1 : 0;
  if (step == 0) return NO_MOVE;
  const uint64_t right =
      side == WHITE ? (step > 0 ? CASTLE_WK : CASTLE_WQ) : (step > 0 ? CASTLE_BK : CASTLE_BQ);
  if (!(board.castle & right)) return NO_MOVE;
  const int rook = step > 0 ? home + 3 : home - 4;
  if (map[rook] != uint64_t(ROOK) || !(board.bb[side] & bit(rook))) return NO_MOVE;
  for (int sq = home + step; sq != rook; sq += step) {
    if (map[sq] != uint64_t(EMPTY)) return NO_MOVE;
  }
  // Not out of, through or into check; the rook's path may be attacked.
  if (in_check(board, side)) return NO_MOVE;
  const int other = side ^ 1;
  if (square_attacked(board, other, home + step) || square_attacked(board, other, home + 2 * step))
    return NO_MOVE;
  return m;
}
