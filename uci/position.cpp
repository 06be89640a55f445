// "position": the game from a start position or a FEN and the moves after
// it, each checked against the engine's legal moves (and castling against
// the rules, which allow more than the engine's generator). The history is built
// as the xboard front end builds it for "setboard", "force" and one
// "usermove" per move, so that a search sees the same game either way.
#include <cstdio>
#include <cstring>

#include "board/check.h"
#include "board/fen.h"
#include "board/hash.h"
#include "board/makemove.h"
#include "board/movetext.h"
#include "game/game.h"
#include "uci/uci.h"

namespace {

const char StartFen[] = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";

Bitboard bit(int sq) { return Bitboard(1) << sq; }

// A pawn that has just made a two-square step, as the move generator reads
// en passant from the last move; NO_MOVE when the FEN names no such square.
Move en_passant_step(const char* square, const Board& board, const PieceMap& map, int side) {
  if (strlen(square) != 2 || square[0] < 'a' || square[0] > 'h') return NO_MOVE;
  const int file = square[0] - 'a';
  const int rank = square[1] - '1';
  // White to move: a black pawn went from rank 7 over rank 6 to rank 5.
  if (rank != (side == WHITE ? 5 : 2)) return NO_MOVE;
  const int passed = 8 * rank + file;
  const int to = side == WHITE ? passed - 8 : passed + 8;
  const int from = side == WHITE ? passed + 8 : passed - 8;
  if (map[to] != uint64_t(PAWN) || !(board.bb[side ^ 1] & bit(to))) return NO_MOVE;
  if (map[passed] != uint64_t(EMPTY) || map[from] != uint64_t(EMPTY)) return NO_MOVE;
  return make_move(from, to, to, PAWN, PAWN, EMPTY, board.castle & 15);
}

// Makes `m` on the game position as "usermove" does: the key of the position
// before it at the current ply, then the move.
void play(Move m) {
  domove(GameBoard, GameMap, m, side_to_move, 1, last_move);
  last_move = m;
  ++game_ply;
  side_to_move ^= 1;
}

void record_game_key() {
  record_history(game_ply, compute_hash(GameBoard, side_to_move, last_move));
}

// Sets the game from a FEN the engine can read (see uci_check_fen).
void set_game(const char* fen) {
  read_fen(fen, GameBoard, GameMap, side_to_move);
  memset(GameHistory, 0, sizeof GameHistory);
  game_ply = 0;
  record_history(game_ply, GameBoard.hash);
  char fields[4][128] = {"", "", "", ""};
  sscanf(fen, "%127s %127s %127s %127s", fields[0], fields[1], fields[2], fields[3]);
  last_move = en_passant_step(fields[3], GameBoard, GameMap, side_to_move);
}

int is_word(const char* p, const char* word) {
  const size_t n = strlen(word);
  return strncmp(p, word, n) == 0 && (p[n] == '\0' || p[n] == ' ' || p[n] == '\t');
}

const char* skip_blanks(const char* p) {
  while (*p == ' ' || *p == '\t') ++p;
  return p;
}

const char* word_end(const char* p) {
  while (*p != '\0' && *p != ' ' && *p != '\t') ++p;
  return p;
}

// Move text as UCI writes it: four square characters and perhaps one
// promotion letter, nothing more.
int move_word_shape(const char* w, size_t n) {
  if (n != 4 && n != 5) return 0;
  if (!valid_move_text(w)) return 0;
  return n == 4 || strchr("qrbnQRBN", w[4]) != nullptr;
}

} // namespace

int uci_check_fen(const char* fen, char* normal, size_t normal_size, const char** why) {
  char placement[128] = "", side[8] = "", castling[16] = "-", ep[8] = "-";
  const int fields = sscanf(fen, "%127s %7s %15s %7s", placement, side, castling, ep);
  if (fields < 2) {
    *why = "a FEN needs at least the placement and the side to move";
    return 0;
  }
  if (strlen(placement) > 100 || strlen(side) != 1 || (side[0] != 'w' && side[0] != 'b')) {
    *why = "the side to move is not w or b";
    return 0;
  }
  // Placement: eight ranks of eight files, a king for each side, no pawn on
  // the first or last rank, no more pieces than a game can have.
  int counts[2][8] = {};
  int rank = 7, file = 0;
  for (const char* p = placement; *p; ++p) {
    if (*p == '/') {
      if (file != 8 || rank == 0) {
        *why = "a rank of the placement does not hold eight squares";
        return 0;
      }
      --rank;
      file = 0;
      continue;
    }
    if (*p >= '1' && *p <= '8') {
      file += *p - '0';
    } else {
      static const char Pieces[] = "PNBRQKpnbrqk";
      const char* k = strchr(Pieces, *p);
      if (k == nullptr) {
        *why = "the placement holds a character that is no piece";
        return 0;
      }
      const int s = k - Pieces >= 6 ? BLACK : WHITE;
      const int kind = int(k - Pieces) % 6;
      if (kind == 0 && (rank == 0 || rank == 7)) {
        *why = "a pawn stands on the first or last rank";
        return 0;
      }
      ++counts[s][kind];
      ++file;
    }
    if (file > 8) {
      *why = "a rank of the placement holds more than eight squares";
      return 0;
    }
  }
  if (rank != 0 || file != 8) {
    *why = "the placement does not hold eight ranks";
    return 0;
  }
  for (int s = 0; s < 2; ++s) {
    const int* c = counts[s];
    if (c[5] != 1) {
      *why = "each side needs exactly one king";
      return 0;
    }
    auto over = [](int have, int start) { return have > start ? have - start : 0; };
    const int promoted = over(c[1], 2) + over(c[2], 2) + over(c[3], 2) + over(c[4], 1);
    if (c[0] > 8 || promoted > 8 - c[0]) {
      *why = "a side has more pieces than a game can give it";
      return 0;
    }
  }
  for (const char* p = castling; *p; ++p) {
    if (!strchr("KQkq-", *p)) {
      *why = "the castling field holds a character other than K, Q, k, q or -";
      return 0;
    }
  }

  // Read it and keep only what the position allows.
  Board board;
  PieceMap map;
  int to_move = WHITE;
  char text[160];
  snprintf(text, sizeof text, "%s %s - -", placement, side);
  read_fen(text, board, map, to_move);
  if (in_check(board, to_move ^ 1)) {
    *why = "the side that has just moved is in check";
    return 0;
  }
  auto has = [&](int sq, int kind, int s) {
    return map[sq] == uint64_t(kind) && (board.bb[s] & bit(sq)) != 0;
  };
  char rights[8];
  int n = 0;
  const struct {
    char letter;
    int king, rook, side;
  } Rights[4] = {
      {'K', 4, 7, WHITE}, {'Q', 4, 0, WHITE}, {'k', 60, 63, BLACK}, {'q', 60, 56, BLACK}};
  for (const auto& r : Rights) {
    if (strchr(castling, r.letter) && has(r.king, KING, r.side) && has(r.rook, ROOK, r.side)) {
      rights[n++] = r.letter;
    }
  }
  if (n == 0) rights[n++] = '-';
  rights[n] = '\0';
  const char* passed = en_passant_step(ep, board, map, to_move) != NO_MOVE ? ep : "-";
  snprintf(normal, normal_size, "%s %s %s %s 0 1", placement, side, rights, passed);
  return 1;
}

void uci_set_start_position() { set_game(StartFen); }

void uci_position(const char* line) {
  static char fen[UCI_LINE_SIZE];
  static char normal[256];
  char notice[256];
  const char* p = skip_blanks(line);
  p = skip_blanks(word_end(p)); // "position"

  if (is_word(p, "startpos")) {
    p = skip_blanks(p + 8);
    uci_set_start_position();
  } else if (is_word(p, "fen")) {
    p = skip_blanks(p + 3);
    // The FEN runs up to the word "moves".
    const char* end = p;
    while (*end != '\0' && !is_word(end, "moves")) end = skip_blanks(word_end(end));
    size_t n = size_t(end - p);
    memcpy(fen, p, n);
    fen[n] = '\0';
    const char* why = "";
    if (!uci_check_fen(fen, normal, sizeof normal, &why)) {
      snprintf(notice, sizeof notice, "FEN not read (%s): \"%.60s\"; the position is unchanged",
               why, fen);
      uci_info_string(notice);
      return;
    }
    set_game(normal);
    p = end;
  } else {
    uci_info_string("position needs startpos or fen; the position is unchanged");
    return;
  }

  if (*p == '\0') return;
  if (!is_word(p, "moves")) {
    snprintf(notice, sizeof notice, "text after the position ignored: \"%.60s\"", p);
    uci_info_string(notice);
    return;
  }
  p = skip_blanks(p + 5);
  int made = 0;
  while (*p != '\0') {
    const char* end = word_end(p);
    const size_t n = size_t(end - p);
    char text[8] = "";
    Move m = NO_MOVE;
    if (move_word_shape(p, n)) {
      memcpy(text, p, n);
      text[n] = '\0';
      record_game_key();
      m = legal_move_from_text(GameBoard, GameMap, side_to_move, last_move, text);
      if (m == NO_MOVE) m = uci_castling_by_the_rules(GameBoard, GameMap, side_to_move, text);
    }
    if (m == NO_MOVE) {
      int left = 0;
      for (const char* q = skip_blanks(end); *q != '\0'; q = skip_blanks(word_end(q))) ++left;
      snprintf(notice, sizeof notice,
               "move %d \"%.*s\" is not legal here; it and the %d after it are ignored", made + 1,
               int(n < 12 ? n : 12), p, left);
      uci_info_string(notice);
      return;
    }
    play(with_order(m, 0));
    ++made;
    p = skip_blanks(end);
  }
}
