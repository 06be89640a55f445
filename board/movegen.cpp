// Legal move generation. Candidates are tested against the king's check and
// pin masks; en passant, and every move of a position the masks do not cover
// (no king or several, or inconsistent board words), is made, the mover's king
// tested and the move taken back. Either way the same moves are kept in the
// same order; the list is then sorted best first by a stable sort.
// Lists are MAX_MOVES long and supplied by the caller; generation stops when
// a list is full (only possible for positions set up by hand).
#include "board/movegen.h"

#include "board/attacks.h"
#include "board/check.h"
#include "board/chess960.h"
#include "board/makemove.h"
#include "board/pins.h"
#include "board/primitives.h"
#include "board/values.h"

namespace {

constexpr Bitboard RANK_4 = Bitboard(0xFF) << 24;
constexpr Bitboard RANK_5 = Bitboard(0xFF) << 32;

// Makes the move, keeps it when the mover's king is not attacked afterwards,
// and takes it back.
inline void add_if_legal(Board& board, PieceMap& map, Move* list, int& n, Move m, int side) {
  domove(board, map, m, side, SKIP_KEY, NO_MOVE);
  if (!in_check(board, side)) list[n++] = m;
  undomove(board, map, m, side, SKIP_KEY, 0);
}

// Whether the map's kind of a captured piece is the kind the board holds
// there: on a board made inconsistent (board/position.h) it need not be.
inline bool map_agrees_with_board(const Board& board, int captured, int sq) {
  return captured >= PAWN && captured <= KING && (board.bb[captured] & SetMask[sq]) != 0;
}

inline int ordering_score(int piece, int newpiece, int captured, int from, int to, int side) {
  if (captured != EMPTY) return 16 * PieceValue[captured] - PieceValue[newpiece];
  return piece_square_value(newpiece, to, side) - piece_square_value(piece, from, side);
}

// What a sweep lists: every move, the captures only, or the quiet moves only.
enum SweepKind { ALL_MOVES, CAPTURES_ONLY, QUIETS_ONLY };

// What one sweep reads and writes, shared by its per-kind parts.
struct SweepState {
  Board& board;
  PieceMap& map;
  Move* list;
  int n;
  int side;
  Bitboard occupied, empty, enemy, targets;
  uint64_t castle;
  KingSafety safety;
  Bitboard withoutKing;
};

// The moves of the side's pieces of kind PIECE, squares ascending, each with
// its destinations ascending.
template <SweepKind KIND, int LIMIT, bool TRIAL, int PIECE> void sweep_kind(SweepState& st) {
  const int side = st.side;
  Bitboard pieces = st.board.bb[side] & st.board.bb[PIECE];
  while (pieces && st.n < LIMIT) {
    const int from = pop_lowest(pieces);
    Bitboard dests;
    if constexpr (PIECE == PAWN) {
      dests = KIND == QUIETS_ONLY ? 0 : PawnAttack[side][from] & st.enemy;
      if (KIND != CAPTURES_ONLY) {
        const Bitboard single = PawnPush[side][from] & st.empty;
        dests |= single;
        const int secondRank =
            side == WHITE ? (from >= 8 && from <= 15) : (from >= 48 && from <= 55);
        if (single && secondRank)
          dests |= SetMask[side == WHITE ? from + 16 : from - 16] & st.empty;
      }
    } else if constexpr (PIECE == KNIGHT) {
      dests = KnightAttack[from];
    } else if constexpr (PIECE == BISHOP) {
      dests = bishop_attacks(from, st.occupied);
    } else if constexpr (PIECE == ROOK) {
      dests = rook_attacks(from, st.occupied);
    } else if constexpr (PIECE == QUEEN) {
      dests = queen_attacks(from, st.occupied);
    } else {
      dests = KingAttack[from];
    }
    dests &= st.targets;
    while (dests && st.n < LIMIT) {
      const int to = pop_lowest(dests);
      const int captured = KIND == QUIETS_ONLY ? EMPTY : kind_on(st.map, to);
      int newpiece = PIECE;
      if (PIECE == PAWN && (side == WHITE ? to >= 56 : to <= 7)) newpiece = QUEEN;
      const int order = ordering_score(PIECE, newpiece, captured, from, to, side);
      const Move m = make_move(from, to, to, PIECE, newpiece, captured, st.castle, order);
      if (TRIAL || !st.safety.exact) {
        add_if_legal(st.board, st.map, st.list, st.n, m, side);
      } else if (PIECE == KING) {
        if (!square_attacked_through(st.board, side ^ 1, to, st.withoutKing)) st.list[st.n++] = m;
      } else if (KIND != QUIETS_ONLY && (st.enemy & SetMask[to]) &&
                 !map_agrees_with_board(st.board, captured, to)) {
        // The map names no piece, or another kind, where the enemy stands:
        // making the move leaves part of that piece behind.
        add_if_legal(st.board, st.map, st.list, st.n, m, side);
      } else if (step_is_safe(st.safety, from, to)) {
        st.list[st.n++] = m;
      }
    }
  }
}

// The sweep over pieces and destinations shared by the generators, then en
// passant (not for quiet moves). Returns the number of legal moves written,
// at most LIMIT. The kinds go from pawns to king; a search for the first legal
// move (LIMIT 1) only asks whether there is one and starts with the king,
// which most often has it when in check.
// With TRIAL set, every candidate is made and tested (the reference the masks
// are checked against).
template <SweepKind KIND, int LIMIT = MAX_MOVES, bool TRIAL = false>
int sweep(Board& board, PieceMap& map, Move* list, int side, Move lastMove) {
  const Bitboard occupied = board.bb[WHITE] | board.bb[BLACK];
  const Bitboard empty = ~occupied;
  const Bitboard enemy = board.bb[side ^ 1];
  const Bitboard targets = KIND == CAPTURES_ONLY ? enemy
                           : KIND == QUIETS_ONLY ? empty
                                                 : ~board.bb[side];
  const uint64_t castle = board.castle & 15;
  const KingSafety safety = king_safety(board, side);
  // King steps are tested with the king lifted off the board, so that it does
  // not shield the squares behind it from a slider.
  SweepState st{board, map,   list,    0,      side,   occupied,
                empty, enemy, targets, castle, safety, occupied & ClearMask[safety.king]};
  if constexpr (LIMIT == 1) {
    sweep_kind<KIND, LIMIT, TRIAL, KING>(st);
    sweep_kind<KIND, LIMIT, TRIAL, QUEEN>(st);
    sweep_kind<KIND, LIMIT, TRIAL, ROOK>(st);
    sweep_kind<KIND, LIMIT, TRIAL, BISHOP>(st);
    sweep_kind<KIND, LIMIT, TRIAL, KNIGHT>(st);
    sweep_kind<KIND, LIMIT, TRIAL, PAWN>(st);
  } else {
    sweep_kind<KIND, LIMIT, TRIAL, PAWN>(st);
    sweep_kind<KIND, LIMIT, TRIAL, KNIGHT>(st);
    sweep_kind<KIND, LIMIT, TRIAL, BISHOP>(st);
    sweep_kind<KIND, LIMIT, TRIAL, ROOK>(st);
    sweep_kind<KIND, LIMIT, TRIAL, QUEEN>(st);
    sweep_kind<KIND, LIMIT, TRIAL, KING>(st);
  }
  int n = st.n;

  // En passant: only right after a double step of the other side.
  if (KIND != QUIETS_ONLY && move_piece(lastMove) == PAWN) {
    const int lf = move_from(lastMove), lt = move_to(lastMove);
    if (lf - lt == 16 || lt - lf == 16) {
      // The squares beside lt on the capturer's rank (which also rules out
      // neighbours that wrapped to another rank).
      const Bitboard beside = squares_beside(lt) & (side == WHITE ? RANK_5 : RANK_4);
      Bitboard candidates = board.bb[side] & board.bb[PAWN] & beside;
      // The capture lands behind the enemy pawn. After a real double step
      // that is the square it passed over, always empty; a pawn step made as
      // given (two squares backwards, or over a piece) can leave a piece
      // there, which making and taking back the capture would erase. With a
      // candidate, lt is on the capturer's fifth rank, so `to` is on the board.
      const int to = side == WHITE ? lt + 8 : lt - 8;
      if (candidates && ((occupied & SetMask[to]) || kind_on(map, to) != EMPTY)) candidates = 0;
      while (candidates && n < LIMIT) {
        const int from = pop_lowest(candidates);
        add_if_legal(board, map, list, n,
                     make_move(from, to, lt, PAWN, PAWN, kind_on(map, lt), castle, 1500), side);
      }
    }
  }
  return n;
}

// Castling, king side first, appended after the sweep without the
// make-and-test: rights, king at home, empty squares between, a rook in the
// corner (of any colour), not in check, and no attacked square from the
// king's neighbour to the corner inclusive (b1/b8 too on the queen side).
int append_castles(Board& board, PieceMap& map, Move* list, int n, int side) {
  const int k = bitscan_forward(board.bb[side] & board.bb[KING]);
  const uint64_t castle = board.castle & 15;
  const int other = side ^ 1;
  if ((castle & castle_rights_of(side)) && k == king_home(side) && !in_check(board, side)) {
    const int rook = king_side_corner(side);
    if (n < MAX_MOVES && (castle & king_side_right(side)) && kind_on(map, k + 1) == EMPTY &&
        kind_on(map, k + 2) == EMPTY && kind_on(map, rook) == ROOK &&
        !square_attacked(board, other, k + 1) && !square_attacked(board, other, k + 2) &&
        !square_attacked(board, other, rook)) {
      const int order = piece_square_value(KING, k, side) + piece_square_value(ROOK, rook, side) -
                        piece_square_value(ROOK, k + 1, side) -
                        piece_square_value(KING, k + 2, side);
      list[n++] = make_move(k, k + 2, k + 2, KING, KING, EMPTY, castle, order);
    }
    const int corner = queen_side_corner(side);
    if (n < MAX_MOVES && (castle & queen_side_right(side)) && kind_on(map, k - 1) == EMPTY &&
        kind_on(map, k - 2) == EMPTY && kind_on(map, k - 3) == EMPTY &&
        kind_on(map, corner) == ROOK && !square_attacked(board, other, k - 1) &&
        !square_attacked(board, other, k - 2) && !square_attacked(board, other, k - 3) &&
        !square_attacked(board, other, corner)) {
      const int order = piece_square_value(KING, k, side) + piece_square_value(ROOK, corner, side) -
                        piece_square_value(ROOK, k - 1, side) -
                        piece_square_value(KING, k - 2, side);
      list[n++] = make_move(k, k - 2, k - 2, KING, KING, EMPTY, castle, order);
    }
  }
  return n;
}

// The castlings of the position, after the other moves at n.
inline int append_castling(Position& pos, Move* list, int n) {
  if (pos.castling.chess960) return append_chess960_castles(pos, list, n);
  return append_castles(pos.board, pos.map, list, n, pos.side);
}

} // namespace

int compare_moves(Move a, Move b) { return int(move_order(b)) - int(move_order(a)); }

void sort_moves(Move* list, int n) {
  for (int i = 1; i < n; i++) {
    const Move m = list[i];
    int j = i - 1;
    while (j >= 0 && compare_moves(list[j], m) > 0) {
      list[j + 1] = list[j];
      j--;
    }
    list[j + 1] = m;
  }
}

int genmoves(Position& pos, Move* list) {
  int n = sweep<ALL_MOVES>(pos.board, pos.map, list, pos.side, pos.lastMove);
  n = append_castling(pos, list, n);
  sort_moves(list, n);
  return n;
}

int genmoves_unsorted(Position& pos, Move* list) {
  const int n = sweep<ALL_MOVES>(pos.board, pos.map, list, pos.side, pos.lastMove);
  return append_castling(pos, list, n);
}

// The reference of the generator's tests (tests/core_hooks.h): every
// candidate made and tested.
int genmoves_by_trial(Position& pos, Move* list) {
  int n = sweep<ALL_MOVES, MAX_MOVES, true>(pos.board, pos.map, list, pos.side, pos.lastMove);
  n = append_castling(pos, list, n);
  sort_moves(list, n);
  return n;
}

int genquiets(Position& pos, Move* list) {
  int n = sweep<QUIETS_ONLY>(pos.board, pos.map, list, pos.side, NO_MOVE);
  n = append_castling(pos, list, n);
  sort_moves(list, n);
  return n;
}

bool has_legal_move(Position& pos, bool withEnPassant) {
  Move first[1];
  const Move lastMove = withEnPassant ? pos.lastMove : NO_MOVE;
  if (sweep<ALL_MOVES, 1>(pos.board, pos.map, first, pos.side, lastMove) > 0) return true;
  Move castles[2];
  return append_castling(pos, castles, 0) > 0;
}

int gencaptures(Position& pos, Move* list) {
  int n = sweep<CAPTURES_ONLY>(pos.board, pos.map, list, pos.side, pos.lastMove);
  sort_moves(list, n);
  return n;
}
