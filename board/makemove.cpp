// Making and unmaking moves in place, in constant time. The key is only
// touched when the caller asks for it (keepKey); legality trials skip it.
#include "board/makemove.h"

#include "board/attacks.h"
#include "board/hash.h"
#include "board/primitives.h"

namespace {

// Rook squares of a two-file king move (castling). A king move of two files
// is always taken as castling; on a king step so close to the edge that the
// corner square would lie off the board there is no rook to move.
inline int castling_rook(int from, int to, int& rookFrom, int& rookTo) {
  if (to - from == 2) {
    rookFrom = from + KING_SIDE_ROOK_OFFSET;
    rookTo = to - 1;
  } else if (from - to == 2) {
    rookFrom = from - QUEEN_SIDE_ROOK_OFFSET;
    rookTo = to + 1;
  } else {
    return 0;
  }
  return rookFrom >= 0 && rookFrom < 64;
}

// Piece key of a kind that may be out of range in a corrupt move (a move
// from text naming an empty square has piece EMPTY): such kinds have no key.
inline HashKey kind_key(int kind, int side, int sq) {
  return kind >= PAWN && kind <= KING ? piece_key(kind, side, sq) : 0;
}

inline void move_rook(Board& board, PieceMap& map, int side, int origin, int dest) {
  board.bb[side] = (board.bb[side] & ClearMask[origin]) | SetMask[dest];
  board.bb[ROOK] = (board.bb[ROOK] & ClearMask[origin]) | SetMask[dest];
  map[origin] = EMPTY;
  map[dest] = ROOK;
}

} // namespace

void domove(Board& board, PieceMap& map, Move m, int side, bool keepKey, Move lastMove) {
  const int from = move_from(m), to = move_to(m), capsq = move_capsq(m);
  const int piece = kind_or_empty(move_piece(m)), newpiece = kind_or_empty(move_newpiece(m));
  const int captured = kind_or_empty(move_captured(m));
  const int other = side ^ 1;

  const uint64_t castleBefore = board.castle;
  if (keepKey) {
    // The side to move changes, whichever it is; the old en-passant key (read
    // off the board before the move) goes.
    HashKey key = board.hash ^ Random64[RANDOM_TURN];
    if (move_piece(lastMove) == PAWN && has_en_passant_key(board, side, lastMove))
      key ^= Random64[RANDOM_EN_PASSANT + file_of(move_to(lastMove))];
    board.hash = key;
  }

  int rookFrom, rookTo;
  if (piece == KING && castling_rook(from, to, rookFrom, rookTo)) {
    move_rook(board, map, side, rookFrom, rookTo);
    if (keepKey) board.hash ^= piece_key(ROOK, side, rookFrom) ^ piece_key(ROOK, side, rookTo);
  }

  if (captured != EMPTY) {
    board.bb[other] &= ClearMask[capsq];
    board.bb[captured] &= ClearMask[capsq];
    map[capsq] = EMPTY;
  }
  board.bb[side] |= SetMask[to];
  board.bb[newpiece] |= SetMask[to];
  map[to] = uint64_t(newpiece);
  board.bb[side] &= ClearMask[from];
  board.bb[piece] &= ClearMask[from];
  map[from] = EMPTY;

  board.castle = rights_after(board.castle, piece, side, from);

  if (keepKey) {
    HashKey key = board.hash ^ kind_key(piece, side, from) ^ kind_key(newpiece, side, to);
    if (captured != EMPTY) key ^= kind_key(captured, other, capsq);
    if (board.castle != castleBefore) key ^= castle_keys(castleBefore) ^ castle_keys(board.castle);
    if (piece == PAWN && has_en_passant_key(board, other, m))
      key ^= Random64[RANDOM_EN_PASSANT + file_of(to)];
    board.hash = key;
  }

  board.bb[EMPTY] = 0;
}

void undomove(Board& board, PieceMap& map, Move m, int side, bool keepKey, HashKey savedKey) {
  const int from = move_from(m), to = move_to(m), capsq = move_capsq(m);
  const int piece = kind_or_empty(move_piece(m)), newpiece = kind_or_empty(move_newpiece(m));
  const int captured = kind_or_empty(move_captured(m));

  int rookFrom, rookTo;
  if (piece == KING && castling_rook(from, to, rookFrom, rookTo))
    move_rook(board, map, side, rookTo, rookFrom);

  board.bb[side] &= ClearMask[to];
  board.bb[newpiece] &= ClearMask[to];
  map[to] = EMPTY;
  if (captured != EMPTY) {
    board.bb[side ^ 1] |= SetMask[capsq];
    board.bb[captured] |= SetMask[capsq];
    map[capsq] = uint64_t(captured);
  }
  board.bb[side] |= SetMask[from];
  board.bb[piece] |= SetMask[from];
  map[from] = uint64_t(piece);

  board.castle = move_castle(m);
  if (keepKey) board.hash = savedKey;
  board.bb[EMPTY] = 0;
}

void do_null_move(Position& pos) {
  pos.board.hash ^= Random64[RANDOM_TURN];
  pos.lastMove = NO_MOVE;
  pos.side ^= 1;
}

void undo_null_move(Position& pos, const MoveUndo& undo) {
  pos.board.hash = undo.key;
  pos.lastMove = undo.lastMove;
  pos.side ^= 1;
}
