// Position text: reading a "setboard <FEN>" line into a board, and printing a
// board as a comment diagram.
#include <cstdio>
#include <cstring>

#include "board/fen.h"
#include "driver/driver.h"

namespace {

Bitboard bit(int sq) { return Bitboard(1) << sq; }

} // namespace

void set_position(const char* line, Board& board, PieceMap& map, int& side) {
  // A line that does not begin with the word reads as an empty position.
  read_fen(strncmp(line, "setboard", 8) == 0 ? line + 8 : "", board, map, side);
}

void setboard(const char* line) {
  set_position(line, GameBoard, GameMap, side_to_move);
  record_history(game_ply, GameBoard.hash);
  print_board(GameBoard, GameMap);
}

void print_board(const Board& board, const PieceMap& map) {
  static const char White[] = "--PNBRQK-";
  static const char Black[] = "--pnbrqk-";
  // 1 heading line and 8 ranks of "#r " + 8 squares + newline.
  char text[16 + 8 * 12 + 1];
  int n = sprintf(text, "###ABCDEFGH###\n");
  for (int rank = 7; rank >= 0; --rank) {
    n += sprintf(text + n, "#%i ", rank + 1);
    for (int file = 0; file < 8; ++file) {
      int sq = 8 * rank + file;
      uint64_t kind = map[sq];
      char c = '-';
      if (kind >= uint64_t(PAWN) && kind <= uint64_t(KING)) {
        if (board.bb[WHITE] & bit(sq))
          c = White[kind];
        else if (board.bb[BLACK] & bit(sq))
          c = Black[kind];
      }
      text[n++] = c;
    }
    text[n++] = '\n';
  }
  text[n] = '\0';
  fputs(text, stdout);
  fflush(stdout);
}
