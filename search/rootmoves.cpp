// The root moves: the legal moves of the position, restricted to those the
// front end names, or widened by the legal moves the generator leaves out
// when the front end asks for more best lines than it lists.
#include "search/rootmoves.h"

#include "board/ungenerated.h"

namespace {

// The root moves of the n moves genmoves listed in `list` (which holds
// MAX_MOVES) under the limits; returns how many.
int root_moves_of(const Position& pos, Move* list, int n, const SearchLimits& limits) {
  const bool named = limits.searchMoveCount > 0 && limits.searchMoves != nullptr;
  const bool moreLines = limits.multiPv > 1 && limits.multiPv > n;
  if (!named && !moreLines) return n;
  // The legal moves the generator leaves out: promotions to a knight, bishop
  // or rook, castling with the rook's path attacked.
  Move ungenerated[MAX_MOVES];
  const int extra = ungenerated_legal_moves(pos, list, n, ungenerated, MAX_MOVES);
  if (named) {
    // Those the front end names, the generator's in its order, then the
    // others in the order named.
    const Move* given = limits.searchMoves;
    const int count = limits.searchMoveCount;
    int kept = 0;
    for (int k = 0; k < n; ++k) {
      if (move_in_list(given, count, list[k])) list[kept++] = list[k];
    }
    for (int j = 0; j < count && kept < MAX_MOVES; ++j) {
      if (move_in_list(ungenerated, extra, given[j]) && !move_in_list(list, kept, given[j]))
        list[kept++] = with_order(given[j], 0);
    }
    if (kept > 0) return kept;
  }
  // More best lines asked for than the generator lists: the moves it leaves
  // out get theirs too, after its own, so that every legal move has a line.
  // One line (and so the bench, and the xboard engine) never sees them.
  if (moreLines) {
    for (int j = 0; j < extra && n < MAX_MOVES; ++j) list[n++] = ungenerated[j];
  }
  return n;
}

} // namespace

bool RootMoves::contains(Move m) const { return move_in_list(moves, count, m); }

RootMoves make_root_moves(const Position& pos, const SearchLimits& limits) {
  RootMoves root;
  root.pos = pos;
  root.generated = genmoves(root.pos, root.moves);
  root.count =
      root.generated == 0 ? 0 : root_moves_of(root.pos, root.moves, root.generated, limits);
  return root;
}
