// The legal-move test: a generation that stops at the first legal move.
#include "board/legal.h"

#include "board/movegen.h"

bool no_legal_move(Position& pos, bool withEnPassant) {
  return !has_legal_move(pos, withEnPassant);
}
