// Chess960 castling moves: their generation, and making and taking back
// moves on a Chess960 board.
#include <initializer_list>

#include "board/attacks.h"
#include "board/check.h"
#include "board/chess960.h"
#include "board/hash.h"
#include "board/lines.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/values.h"

namespace {

// The squares from a to b on one rank, both included.
inline Bitboard rank_span(int a, int b) { return Lines.between[a][b] | SetMask[a] | SetMask[b]; }

inline void lift(Board& board, PieceMap& map, int side, int kind, int sq) {
  board.bb[side] &= ClearMask[sq];
  board.bb[kind] &= ClearMask[sq];
  map[sq] = EMPTY;
}

// Sets bits without clearing what stood on sq, so the square must already be empty.
inline void put(Board& board, PieceMap& map, int side, int kind, int sq) {
  board.bb[side] |= SetMask[sq];
  board.bb[kind] |= SetMask[sq];
  map[sq] = uint64_t(kind);
}

} // namespace

int append_chess960_castles(const Position& pos, Move* list, int n) {
  const Board& board = pos.board;
  const int side = pos.side;
  const int other = side ^ 1;
  const uint64_t castle = board.castle & 15;
  if (!(castle & castle_rights_of(side))) return n;
  const Bitboard kings = board.bb[side] & board.bb[KING];
  if (popcount(kings) != 1 || in_check(board, side)) return n;
  const int k = bitscan_forward(kings);
  const Bitboard occupied = board.bb[WHITE] | board.bb[BLACK];
  for (const uint64_t right : {king_side_right(side), queen_side_right(side)}) {
    if (!(castle & right) || n >= MAX_MOVES) continue;
    const int r = pos.castling.rook[right_index(right)];
    // A missing rook is -1, so the range is tested before r indexes SetMask or the map.
    if (r < 0 || r > 63 || rank_of(r) != rank_of(k) || r == k) continue;
    if (!(board.bb[side] & board.bb[ROOK] & SetMask[r]) || kind_on(pos.map, r) != ROOK) continue;
    const int kingTo = castling_king_to(k, r), rookTo = castling_rook_to(k, r);
    // King and rook are taken out of the occupancy because they may cross or land on each other's
    // squares. With the king on b1 and the rook on a1, the spans b1-c1 and a1-d1 must hold nothing
    // else.
    const Bitboard others = occupied & ClearMask[k] & ClearMask[r];
    if (others & (rank_span(k, kingTo) | rank_span(r, rookTo))) continue;
    // The king's squares are judged with the rook on its end square: a
    // slider on the rank that the rook hid may see the king once it has gone.
    const Bitboard after = others | SetMask[rookTo];
    // The start square is tested again although in_check has passed: with the king on c1, its rook
    // on b1 and an enemy rook on a1, the king stays put, but the rook's jump to d1 opens the rank
    // to it.
    Bitboard path = rank_span(k, kingTo);
    bool safe = true;
    while (path && safe) safe = !square_attacked_through(board, other, pop_lowest(path), after);
    if (!safe) continue;
    const int order = piece_square_value(KING, k, side) + piece_square_value(ROOK, r, side) -
                      piece_square_value(ROOK, rookTo, side) -
                      piece_square_value(KING, kingTo, side);
    // The king's own square as capsq marks the word as castling, and the castle field carries all
    // four rights for undomove_chess960 to restore.
    list[n++] = make_move(k, r, k, KING, KING, EMPTY, castle, order);
  }
  return n;
}

void domove_chess960(Position& pos, Move m, bool keepKey) {
  Board& board = pos.board;
  const int side = pos.side;
  const uint64_t castleBefore = board.castle & 15;
  if (!is_chess960_castling(m)) {
    // The move itself as on any board; the rights by this board's rooks.
    domove(board, pos.map, m, side, keepKey, pos.lastMove);
    const uint64_t castle = chess960_rights_after(pos.castling, castleBefore, move_piece(m), side,
                                                  move_from(m), move_to(m));
    // Exchanges the rights domove left in the key for those kept here, so it must come before
    // board.castle is replaced. Equal rights cancel out.
    if (keepKey) board.hash ^= castle_keys(board.castle) ^ castle_keys(castle);
    board.castle = castle;
    return;
  }
  const int k = move_from(m), r = move_to(m);
  const int kingTo = castling_king_to(k, r), rookTo = castling_rook_to(k, r);
  // Both pieces are lifted before either is put down, since end squares can be start squares. With
  // the king on f1 and the rook on g1 they swap; placing the king first would let the rook's lift
  // wipe it from the map.
  lift(board, pos.map, side, KING, k);
  lift(board, pos.map, side, ROOK, r);
  put(board, pos.map, side, KING, kingTo);
  put(board, pos.map, side, ROOK, rookTo);
  board.castle = castleBefore & ~castle_rights_of(side);
  if (keepKey) {
    HashKey key = board.hash ^ Random64[RANDOM_TURN];
    // The en-passant part belongs to the previous move, so it leaves the key once castling has
    // answered that move.
    if (move_piece(pos.lastMove) == PAWN && has_en_passant_key(board, side, pos.lastMove))
      key ^= Random64[RANDOM_EN_PASSANT + file_of(move_to(pos.lastMove))];
    // A piece that ends where it started XORs the same key twice, which changes nothing.
    key ^= piece_key(KING, side, k) ^ piece_key(KING, side, kingTo);
    key ^= piece_key(ROOK, side, r) ^ piece_key(ROOK, side, rookTo);
    board.hash = key ^ castle_keys(castleBefore) ^ castle_keys(board.castle);
  }
}

// Expects pos.side to be the side that made the move, as domove_chess960 leaves it.
void undomove_chess960(Position& pos, Move m, bool keepKey, HashKey savedKey) {
  Board& board = pos.board;
  const int side = pos.side;
  if (!is_chess960_castling(m)) {
    undomove(board, pos.map, m, side, keepKey, savedKey);
    return;
  }
  const int k = move_from(m), r = move_to(m);
  lift(board, pos.map, side, KING, castling_king_to(k, r));
  lift(board, pos.map, side, ROOK, castling_rook_to(k, r));
  put(board, pos.map, side, KING, k);
  put(board, pos.map, side, ROOK, r);
  // The rights come from the move word itself, so m must be the word with its castle field filled
  // in; a move that is merely equal by identity may carry other rights.
  board.castle = move_castle(m);
  if (keepKey) board.hash = savedKey;
}
