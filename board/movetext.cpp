// Move text in coordinate notation: e2e4, e7e8q, e1g1 for castling.
#include "board/movetext.h"

#include "board/movegen.h"
#include "board/primitives.h"
#include "board/ungenerated.h"

namespace {

int square_at(const char* text) { return (text[1] - '1') * 8 + (text[0] - 'a'); }

int promotion_kind(char c) {
  switch (c) {
  case 'q':
  case 'Q':
    return QUEEN;
  case 'n':
  case 'N':
    return KNIGHT;
  case 'b':
  case 'B':
    return BISHOP;
  case 'r':
  case 'R':
    return ROOK;
  default:
    return 0;
  }
}

} // namespace

bool valid_move_text(const char* text) {
  for (int i = 0; i < 4; i += 2) {
    if (text[i] < 'a' || text[i] > 'h') return false;
    if (text[i + 1] < '1' || text[i + 1] > '8') return false;
  }
  return true;
}

Move parse_move(const char* text, const Position& pos) {
  const PieceMap& map = pos.map;
  const int side = pos.side;
  if (!valid_move_text(text)) return NO_MOVE;
  int from = square_at(text);
  int to = square_at(text + 2);
  int piece = kind_on(map, from);
  // Chess960 castling is written as the king taking its own rook.
  if (pos.castling.chess960 && piece == KING && kind_on(map, to) == ROOK &&
      (pos.board.bb[side] & square_bit(to)) && text[4] == '\0') {
    return make_move(from, to, from, KING, KING, EMPTY, pos.board.castle & 15);
  }
  int capsq = to;
  // En passant: the victim stands behind the empty landing square. Text that
  // lands on the board's edge behind the mover has no such square on the
  // board and captures nothing.
  if (piece == PAWN && kind_on(map, to) == EMPTY) {
    if (side == WHITE && to - from != 8 && rank_of(from) == 4 && to >= 8) capsq = to - 8;
    if (side == BLACK && from - to != 8 && rank_of(from) == 3 && to < 56) capsq = to + 8;
  }
  int captured = kind_on(map, capsq);
  int newpiece = promotion_kind(text[4]);
  if (newpiece == 0) newpiece = piece;
  return make_move(from, to, capsq, piece, newpiece, captured, pos.board.castle & 15);
}

const char* move_text(Move m, char* out) {
  static const char Files[] = "abcdefgh";
  static const char Ranks[] = "12345678";
  int from = move_from(m);
  int to = move_to(m);
  int n = 0;
  out[n++] = Files[file_of(from)];
  out[n++] = Ranks[rank_of(from)];
  out[n++] = Files[file_of(to)];
  out[n++] = Ranks[rank_of(to)];
  if (move_piece(m) == PAWN && (rank_of(to) == 7 || rank_of(to) == 0)) {
    switch (move_newpiece(m)) {
    case QUEEN:
      out[n++] = 'q';
      break;
    case ROOK:
      out[n++] = 'r';
      break;
    case BISHOP:
      out[n++] = 'b';
      break;
    case KNIGHT:
      out[n++] = 'n';
      break;
    default:
      break;
    }
  }
  out[n] = '\0';
  return out;
}

namespace {

// The move the text names when the generator lists it (a promotion to any
// piece where the queen's is listed), else NO_MOVE.
Move listed_move_from_text(Position& pos, const char* text) {
  const Move given = parse_move(text, pos);
  if (given == NO_MOVE) return NO_MOVE;
  // A promotion letter belongs to a pawn's move alone ("g1f3n" is no move).
  if (promotion_kind(text[4]) != 0 && move_piece(given) != PAWN) return NO_MOVE;
  // The generator lists promotions to a queen only: another promotion counts
  // as legal where the queen's is, and is made as given.
  Move asQueen = given;
  if (move_piece(given) == PAWN && move_newpiece(given) != PAWN) {
    asQueen = make_move(move_from(given), move_to(given), move_capsq(given), PAWN, QUEEN,
                        move_captured(given), pos.board.castle & 15);
  }
  Move list[MAX_MOVES];
  const int n = genmoves(pos, list);
  for (int k = 0; k < n; ++k) {
    if (list[k] == asQueen) return asQueen == given ? list[k] : given;
  }
  return NO_MOVE;
}

// The castling the text names when the rules allow it, else NO_MOVE.
Move castling_by_the_rules_from_text(const Position& pos, const char* text) {
  if (pos.castling.chess960) return NO_MOVE;
  const Move m = parse_move(text, pos);
  const int home = king_home(pos.side);
  if (m == NO_MOVE || move_piece(m) != KING || move_from(m) != home) return NO_MOVE;
  if (text[4] != '\0') return NO_MOVE;
  const int to = move_to(m);
  if (to != home + 2 && to != home - 2) return NO_MOVE;
  const Move c = castling_by_the_rules(pos, to == home + 2);
  return c == NO_MOVE ? NO_MOVE : with_order(c, 0);
}

} // namespace

Move legal_move_from_text(Position& pos, const char* text, TextCastling castling) {
  const Move listed = listed_move_from_text(pos, text);
  if (listed != NO_MOVE || castling == TextCastling::Generated) return listed;
  return castling_by_the_rules_from_text(pos, text);
}
