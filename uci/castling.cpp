// Castling as the rules of chess allow it, named by a GUI's move text. The
// engine's own move generator castles only when the rook's path is safe as
// well (b1/b8 and the corner itself not attacked), which is stricter than the
// rules; a GUI's castling that the rules allow must still be made, or the
// engine would go on from another game than the GUI's.
#include "uci/castling.h"

#include "board/movetext.h"
#include "board/primitives.h"
#include "board/ungenerated.h"

Move uci_castling_by_the_rules(const Position& pos, const char* text) {
  const int side = pos.side;
  // The generator of a Chess960 position castles as the rules allow.
  if (pos.castling.chess960) return NO_MOVE;
  const Move m = parse_move(text, pos);
  const int home = king_home(side);
  if (m == NO_MOVE || move_piece(m) != KING || move_from(m) != home) return NO_MOVE;
  if (text[4] != '\0') return NO_MOVE;
  const int to = move_to(m);
  if (to != home + 2 && to != home - 2) return NO_MOVE;
  const Move c = castling_by_the_rules(pos, to == home + 2);
  return c == NO_MOVE ? NO_MOVE : with_order(c, 0);
}
