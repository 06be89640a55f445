// The game's operations: reset, positions from FEN, recording keys, moves.
#include "game/game.h"

#include <cstdio>
#include <cstring>

#include "board/chess960.h"
#include "board/fen.h"
#include "board/hash.h"
#include "board/makemove.h"

void Game::reset() {
  for (int sq = 0; sq < 64; ++sq) pos.map[sq] = EMPTY;
  memset(&pos.board, 0, sizeof pos.board);
  memset(history, 0, sizeof history);
  pos.side = WHITE;
  ply = 0;
  pos.lastMove = NO_MOVE;
  pos.castling = CastlingRooks{false, {-1, -1, -1, -1}};
  halfmoves = 0;
}

void Game::set_fen(const char* fen) {
  read_fen(fen, pos);
  memset(history, 0, sizeof history);
  ply = 0;
  halfmoves = 0;
  record(pos.board.hash);
}

bool Game::set_checked_fen(const char* fen, const char** why, bool chess960) {
  char normal[256];
  if (!check_fen(fen, normal, sizeof normal, why, chess960)) return false;
  set_fen(normal);
  char fields[4][128] = {"", "", "", ""};
  int clock = 0;
  sscanf(normal, "%127s %127s %127s %127s %d", fields[0], fields[1], fields[2], fields[3], &clock);
  if (chess960) {
    // check_fen has read the field on this placement: it cannot fail here.
    read_chess960_castling(fields[2], pos, why);
    history[0] = pos.board.hash;
  }
  pos.lastMove = en_passant_step(fields[3], pos);
  halfmoves = clock;
  return true;
}

void Game::record(HashKey key) {
  if (ply >= 0 && ply < GAME_HISTORY_SIZE) history[ply] = key;
}

void Game::record_key() { record(compute_hash(pos)); }

void Game::make(Move m) {
  halfmoves = move_piece(m) == PAWN || move_captured(m) != EMPTY ? 0 : halfmoves + 1;
  domove(pos, m);
  ++ply;
}

void Game::play(Move m) {
  record_key();
  make(m);
}
