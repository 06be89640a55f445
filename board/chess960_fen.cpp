// The castling field of a Chess960 FEN, read and written in both notations.
#include <cstring>

#include "board/attacks.h"
#include "board/chess960.h"
#include "board/hash.h"

namespace {

int back_rank(int side) { return side == WHITE ? 0 : 7; }

// The map stores kinds without colour, so the colour word has to confirm whose rook it is.
bool own_rook_on(const Position& pos, int side, int sq) {
  return kind_on(pos.map, sq) == ROOK && (pos.board.bb[side] & SetMask[sq]) != 0;
}

// The outermost rook of `side` on its first rank on one wing of the king, or
// -1.
int outermost_rook(const Position& pos, int side, int king, bool hSide) {
  const int base = 8 * back_rank(side);
  // Walks from the edge file towards the king and stops short of it, so the first hit is the
  // outermost rook. With the king on f1 and hSide set it looks at h1, then g1; a king on the h
  // file leaves nothing to look at and gives -1.
  for (int f = hSide ? 7 : 0; hSide ? f > file_of(king) : f < file_of(king); f += hSide ? -1 : 1) {
    if (own_rook_on(pos, side, base + f)) return base + f;
  }
  return -1;
}

} // namespace

bool read_chess960_castling(const char* field, Position& pos, const char** why) {
  // Rights and rooks gather in locals, so a failing return leaves pos untouched. An empty field
  // passes like "-", with no rights and every rook -1.
  CastlingRooks rooks{true, {-1, -1, -1, -1}};
  uint64_t castle = 0;
  if (strcmp(field, "-") != 0) {
    for (const char* p = field; *p != '\0'; ++p) {
      const char c = *p;
      const bool white = (c >= 'A' && c <= 'Z');
      const int side = white ? WHITE : BLACK;
      const char lower = white ? char(c - 'A' + 'a') : c;
      if (!(lower == 'k' || lower == 'q' || (lower >= 'a' && lower <= 'h'))) {
        *why = "the castling field holds a character other than K, Q, k, q, a file letter or -";
        return false;
      }
      const Bitboard kings = pos.board.bb[side] & pos.board.bb[KING];
      const int king = kings ? bitscan_forward(kings) : -1;
      if (king < 0 || rank_of(king) != back_rank(side) || kind_on(pos.map, king) != KING) {
        *why = "a castling right's king is not on its first rank";
        return false;
      }
      int rook;
      if (lower == 'k' || lower == 'q') {
        rook = outermost_rook(pos, side, king, lower == 'k');
      } else {
        rook = 8 * back_rank(side) + (lower - 'a');
        if (!own_rook_on(pos, side, rook)) rook = -1;
      }
      if (rook < 0 || rook == king) {
        *why = "a castling right has no rook of its side where it says";
        return false;
      }
      // A file letter names no wing, so the rook's place relative to the king decides: with the
      // king on f1 (5), 'H' (7) is the king-side right and 'B' (1) the queen-side one.
      const uint64_t right = rook > king ? king_side_right(side) : queen_side_right(side);
      if (castle & right) {
        *why = "the castling field names two rooks on one wing";
        return false;
      }
      castle |= right;
      rooks.rook[right_index(right)] = int8_t(rook);
    }
  }
  Board& board = pos.board;
  // XORs the old rights out of the key and the new ones in, so it has to run before board.castle
  // is overwritten.
  board.hash ^= castle_keys(board.castle & 15) ^ castle_keys(castle);
  board.castle = castle;
  pos.castling = rooks;
  return true;
}

void write_chess960_castling(const Position& pos, bool shredder, char* out) {
  int n = 0;
  static const uint64_t Order[4] = {CASTLE_WK, CASTLE_WQ, CASTLE_BK, CASTLE_BQ};
  for (const uint64_t right : Order) {
    if (!(pos.board.castle & right)) continue;
    const int side = right == CASTLE_WK || right == CASTLE_WQ ? WHITE : BLACK;
    const bool hSide = right == CASTLE_WK || right == CASTLE_BK;
    const int rook = pos.castling.rook[right_index(right)];
    const Bitboard kings = pos.board.bb[side] & pos.board.bb[KING];
    // K or Q is written only if reading it back would find this same rook. With rooks on g1 and h1
    // and the right on g1, the outermost is h1, so the file letter G is written instead.
    const bool outermost =
        kings && outermost_rook(pos, side, bitscan_forward(kings), hSide) == rook;
    char c = !shredder && outermost ? (hSide ? 'k' : 'q') : char('a' + file_of(rook));
    if (side == WHITE) c = char(c - 'a' + 'A');
    out[n++] = c;
  }
  if (n == 0) out[n++] = '-';
  out[n] = '\0';
}
