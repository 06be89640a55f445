// Chess960 castling: the king "takes" its own rook. Both end on the g and f
// files (the rook on the h side of the king) or the c and d files (the a
// side), whatever files they started on.
#pragma once

#include <cstdint>

#include "board/position.h"
#include "board/primitives.h"

// The castling move word: from the king's square to its rook's square, the
// capture square the king's own square, piece and newpiece KING, nothing
// captured. Every other king move has its capture square on `to`, so the
// word cannot be taken for a king step.
inline bool is_chess960_castling(Move m) {
  return move_piece(m) == KING && move_capsq(m) != move_to(m);
}

// Whether the rook of a castling stands on the h side of its king.
inline bool castles_h_side(int kingFrom, int rookFrom) { return rookFrom > kingFrom; }
inline int castling_king_to(int kingFrom, int rookFrom) {
  return 8 * rank_of(kingFrom) + (castles_h_side(kingFrom, rookFrom) ? 6 : 2);
}
inline int castling_rook_to(int kingFrom, int rookFrom) {
  return 8 * rank_of(kingFrom) + (castles_h_side(kingFrom, rookFrom) ? 5 : 3);
}

// Bit number (0..3) of a castle right's bit.
inline int right_index(uint64_t right) {
  return right == CASTLE_WK ? 0 : right == CASTLE_WQ ? 1 : right == CASTLE_BK ? 2 : 3;
}

// Rights that survive a move from `from` to `to` of `piece` by `side`: the
// king's move gives up both of its side's rights, and a right goes when a
// piece leaves or lands on its rook's square (the rook moved or captured).
inline uint64_t chess960_rights_after(const CastlingRooks& c, uint64_t castle, int piece, int side,
                                      int from, int to) {
  if (piece == KING) castle &= ~castle_rights_of(side);
  for (int i = 0; i < 4; ++i) {
    if (c.rook[i] == from || c.rook[i] == to) castle &= ~(uint64_t(1) << i);
  }
  return castle & 15;
}

// The legal castlings of the side to move, h side first, appended to the
// list at n (MAX_MOVES long); returns the new length. Castling wants the
// right, its rook where the right says, every square between the king's and
// the rook's start and end squares empty but for those two pieces, the king
// not in check and no square it passes, its end square included, attacked
// once the rook has left its square for its own.
int append_chess960_castles(const Position& pos, Move* list, int n);

// Makes and takes back a move of the side to move on the board and map of a
// Chess960 position (the side and the last move stay), the key kept when
// keepKey; castling moves both pieces, every move updates the rights by
// chess960_rights_after.
void domove_chess960(Position& pos, Move m, bool keepKey);
void undomove_chess960(Position& pos, Move m, bool keepKey, HashKey savedKey);

// The castling field of a FEN for a Chess960 position. Reads Shredder-FEN
// (the rook's file: "HAha") and X-FEN ("KQkq" for the outermost rook on that
// side of the king, a file letter where another rook stands between it and
// the king) or "-". Each right needs the side's king on its first rank and a
// rook of its side on that rank on the named side of the king, at most one
// right a side and wing, and the two rights of a side one king. On success
// the rights, their rooks and chess960 are set on the position and its key
// recomputed; otherwise the position is unchanged and `why` says what is
// wrong.
bool read_chess960_castling(const char* field, Position& pos, const char** why);

// Writes the castling field of a Chess960 position ("-" with no rights):
// Shredder-FEN file letters, or X-FEN's K/Q/k/q where the rook is the
// outermost on its side. `out` holds at least 5 characters.
void write_chess960_castling(const Position& pos, bool shredder, char* out);
