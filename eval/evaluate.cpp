// Static evaluation: material, square bonus and piece-square values for every
// piece, two pawn-structure penalties, pawn-count terms for knights and rooks,
// and mobility for knights, bishops, rooks and queens. A side in check with no
// legal move is scored as mated. All sums are taken modulo 2^16.
#include "board/attacks.h"
#include "board/legal.h"
#include "eval/eval.h"

namespace {

constexpr int MATE_SCORE = 30000;

// The pawn-count tables have 16 entries; a set-up position may hold more
// pawns of one side than that, and every count past the ninth scores 0.
constexpr int PAWN_COUNT_LIMIT = 15;

Bitboard bit_at(int sq) { return Bitboard(1) << sq; }

// Penalties of a pawn of `side` on `sq`: 10 when its own pawn stands directly
// behind it (doubled), 10 when an enemy piece stands directly in front of it
// (blocked). A square off the board holds nothing, so a pawn on its first or
// last rank is charged only for the neighbour that exists.
int pawn_penalty(int sq, int side, Bitboard ownPawns, Bitboard enemy) {
  int rank = rank_of(sq);
  int behind = side == WHITE ? sq - 8 : sq + 8;
  int ahead = side == WHITE ? sq + 8 : sq - 8;
  int hasBehind = side == WHITE ? rank > 0 : rank < 7;
  int hasAhead = side == WHITE ? rank < 7 : rank > 0;
  int penalty = 0;
  if (hasBehind && (ownPawns & bit_at(behind))) penalty += 10;
  if (hasAhead && (enemy & bit_at(ahead))) penalty += 10;
  return penalty;
}

// Sum of all terms for the pieces of one side, from that side's point of view.
int side_score(const Board& board, int side, Bitboard occupied) {
  Bitboard own = board.bb[side];
  Bitboard enemy = board.bb[side ^ 1];
  Bitboard reachable = ~occupied | enemy;
  Bitboard ownPawns = own & board.bb[PAWN];
  int pawns = popcount(ownPawns);
  if (pawns > PAWN_COUNT_LIMIT) pawns = PAWN_COUNT_LIMIT;

  int score = 0;
  for (int kind = PAWN; kind <= KING; kind++) {
    Bitboard pieces = own & board.bb[kind];
    while (pieces) {
      int sq = pop_lowest(pieces);
      int i = table_index(sq, side);
      score += PieceValue[kind] + PieceSquare[kind][i] + SquareBonus[i];
      switch (kind) {
      case PAWN:
        score -= pawn_penalty(sq, side, ownPawns, enemy);
        break;
      case KNIGHT:
        score += KnightPawnBonus[pawns] + KnightMobility[popcount(KnightAttack[sq] & reachable)];
        break;
      case BISHOP:
        score += BishopMobility[popcount(bishop_attacks(sq, occupied) & reachable)];
        break;
      case ROOK:
        score +=
            RookPawnBonus[pawns] + RookMobility[popcount(rook_attacks(sq, occupied) & reachable)];
        break;
      case QUEEN:
        score += RookMobility[popcount(rook_attacks(sq, occupied) & reachable)] +
                 BishopMobility[popcount(bishop_attacks(sq, occupied) & reachable)];
        break;
      default:
        break;
      }
    }
  }
  return score;
}

} // namespace

int evaluate(Board& board, PieceMap& map, int side, int inCheck, int ply) {
  if (inCheck && no_legal_move(board, map, side, NO_MOVE, inCheck)) {
    int mated = side == BLACK ? MATE_SCORE - ply : ply - MATE_SCORE;
    return int16_t(uint16_t(mated));
  }
  // Sliding and knight counts are bounded by geometry (knight 8, bishop 13,
  // rook 14), so only the pawn count needs a bound to stay inside the tables.
  Bitboard occupied = board.bb[WHITE] | board.bb[BLACK];
  int score = side_score(board, WHITE, occupied) - side_score(board, BLACK, occupied);
  return int16_t(uint16_t(score));
}
