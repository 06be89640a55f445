#include "board/perft.h"

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/ungenerated.h"

namespace {

// Moves made on a standard board, or on a Chess960 one (its castling and
// rights): one recursion each, so that the standard count pays nothing for
// the other.
struct StandardMoves {
  static void make(Position& pos, Move m, int side, Move lastMove) {
    domove(pos.board, pos.map, m, side, SKIP_KEY, lastMove);
  }
  static void unmake(Position& pos, Move m, int side) {
    undomove(pos.board, pos.map, m, side, SKIP_KEY, 0);
  }
};

struct Chess960Moves {
  static void make(Position& pos, Move m, int side, Move lastMove) {
    pos.side = side;
    pos.lastMove = lastMove;
    domove_chess960(pos, m, SKIP_KEY);
  }
  static void unmake(Position& pos, Move m, int side) {
    pos.side = side;
    undomove_chess960(pos, m, SKIP_KEY, 0);
  }
};

template <class Moves, bool RULES> uint64_t count(Position& pos, int depth) {
  Move list[MAX_MOVES];
  const int n = RULES ? legal_moves_by_the_rules(pos, list) : genmoves_unsorted(pos, list);
  // The last ply counts the list instead of making each move.
  if (depth == 1) return uint64_t(n);
  uint64_t total = 0;
  const Move lastMove = pos.lastMove;
  const int side = pos.side;
  for (int i = 0; i < n; i++) {
    // The key is not needed for counting: the pieces move, the side changes.
    Moves::make(pos, list[i], side, lastMove);
    pos.side = side ^ 1;
    pos.lastMove = list[i];
    total += count<Moves, RULES>(pos, depth - 1);
    Moves::unmake(pos, list[i], side);
  }
  pos.side = side;
  pos.lastMove = lastMove;
  return total;
}

} // namespace

int legal_moves_by_the_rules(Position& pos, Move* list) {
  const int n = genmoves_unsorted(pos, list);
  return n + ungenerated_legal_moves(pos, list, n, list + n, MAX_MOVES - n);
}

uint64_t perft(Position& pos, int depth) {
  return pos.castling.chess960 ? count<Chess960Moves, false>(pos, depth)
                               : count<StandardMoves, false>(pos, depth);
}

uint64_t perft_by_the_rules(Position& pos, int depth) {
  if (depth <= 0) return 1;
  return pos.castling.chess960 ? count<Chess960Moves, true>(pos, depth)
                               : count<StandardMoves, true>(pos, depth);
}
