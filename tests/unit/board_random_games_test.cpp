// Random games: after every generated move the kept key equals the key
// computed from scratch, the position stays consistent, and undomove restores
// every Board word and the whole PieceMap.
#include <gtest/gtest.h>

#include "board/check.h"
#include "board/hash.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board_test_util.h"

namespace {

using namespace board_test;

constexpr int GAMES_PER_START = 25;

// Invariants of a consistent position; returns an empty string when they hold.
std::string inconsistency(const Board& b, const PieceMap& map) {
  if (b.bb[WHITE] & b.bb[BLACK]) return "colours overlap";
  Bitboard all = 0;
  for (int k = PAWN; k <= KING; k++) {
    if (all & b.bb[k]) return "kinds overlap";
    all |= b.bb[k];
  }
  if (all != (b.bb[WHITE] | b.bb[BLACK])) return "kinds differ from colours";
  if (b.bb[EMPTY] != 0) return "EMPTY word set";
  if (b.castle > 15) return "castle bits";
  for (int s = 0; s < 64; s++) {
    int kind = int(map[s]);
    if (kind == EMPTY) {
      if (all >> s & 1) return "map EMPTY on a piece";
    } else if (kind < PAWN || kind > KING || !(b.bb[kind] >> s & 1)) {
      return "map disagrees with kind word";
    }
  }
  return "";
}

struct Coverage {
  int castles = 0, enPassant = 0, promotions = 0, epKeys = 0, captures = 0;
};

void play_games(const char* fen, uint64_t seed, Coverage& cov) {
  uint64_t state = seed;
  auto rnd = [&state]() {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int g = 0; g < GAMES_PER_START; g++) {
    Position p = from_fen(fen);
    for (int ply = 0; ply < 160; ply++) {
      ASSERT_EQ(p.board.hash, compute_hash(p.board, p.side, p.lastMove)) << fen << " ply " << ply;
      ASSERT_EQ(inconsistency(p.board, p.map), "") << fen << " ply " << ply;
      Move list[MAX_MOVES], caps[MAX_MOVES];
      int n = genmoves(p, list);
      int nc = gencaptures(p, caps);
      // The captures are exactly genmoves' captures, in the same order.
      int j = 0;
      for (int i = 0; i < n; i++)
        if (move_captured(list[i]) != EMPTY) {
          ASSERT_LT(j, nc);
          ASSERT_EQ(list[i], caps[j++]);
        }
      ASSERT_EQ(j, nc);
      if (n == 0) break;

      for (int i = 0; i < n; i++) {
        const Position before = p;
        Move m = list[i];
        domove(p.board, p.map, m, p.side, 1, p.lastMove);
        ASSERT_EQ(p.board.hash, compute_hash(p.board, p.side ^ 1, m)) << fen << " ply " << ply;
        ASSERT_EQ(inconsistency(p.board, p.map), "") << fen;
        ASSERT_EQ(in_check(p.board, p.side), 0) << "generated move leaves the king attacked";
        if (has_en_passant_key(p.board, p.side ^ 1, m)) cov.epKeys++;
        undomove(p.board, p.map, m, p.side, 1, before.board.hash);
        ASSERT_TRUE(same_position(p, before)) << fen << " ply " << ply;
        // The legality trial the generators make leaves the key alone.
        domove(p.board, p.map, m, p.side, 0, NO_MOVE);
        EXPECT_EQ(p.board.hash, before.board.hash);
        undomove(p.board, p.map, m, p.side, 0, 0);
        ASSERT_TRUE(same_position(p, before));
      }

      // Prefer the rarer kinds of move now and then so every game meets them.
      Move m = list[rnd() % uint64_t(n)];
      for (int i = 0; i < n && rnd() % 4 == 0; i++) {
        Move c = list[i];
        if (move_newpiece(c) != move_piece(c) || move_capsq(c) != move_to(c) ||
            (move_piece(c) == KING &&
             (move_to(c) - move_from(c) == 2 || move_from(c) - move_to(c) == 2)))
          m = c;
      }
      if (move_piece(m) == KING &&
          (move_to(m) - move_from(m) == 2 || move_from(m) - move_to(m) == 2))
        cov.castles++;
      if (move_capsq(m) != move_to(m)) cov.enPassant++;
      if (move_newpiece(m) != move_piece(m)) cov.promotions++;
      if (move_captured(m) != EMPTY) cov.captures++;
      domove(p.board, p.map, m, p.side, 1, p.lastMove);
      p.side ^= 1;
      p.lastMove = m;
    }
  }
}

TEST(BoardRandomGames, KeysAndUndoHoldAfterEveryMove) {
  const char* starts[] = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1",
      "n1n5/PPPk4/8/8/8/8/4Kppp/5N1N w - - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/pppppppp/8/8/8/8/PPPPPPPP/4K3 w - - 0 1",
  };
  Coverage cov;
  uint64_t seed = 0x1234567u;
  for (const char* fen : starts) play_games(fen, seed += 0x9E3779B97F4A7C15ull, cov);
  // The games did meet every special kind of move.
  EXPECT_GT(cov.castles, 10);
  EXPECT_GT(cov.enPassant, 5);
  EXPECT_GT(cov.promotions, 10);
  EXPECT_GT(cov.epKeys, 10);
  EXPECT_GT(cov.captures, 100);
}

} // namespace
