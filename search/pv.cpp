// The principal variation as the transposition table holds it.
#include "search/pv.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ungenerated.h"

namespace {

// How often `key` stands in the game's recorded positions, the one the line
// starts from included.
int game_count(const Game& game, HashKey key) {
  const int last = game.ply < GAME_HISTORY_SIZE ? game.ply : GAME_HISTORY_SIZE - 1;
  int count = 0;
  for (int p = 0; p <= last; ++p) count += game.history[p] == key;
  return count;
}

} // namespace

int tt_principal_variation(const TranspositionTable& table, Position& pos, Move* out, int max,
                           Move first, const Game* game) {
  MoveUndo undos[MAX_PV_LENGTH + 1];
  if (max > MAX_PV_LENGTH) max = MAX_PV_LENGTH;
  // The start of the line is in the game's record unless the game has run
  // past it; then the line counts it itself.
  const bool startRecorded = game != nullptr && game->ply >= 0 && game->ply < GAME_HISTORY_SIZE;
  int halfmoves = game != nullptr ? game->halfmoves : 0;
  int n = 0;
  while (n < max) {
    const HashKey key = pos.board.hash;
    undos[n] = undo_point(pos);
    // A line that comes back to a position of its own would never end.
    bool repeated = false;
    for (int k = 0; k < n; ++k) repeated |= undos[k].key == key;
    if (repeated) break;
    Move wanted = n == 0 ? first : NO_MOVE;
    if (wanted == NO_MOVE) {
      TTEntry entry;
      if (!table.probe(key, entry) || entry.flag > TT_LOWER) break;
      wanted = entry.move;
    }
    if (wanted == NO_MOVE) break;
    // Only a move of the legal list is followed: a key collision must not put
    // an impossible move into the line.
    Move list[MAX_MOVES];
    const int count = genmoves(pos, list);
    Move found = NO_MOVE;
    for (int k = 0; k < count && found == NO_MOVE; ++k) {
      if (list[k] == wanted) found = with_order(list[k], 0);
    }
    if (found == NO_MOVE && n == 0) {
      // The first move may be a root move the generator leaves out (a
      // promotion to a knight, bishop or rook, castling with the rook's path
      // attacked), which a front end named or gave a line of its own.
      Move ungenerated[MAX_MOVES];
      const int extra = ungenerated_legal_moves(pos, list, count, ungenerated, MAX_MOVES);
      for (int k = 0; k < extra && found == NO_MOVE; ++k) {
        if (ungenerated[k] == wanted) found = ungenerated[k];
      }
    }
    if (found == NO_MOVE) break;
    domove(pos, found);
    out[n++] = found;
    if (game != nullptr) {
      // A draw by the rules ends the line with the move that makes it.
      halfmoves = move_piece(found) == PAWN || move_captured(found) != EMPTY ? 0 : halfmoves + 1;
      if (halfmoves >= 100) break;
      int count = game_count(*game, pos.board.hash) + 1;
      for (int k = startRecorded ? 1 : 0; k < n; ++k) count += undos[k].key == pos.board.hash;
      if (count >= 3) break;
    }
  }
  for (int k = n - 1; k >= 0; --k) undomove(pos, out[k], undos[k]);
  return n;
}
