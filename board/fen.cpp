// Positions from FEN text: placement, side to move, castling rights, the
// en-passant square and the half-move clock, read leniently or checked.
#include "board/fen.h"

#include <cstdio>
#include <cstring>

#include "board/check.h"
#include "board/chess960.h"
#include "board/hash.h"
#include "board/primitives.h"

namespace {

// Index of a placement character: 2..7 white kinds, 10..15 black kinds (kind
// + 8), 16 the rank separator, 17..24 a run of 1..8 empty files.
const char PlacementChars[] = "  PNBRQK  pnbrqk/12345678";

int on_board(int file, int rank) { return file >= 0 && file <= 7 && rank >= 0 && rank <= 7; }

// The empty board with no castling, the side to move kept.
void clear_board(Position& pos) {
  for (int sq = 0; sq < 64; ++sq) pos.map[sq] = EMPTY;
  memset(&pos.board, 0, sizeof pos.board);
  pos.castling = CastlingRooks{false, {-1, -1, -1, -1}};
  pos.lastMove = NO_MOVE;
}

void read_placement(const char* text, Board& board, PieceMap& map) {
  int rank = 7;
  int file = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    const char* hit = strchr(PlacementChars, *p);
    int index = hit ? int(hit - PlacementChars) : -1;
    if (index == 16) {
      --rank;
      file = 0;
      continue;
    }
    if ((index >= 2 && index <= 7) || (index >= 10 && index <= 15)) {
      int side = index < 8 ? WHITE : BLACK;
      int kind = index < 8 ? index : index - 8;
      // Pieces that would stand past file h or below rank 1 are dropped.
      if (on_board(file, rank)) {
        int sq = 8 * rank + file;
        board.bb[side] |= square_bit(sq);
        board.bb[kind] |= square_bit(sq);
        map[sq] = uint64_t(kind);
      }
      ++file;
    } else if (index >= 17) {
      file += index - 16;
    }
    if (rank == 0 && file == 8) break;
  }
}

uint64_t read_castling(const char* text) {
  uint64_t castle = 0;
  for (const char* p = text; *p != '\0'; ++p) {
    if (*p == 'K') castle |= CASTLE_WK;
    if (*p == 'Q') castle |= CASTLE_WQ;
    if (*p == 'k') castle |= CASTLE_BK;
    if (*p == 'q') castle |= CASTLE_BQ;
  }
  return castle;
}

// The double step of the side not to move that passed over the square the
// text names (a square name alone, on the rank such a step passes), or
// NO_MOVE. Under the strict rules the step must also fit the board: its
// pawn where it landed, the squares it passed and left empty.
Move en_passant_step(const char* square, const Position& pos, FenRules rules) {
  const Board& board = pos.board;
  const PieceMap& map = pos.map;
  const int side = pos.side;
  if (strlen(square) != 2 || square[0] < 'a' || square[0] > 'h') return NO_MOVE;
  const int file = square[0] - 'a';
  const int rank = square[1] - '1';
  // White to move: a black pawn went from rank 7 over rank 6 to rank 5.
  if (rank != (side == WHITE ? 5 : 2)) return NO_MOVE;
  const int passed = 8 * rank + file;
  const int to = side == WHITE ? passed - 8 : passed + 8;
  const int from = side == WHITE ? passed + 8 : passed - 8;
  if (rules != FenRules::Lenient) {
    if (kind_on(map, to) != PAWN || !(board.bb[side ^ 1] & square_bit(to))) return NO_MOVE;
    if (kind_on(map, passed) != EMPTY || kind_on(map, from) != EMPTY) return NO_MOVE;
  }
  return make_move(from, to, to, PAWN, PAWN, EMPTY, board.castle & 15);
}

void read_lenient(const char* fen, Position& pos) {
  char placement[256] = "";
  char sideChar = 0;
  char castling[16] = "-";
  char enPassant[15] = "-";
  int halfmove = 0;
  int fullmove = 0;
  sscanf(fen, "%255s %c %15s %14s %i %i", placement, &sideChar, castling, enPassant, &halfmove,
         &fullmove);

  clear_board(pos);
  read_placement(placement, pos.board, pos.map);
  pos.board.castle = read_castling(castling);
  if (sideChar == 'w' || sideChar == 'W') pos.side = WHITE;
  if (sideChar == 'b' || sideChar == 'B') pos.side = BLACK;
  // The square's key part counts; the position gets no last move.
  pos.board.hash =
      compute_hash(pos.board, pos.side, en_passant_step(enPassant, pos, FenRules::Lenient));
}

// What is wrong with a placement the strict rules read, or nullptr: eight
// ranks of eight files, a king for each side, no pawn on the first or last
// rank, no more pieces than a game can have.
const char* placement_fault(const char* placement) {
  int counts[2][8] = {};
  int rank = 7, file = 0;
  for (const char* p = placement; *p; ++p) {
    if (*p == '/') {
      if (file != 8 || rank == 0) return "a rank of the placement does not hold eight squares";
      --rank;
      file = 0;
      continue;
    }
    if (*p >= '1' && *p <= '8') {
      file += *p - '0';
    } else {
      static const char Pieces[] = "PNBRQKpnbrqk";
      const char* k = strchr(Pieces, *p);
      if (k == nullptr) return "the placement holds a character that is no piece";
      const int s = k - Pieces >= 6 ? BLACK : WHITE;
      const int kind = int(k - Pieces) % 6;
      if (kind == 0 && (rank == 0 || rank == 7)) return "a pawn stands on the first or last rank";
      ++counts[s][kind];
      ++file;
    }
    if (file > 8) return "a rank of the placement holds more than eight squares";
  }
  if (rank != 0 || file != 8) return "the placement does not hold eight ranks";
  for (int s = 0; s < 2; ++s) {
    const int* c = counts[s];
    if (c[5] != 1) return "each side needs exactly one king";
    auto over = [](int have, int start) { return have > start ? have - start : 0; };
    const int promoted = over(c[1], 2) + over(c[2], 2) + over(c[3], 2) + over(c[4], 1);
    if (c[0] > 8 || promoted > 8 - c[0]) return "a side has more pieces than a game can give it";
  }
  return nullptr;
}

// The rights of a standard castling field (K, Q, k, q) whose king and rook
// stand at home.
uint64_t rights_at_home(const char* castling, const Position& pos) {
  auto has = [&](int sq, int kind, int s) {
    return kind_on(pos.map, sq) == kind && (pos.board.bb[s] & square_bit(sq)) != 0;
  };
  const struct {
    char letter;
    int corner, side;
    uint64_t right;
  } Rights[4] = {{'K', king_side_corner(WHITE), WHITE, CASTLE_WK},
                 {'Q', queen_side_corner(WHITE), WHITE, CASTLE_WQ},
                 {'k', king_side_corner(BLACK), BLACK, CASTLE_BK},
                 {'q', queen_side_corner(BLACK), BLACK, CASTLE_BQ}};
  uint64_t castle = 0;
  for (const auto& r : Rights) {
    if (strchr(castling, r.letter) && has(king_home(r.side), KING, r.side) &&
        has(r.corner, ROOK, r.side)) {
      castle |= r.right;
    }
  }
  return castle;
}

// The half-move clock: plies, in decimal digits alone, else 0.
int read_halfmoves(const char* clock) {
  int halfmoves = 0;
  const size_t digits = strspn(clock, "0123456789");
  if (digits > 0 && clock[digits] == '\0') {
    for (size_t k = 0; k < digits && halfmoves < MAX_HALFMOVE_CLOCK; ++k)
      halfmoves = halfmoves * 10 + (clock[k] - '0');
    if (halfmoves > MAX_HALFMOVE_CLOCK) halfmoves = MAX_HALFMOVE_CLOCK;
  }
  return halfmoves;
}

const char* read_strict(const char* fen, Position& out, FenRules rules, int* halfmoves) {
  char placement[128] = "", side[8] = "", castling[16] = "-", ep[8] = "-", clock[16] = "";
  const int fields = sscanf(fen, "%127s %7s %15s %7s %15s", placement, side, castling, ep, clock);
  if (fields < 2) return "a FEN needs at least the placement and the side to move";
  if (strlen(placement) > 100 || strlen(side) != 1 || (side[0] != 'w' && side[0] != 'b'))
    return "the side to move is not w or b";
  if (const char* fault = placement_fault(placement)) return fault;
  const bool chess960 = rules == FenRules::StrictChess960;
  for (const char* p = castling; *p && !chess960; ++p) {
    if (!strchr("KQkq-", *p))
      return "the castling field holds a character other than K, Q, k, q or -";
  }

  Position pos{};
  clear_board(pos);
  pos.side = side[0] == 'w' ? WHITE : BLACK;
  read_placement(placement, pos.board, pos.map);
  if (in_check(pos.board, pos.side ^ 1)) return "the side that has just moved is in check";
  if (chess960) {
    const char* why = nullptr;
    if (!read_chess960_castling(castling, pos, &why)) return why;
  } else {
    pos.board.castle = rights_at_home(castling, pos);
  }
  pos.lastMove = en_passant_step(ep, pos, rules);
  pos.board.hash = compute_hash(pos);
  out = pos;
  if (halfmoves) *halfmoves = read_halfmoves(clock);
  return nullptr;
}

} // namespace

const char* read_fen(const char* fen, Position& pos, FenRules rules, int* halfmoves) {
  if (rules != FenRules::Lenient) return read_strict(fen, pos, rules, halfmoves);
  read_lenient(fen, pos);
  if (halfmoves) *halfmoves = 0;
  return nullptr;
}
