// Positions from FEN text: placement, side to move, castling rights and the
// en-passant key.
#include "board/fen.h"

#include <cstdio>
#include <cstring>

#include "board/hash.h"
#include "board/primitives.h"

namespace {

// Index of a placement character: 2..7 white kinds, 10..15 black kinds (kind
// + 8), 16 the rank separator, 17..24 a run of 1..8 empty files.
const char PlacementChars[] = "  PNBRQK  pnbrqk/12345678";

int on_board(int file, int rank) { return file >= 0 && file <= 7 && rank >= 0 && rank <= 7; }

// 1 when a pawn of `side` stands on `sq`, which must lie on `rank`.
int pawn_of_side_on(const Board& board, const PieceMap& map, int side, int sq, int rank) {
  if (sq < 0 || sq > 63 || rank_of(sq) != rank) return 0;
  return kind_on(map, sq) == PAWN && (board.bb[side] & square_bit(sq)) != 0;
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

// The en-passant key the position text names, or 0. Only a two-character
// square name counts; a pawn of the side to move must stand beside the
// double-pushed pawn, on its rank.
uint64_t en_passant_key(const char* text, const Board& board, const PieceMap& map, int side) {
  if (strlen(text) != 2) return 0;
  if (text[0] < 'a' || text[0] > 'h' || text[1] < '1' || text[1] > '8') return 0;
  int s = (text[0] - 'a') + 8 * (text[1] - '1');
  int found = side == WHITE ? (pawn_of_side_on(board, map, WHITE, s - 7, 4) ||
                               pawn_of_side_on(board, map, WHITE, s - 9, 4))
                            : (pawn_of_side_on(board, map, BLACK, s + 7, 3) ||
                               pawn_of_side_on(board, map, BLACK, s + 9, 3));
  return found ? Random64[RANDOM_EN_PASSANT + file_of(s)] : 0;
}

} // namespace

void read_fen(const char* fen, Position& pos) {
  Board& board = pos.board;
  PieceMap& map = pos.map;
  int& side = pos.side;
  char placement[256] = "";
  char sideChar = 0;
  char castling[16] = "-";
  char enPassant[15] = "-";
  int halfmove = 0;
  int fullmove = 0;
  sscanf(fen, "%255s %c %15s %14s %i %i", placement, &sideChar, castling, enPassant, &halfmove,
         &fullmove);

  for (int sq = 0; sq < 64; ++sq) map[sq] = EMPTY;
  memset(&board, 0, sizeof board);

  read_placement(placement, board, map);
  board.castle = read_castling(castling);
  pos.castling = CastlingRooks{false, {-1, -1, -1, -1}};
  if (sideChar == 'w' || sideChar == 'W') side = WHITE;
  if (sideChar == 'b' || sideChar == 'B') side = BLACK;

  HashKey key = compute_hash(board, side, NO_MOVE);
  key ^= en_passant_key(enPassant, board, map, side);
  board.hash = key;
  pos.lastMove = NO_MOVE;
}
