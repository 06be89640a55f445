// The game's operations: reset, positions from FEN, recording keys, moves.
#include "game/game.h"

#include <cstring>

#include "board/fen.h"
#include "board/hash.h"
#include "board/makemove.h"

// Sets up a game and moves it forward. Both FEN setters clear the key history and store the new
// position's key at entry 0. play() stores a key before make() changes the position and ply, so
// the newest position has no entry of its own until the next record.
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
  // Parsing into a copy keeps the running game intact when the text is refused.
  Position read = pos;
  int clock = 0;
  const char* fault =
      read_fen(fen, read, chess960 ? FenRules::StrictChess960 : FenRules::Strict, &clock);
  if (fault != nullptr) {
    *why = fault;
    return false;
  }
  pos = read;
  memset(history, 0, sizeof history);
  ply = 0;
  halfmoves = clock;
  // Must follow the ply reset, since record() writes at the current ply.
  record(pos.board.hash);
  return true;
}

void Game::record(HashKey key) {
  if (ply >= 0 && ply < GAME_HISTORY_SIZE) history[ply] = key;
}

void Game::record_key() { record(compute_hash(pos)); }

void Game::make(Move m) {
  // A quiet knight move takes 7 to 8; any pawn move or capture gives 0.
  halfmoves = move_piece(m) == PAWN || move_captured(m) != EMPTY ? 0 : halfmoves + 1;
  domove(pos, m);
  ++ply;
}

void Game::play(Move m) {
  record_key();
  make(m);
}
