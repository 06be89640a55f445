// The root moves: the legal moves of the position, restricted to those the
// front end names.
#include "search/rootmoves.h"

namespace {

bool in_list(const Move* list, int n, Move m) {
  for (int k = 0; k < n; ++k) {
    if (list[k] == m) return true;
  }
  return false;
}

// Keeps of the n moves in `list` those the limits name (when it names any of
// them; else all) and returns how many are left.
int restrict_to_named(Move* list, int n, const SearchLimits& limits) {
  if (limits.searchMoveCount <= 0 || limits.searchMoves == nullptr) return n;
  // The generator lists promotions to a queen only. A named promotion to
  // another piece is searched as named where its queen's is in the list.
  Move under[MAX_MOVES];
  int unders = 0;
  for (int j = 0; j < limits.searchMoveCount && unders < MAX_MOVES; ++j) {
    const Move m = limits.searchMoves[j];
    if (move_piece(m) != PAWN || move_newpiece(m) == PAWN || move_newpiece(m) == QUEEN) continue;
    for (int k = 0; k < n; ++k) {
      const Move q = list[k];
      if (move_piece(q) == PAWN && move_newpiece(q) == QUEEN && move_from(q) == move_from(m) &&
          move_to(q) == move_to(m) && !in_list(under, unders, m)) {
        under[unders++] = with_order(m, 0);
        break;
      }
    }
  }
  int kept = 0;
  for (int k = 0; k < n; ++k) {
    if (in_list(limits.searchMoves, limits.searchMoveCount, list[k])) list[kept++] = list[k];
  }
  for (int j = 0; j < unders && kept < MAX_MOVES; ++j) list[kept++] = under[j];
  return kept > 0 ? kept : n;
}

} // namespace

bool RootMoves::contains(Move m) const { return in_list(moves, count, m); }

RootMoves make_root_moves(const Position& pos, const SearchLimits& limits) {
  RootMoves root;
  root.pos = pos;
  root.generated = genmoves(root.pos, root.moves);
  root.count = restrict_to_named(root.moves, root.generated, limits);
  return root;
}
