// Static evaluation: material, square bonus and piece-square values for every
// piece, two pawn-structure penalties, pawn-count terms for knights and rooks,
// and mobility for knights, bishops, rooks and queens. A side in check with no
// legal move is scored as mated. All sums are taken modulo 2^16.
#include "eval/evaluate.h"

#include "board/attacks.h"
#include "board/legal.h"
#include "board/values.h"
#include "eval/score.h"
#include "eval/tables.h"

namespace {

// Sum of all terms for the pieces of one side, from that side's point of view.
// The pawns' own terms come from the pawn cache; a pawn is also charged 10
// when an enemy piece stands directly in front of it (nothing stands in front
// of a pawn on its last rank).
int side_score(const Board& board, int side, Bitboard occupied, const PawnTerms& pawnTerms) {
  const Bitboard own = board.bb[side];
  const Bitboard enemy = board.bb[side ^ 1];
  const Bitboard reachable = ~occupied | enemy;
  const Bitboard ownPawns = own & board.bb[PAWN];
  const Bitboard blocked = side == WHITE ? ownPawns & (enemy >> 8) : ownPawns & (enemy << 8);
  const int pawns = pawnTerms.count[side];
  const int16_t(&values)[9][64] = PieceSquareValues.v[side];

  int score = pawnTerms.score[side] - 10 * popcount(blocked);
  Bitboard pieces = own & board.bb[KNIGHT];
  while (pieces) {
    const int sq = pop_lowest(pieces);
    score += values[KNIGHT][sq] + KnightPawnBonus[pawns] +
             KnightMobility[popcount(KnightAttack[sq] & reachable)];
  }
  pieces = own & board.bb[BISHOP];
  while (pieces) {
    const int sq = pop_lowest(pieces);
    score +=
        values[BISHOP][sq] + BishopMobility[popcount(bishop_attacks(sq, occupied) & reachable)];
  }
  pieces = own & board.bb[ROOK];
  while (pieces) {
    const int sq = pop_lowest(pieces);
    score += values[ROOK][sq] + RookPawnBonus[pawns] +
             RookMobility[popcount(rook_attacks(sq, occupied) & reachable)];
  }
  pieces = own & board.bb[QUEEN];
  while (pieces) {
    const int sq = pop_lowest(pieces);
    score += values[QUEEN][sq] + RookMobility[popcount(rook_attacks(sq, occupied) & reachable)] +
             BishopMobility[popcount(bishop_attacks(sq, occupied) & reachable)];
  }
  pieces = own & board.bb[KING];
  while (pieces) score += values[KING][pop_lowest(pieces)];
  return score;
}

} // namespace

int evaluate(Position& pos, bool inCheck, int ply, PawnCache& pawns) {
  if (inCheck && no_legal_move(pos, false)) return mated_score(pos.side, ply);
  const Board& board = pos.board;
  // Sliding and knight counts are bounded by geometry (knight 8, bishop 13,
  // rook 14), so only the pawn count needs a bound to stay inside the tables.
  const Bitboard occupied = board.bb[WHITE] | board.bb[BLACK];
  const PawnTerms& pawnTerms =
      pawn_terms(pawns, board.bb[WHITE] & board.bb[PAWN], board.bb[BLACK] & board.bb[PAWN]);
  const int score =
      side_score(board, WHITE, occupied, pawnTerms) - side_score(board, BLACK, occupied, pawnTerms);
  return int16_t(uint16_t(score));
}
