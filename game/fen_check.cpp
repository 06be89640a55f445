// The checked reading of FEN text: what a position must satisfy before a
// game can be played from it, and the text as the engine then reads it.
#include <cstdio>
#include <cstring>

#include "board/check.h"
#include "board/chess960.h"
#include "board/fen.h"
#include "board/primitives.h"
#include "game/game.h"

// Turns FEN text into a normal form a game can start from, or refuses it with a reason. check_fen
// first judges the fields as text, then has read_fen set up the board and tests castling and en
// passant against the pieces on it. An en passant square the board does not bear out is dropped,
// not refused. en_passant_step needs that filled-in position: it returns the double pawn step that
// would have just crossed the square, or NO_MOVE.
Move en_passant_step(const char* square, const Position& pos) {
  const Board& board = pos.board;
  const PieceMap& map = pos.map;
  const int side = pos.side;
  if (strlen(square) != 2 || square[0] < 'a' || square[0] > 'h') return NO_MOVE;
  const int file = square[0] - 'a';
  const int rank = square[1] - '1';
  // White to move: a black pawn went from rank 7 over rank 6 to rank 5.
  if (rank != (side == WHITE ? 5 : 2)) return NO_MOVE;
  // With White to move, "e6" gives rank 5 and file 4: passed is 44, to is 36 (e5) and from is 52
  // (e7).
  const int passed = 8 * rank + file;
  const int to = side == WHITE ? passed - 8 : passed + 8;
  const int from = side == WHITE ? passed + 8 : passed - 8;
  if (kind_on(map, to) != PAWN || !(board.bb[side ^ 1] & square_bit(to))) return NO_MOVE;
  if (kind_on(map, passed) != EMPTY || kind_on(map, from) != EMPTY) return NO_MOVE;
  return make_move(from, to, to, PAWN, PAWN, EMPTY, board.castle & 15);
}

bool check_fen(const char* fen, char* normal, size_t normalSize, const char** why, bool chess960) {
  // The defaults stand for fields the text leaves out; an empty clock later reads as 0. Each
  // sscanf width is one below its array's size, which leaves room for the terminator.
  char placement[128] = "", side[8] = "", castling[16] = "-", ep[8] = "-", clock[16] = "";
  const int fields = sscanf(fen, "%127s %7s %15s %7s %15s", placement, side, castling, ep, clock);
  if (fields < 2) {
    *why = "a FEN needs at least the placement and the side to move";
    return false;
  }
  if (strlen(placement) > 100 || strlen(side) != 1 || (side[0] != 'w' && side[0] != 'b')) {
    *why = "the side to move is not w or b";
    return false;
  }
  // Placement: eight ranks of eight files, a king for each side, no pawn on
  // the first or last rank, no more pieces than a game can have.
  int counts[2][8] = {};
  int rank = 7, file = 0;
  for (const char* p = placement; *p; ++p) {
    if (*p == '/') {
      // A slash at rank 0 would open a ninth rank, so it is refused before rank can go negative.
      if (file != 8 || rank == 0) {
        *why = "a rank of the placement does not hold eight squares";
        return false;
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
        return false;
      }
      // The index gives both colour and kind: 'n' is at 7, so it is BLACK and 7 % 6 = 1, a knight.
      const int s = k - Pieces >= 6 ? BLACK : WHITE;
      const int kind = int(k - Pieces) % 6;
      if (kind == 0 && (rank == 0 || rank == 7)) {
        *why = "a pawn stands on the first or last rank";
        return false;
      }
      ++counts[s][kind];
      ++file;
    }
    if (file > 8) {
      *why = "a rank of the placement holds more than eight squares";
      return false;
    }
  }
  if (rank != 0 || file != 8) {
    *why = "the placement does not hold eight ranks";
    return false;
  }
  for (int s = 0; s < 2; ++s) {
    const int* c = counts[s];
    if (c[5] != 1) {
      *why = "each side needs exactly one king";
      return false;
    }
    auto over = [](int have, int start) { return have > start ? have - start : 0; };
    // Pieces beyond the starting set must be promoted pawns, each costing one of the eight. Three
    // queens make promoted 1, which fits with seven pawns but not with eight.
    const int promoted = over(c[1], 2) + over(c[2], 2) + over(c[3], 2) + over(c[4], 1);
    if (c[0] > 8 || promoted > 8 - c[0]) {
      *why = "a side has more pieces than a game can give it";
      return false;
    }
  }
  for (const char* p = castling; *p && !chess960; ++p) {
    if (!strchr("KQkq-", *p)) {
      *why = "the castling field holds a character other than K, Q, k, q or -";
      return false;
    }
  }

  // Read it and keep only what the position allows.
  Position pos{};
  pos.side = WHITE;
  char text[160];
  // Castling and en passant go in as "-" because they can be judged only once the pieces are on
  // the board.
  snprintf(text, sizeof text, "%s %s - -", placement, side);
  read_fen(text, pos);
  const Board& board = pos.board;
  const PieceMap& map = pos.map;
  if (in_check(board, pos.side ^ 1)) {
    *why = "the side that has just moved is in check";
    return false;
  }
  auto has = [&](int sq, int kind, int s) {
    return kind_on(map, sq) == kind && (board.bb[s] & square_bit(sq)) != 0;
  };
  char rights[8];
  int n = 0;
  if (chess960) {
    if (!read_chess960_castling(castling, pos, why)) return false;
    write_chess960_castling(pos, true, rights);
    n = int(strlen(rights));
  }
  const struct {
    char letter;
    int corner, side;
  } Rights[4] = {{'K', king_side_corner(WHITE), WHITE},
                 {'Q', queen_side_corner(WHITE), WHITE},
                 {'k', king_side_corner(BLACK), BLACK},
                 {'q', queen_side_corner(BLACK), BLACK}};
  // A right survives only with king and rook both at home: "KQkq" without a rook on White's
  // queen-side corner becomes "Kkq". The letters come out in this table's order, each at most
  // once, however the text had them.
  for (const auto& r : Rights) {
    if (chess960) break;
    if (strchr(castling, r.letter) && has(king_home(r.side), KING, r.side) &&
        has(r.corner, ROOK, r.side)) {
      rights[n++] = r.letter;
    }
  }
  if (n == 0) rights[n++] = '-';
  rights[n] = '\0';
  const char* passed = en_passant_step(ep, pos) != NO_MOVE ? ep : "-";
  // The half-move clock: plies, in decimal digits alone.
  int halfmoves = 0;
  const size_t digits = strspn(clock, "0123456789");
  if (digits > 0 && clock[digits] == '\0') {
    // Stopping once the limit is reached keeps a long run of digits from overflowing the int.
    for (size_t k = 0; k < digits && halfmoves < MAX_HALFMOVE_CLOCK; ++k)
      halfmoves = halfmoves * 10 + (clock[k] - '0');
    if (halfmoves > MAX_HALFMOVE_CLOCK) halfmoves = MAX_HALFMOVE_CLOCK;
  }
  snprintf(normal, normalSize, "%s %s %s %s %d 1", placement, side, rights, passed, halfmoves);
  return true;
}
