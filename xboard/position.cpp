// Position text: reading a "setboard <FEN>" line into the game, and printing
// a board as a comment diagram.
#include "xboard/position.h"

#include <cstdio>
#include <cstring>

#include "board/primitives.h"

const char* setboard_fen(const char* line) {
  return strncmp(line, "setboard", 8) == 0 ? line + 8 : "";
}

void command_setboard(XboardSession& s, const char* line) {
  s.game.set_fen(setboard_fen(line));
  print_board(s.game.pos.board, s.game.pos.map);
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
      const int sq = 8 * rank + file;
      const int kind = kind_on(map, sq);
      char c = '-';
      if (kind >= PAWN && kind <= KING) {
        if (board.bb[WHITE] & square_bit(sq))
          c = White[kind];
        else if (board.bb[BLACK] & square_bit(sq))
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
