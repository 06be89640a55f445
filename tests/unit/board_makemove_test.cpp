// Making and unmaking moves: board words, PieceMap, castle rights and the key.
#include <gtest/gtest.h>

#include "board/hash.h"
#include "board/makemove.h"
#include "board_test_util.h"

namespace {

using namespace board_test;

// Plays text moves with the key kept, as the xboard front end does for game moves.
void play(Position& p, const char* text) {
  // The text is resolved against the position before the move, since the piece, captured kind and
  // castle rights in the move word come from there.
  Move m = text_move(p, text);
  domove(p.board, p.map, m, p.side, 1, p.lastMove);
  // The side and last move change only after domove, which is given the mover's side and the
  // previous move. Swapping the order would hand it the wrong colour, or this move as its own
  // predecessor.
  p.side ^= 1;
  p.lastMove = m;
}

TEST(BoardMakemove, KeptKeyFollowsDocumentedGames) {
  struct Step {
    const char* move;
    // Zero means no reference key for this step; the comparison with compute_hash still runs.
    uint64_t key;
  };
  const Step game1[] = {{"e2e4", 0x823c9b50fd114196ull}, {"d7d5", 0x0756b94461c50fb0ull},
                        {"e4e5", 0x662fafb965db29d4ull}, {"f7f5", 0x22a48b5a8e47ff78ull},
                        {"e1e2", 0x652a607ca3f242c1ull}, {"e8f7", 0x00fdd303c946bdd9ull}};
  // The second game has an en-passant capture (b4c3) and a rook leaving a1.
  const Step game2[] = {{"a2a4", 0},
                        {"b7b5", 0},
                        {"h2h4", 0},
                        {"b5b4", 0},
                        {"c2c4", 0x3c8123ea7b067637ull},
                        {"b4c3", 0},
                        {"a1a3", 0x5c3f9b829b279560ull}};
  for (int g = 0; g < 2; g++) {
    Position p = from_fen(START_FEN);
    // This is fatal on failure because every later key builds on the starting one.
    ASSERT_EQ(p.board.hash, 0x463b96181691fc9cull);
    const Step* steps = g == 0 ? game1 : game2;
    // These counts must match the lengths of game1 and game2, so a step added to either array
    // needs its count raised too.
    int n = g == 0 ? 6 : 7;
    for (int i = 0; i < n; i++) {
      play(p, steps[i].move);
      if (steps[i].key) { EXPECT_EQ(p.board.hash, steps[i].key) << steps[i].move; }
      // The key domove updated step by step must equal one built from nothing. play has already
      // flipped the side and stored the move, so both describe the position after the move.
      EXPECT_EQ(p.board.hash, compute_hash(p.board, p.side, p.lastMove)) << steps[i].move;
    }
  }
}

TEST(BoardMakemove, CastlingMovesTheRookAndUndoRestoresEverything) {
  struct Case {
    const char* move;
    const char* kingTo;
    const char* rookFrom;
    const char* rookTo;
    // Castling drops both rights of the side that castles and keeps the opponent's two.
    uint64_t castleAfter;
  } cases[] = {
      {"e1g1", "g1", "h1", "f1", CASTLE_BK | CASTLE_BQ},
      {"e1c1", "c1", "a1", "d1", CASTLE_BK | CASTLE_BQ},
      {"e8g8", "g8", "h8", "f8", CASTLE_WK | CASTLE_WQ},
      {"e8c8", "c8", "a8", "d8", CASTLE_WK | CASTLE_WQ},
  };
  for (const Case& c : cases) {
    Position p = from_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
    if (c.move[1] == '8') { p = from_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R b KQkq - 0 1"); }
    const Position before = p;
    Move m = text_move(p, c.move);
    // The move word carries the rights held before the move, here all four: 1 + 2 + 4 + 8 = 15.
    EXPECT_EQ(move_castle(m), 15u);
    domove(p.board, p.map, m, p.side, 1, NO_MOVE);
    EXPECT_EQ(p.map[sq(c.kingTo)], uint64_t(KING)) << c.move;
    EXPECT_EQ(p.map[sq(c.rookTo)], uint64_t(ROOK)) << c.move;
    EXPECT_EQ(p.map[sq(c.rookFrom)], uint64_t(EMPTY)) << c.move;
    EXPECT_EQ(p.map[sq(c.move)], uint64_t(EMPTY)) << c.move;
    // Colour words and piece-kind words share the bb array, so a side's rooks are the AND of two
    // words.
    EXPECT_TRUE(p.board.bb[p.side] & p.board.bb[ROOK] & SetMask[sq(c.rookTo)]) << c.move;
    EXPECT_FALSE((p.board.bb[WHITE] | p.board.bb[BLACK]) & SetMask[sq(c.rookFrom)]) << c.move;
    EXPECT_EQ(p.board.castle, c.castleAfter) << c.move;
    // domove leaves p.side alone, so the side to move next is passed as p.side ^ 1, while undomove
    // below still gets the mover.
    EXPECT_EQ(p.board.hash, compute_hash(p.board, p.side ^ 1, m)) << c.move;
    undomove(p.board, p.map, m, p.side, 1, before.board.hash);
    EXPECT_TRUE(same_position(p, before)) << c.move;
  }
}

TEST(BoardMakemove, CastleRightsChangeOnlyByMoverAndOrigin) {
  struct Case {
    const char* fen;
    const char* move;
    // The bits are 1 and 2 for White's king and queen side, 4 and 8 for Black's. For example h1h5
    // clears 1 and leaves 2 | 4 | 8, and e1f1 clears 1 and 2, leaving 4 | 8.
    uint64_t castleAfter;
  } cases[] = {
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "h1h5", 2 | 4 | 8},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "a1a5", 1 | 4 | 8},
      {"r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", "e1f1", 4 | 8},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "h8h5", 1 | 2 | 8},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "a8a5", 1 | 2 | 4},
      {"r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1", "e8d8", 1 | 2},
      // A black rook leaving a1 is not a white rook: no right changes.
      {"4k3/8/8/8/8/8/8/r3K2R b KQ - 0 1", "a1a5", 1 | 2},
      // Capturing a rook on its home square leaves the right (and its key).
      {"r3k2r/8/8/8/8/8/1B6/4K3 w kq - 0 1", "b2h8", 4 | 8},
      // A rook that merely arrives in the corner changes nothing.
      {"4k3/8/8/8/8/8/7R/4K3 w - - 0 1", "h2h1", 0},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    const Position before = p;
    Move m = text_move(p, c.move);
    domove(p.board, p.map, m, p.side, 1, NO_MOVE);
    EXPECT_EQ(p.board.castle, c.castleAfter) << c.fen << " " << c.move;
    EXPECT_EQ(p.board.hash, compute_hash(p.board, p.side ^ 1, m)) << c.move;
    undomove(p.board, p.map, m, p.side, 1, before.board.hash);
    EXPECT_TRUE(same_position(p, before)) << c.move;
  }
}

TEST(BoardMakemove, EnPassantAndPromotionRoundTrip) {
  // e5xd6 after d7-d5: the pawn disappears from d5, and comes back.
  Position p = from_fen("4k3/8/8/3pP3/8/8/8/4K3 w - - 0 1");
  // The double step is built by hand because the position starts with the pawn already on d5.
  Move push = make_move(sq("d7"), sq("d5"), sq("d5"), PAWN, PAWN, EMPTY);
  // The key is recomputed with the push as last move, so it includes the en-passant part that
  // domove has to take out when it is given the same push below.
  p.board.hash = compute_hash(p.board, WHITE, push);
  Position before = p;
  // The target square d6 and the capture square d5 differ here; in an ordinary capture they are
  // the same.
  Move ep = make_move(sq("e5"), sq("d6"), sq("d5"), PAWN, PAWN, PAWN);
  domove(p.board, p.map, ep, WHITE, 1, push);
  EXPECT_EQ(p.map[sq("d5")], uint64_t(EMPTY));
  EXPECT_EQ(p.map[sq("d6")], uint64_t(PAWN));
  EXPECT_EQ(p.board.bb[BLACK], set_of({"e8"}));
  EXPECT_EQ(p.board.bb[PAWN], set_of({"d6"}));
  EXPECT_EQ(p.board.hash, compute_hash(p.board, BLACK, ep));
  undomove(p.board, p.map, ep, WHITE, 1, before.board.hash);
  EXPECT_TRUE(same_position(p, before));

  // Promotion with capture, to a queen and to a knight.
  for (const char* text : {"e7d8q", "e7d8n"}) {
    p = from_fen("3rk3/4P3/8/8/8/8/8/4K3 w - - 0 1");
    before = p;
    Move m = text_move(p, text);
    domove(p.board, p.map, m, WHITE, 1, NO_MOVE);
    int kind = text[4] == 'q' ? QUEEN : KNIGHT;
    EXPECT_EQ(p.map[sq("d8")], uint64_t(kind));
    EXPECT_EQ(p.map[sq("e7")], uint64_t(EMPTY));
    EXPECT_EQ(p.board.bb[kind], set_of({"d8"}));
    // The pawn must leave the pawn word when it promotes, and the captured rook must leave the
    // rook word.
    EXPECT_EQ(p.board.bb[PAWN] | p.board.bb[ROOK], 0u);
    EXPECT_EQ(p.board.bb[BLACK], set_of({"e8"}));
    EXPECT_EQ(p.board.hash, compute_hash(p.board, BLACK, m));
    undomove(p.board, p.map, m, WHITE, 1, before.board.hash);
    EXPECT_TRUE(same_position(p, before)) << text;
  }
}

TEST(BoardMakemove, EnPassantKeyOnlyWhenAnEnemyPawnIsBeside) {
  struct Case {
    const char* fen;
    const char* move;
    // 1 when an enemy pawn stands beside the pushed pawn. The a5 and h4 case guards against board
    // wrap: h4 is square 31 and a5 is square 32, neighbours by number but on different ranks.
    int epKey;
  } cases[] = {
      {"4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1", "e2e4", 1},
      {"4k3/8/8/8/5p2/8/4P3/4K3 w - - 0 1", "e2e4", 1},
      {"4k3/8/8/8/8/3p4/4P3/4K3 w - - 0 1", "e2e4", 0},
      {"4k3/8/8/p7/8/8/7P/4K3 w - - 0 1", "h2h4", 0},
      {"4k3/2p5/8/1P6/8/8/8/4K3 b - - 0 1", "c7c5", 1},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    Move m = text_move(p, c.move);
    domove(p.board, p.map, m, p.side, 1, NO_MOVE);
    // Passing NO_MOVE gives the key without any en-passant part, so the expected part can be added
    // separately by XOR.
    HashKey withoutEp = compute_hash(p.board, p.side ^ 1, NO_MOVE);
    HashKey expected =
        withoutEp ^ (c.epKey ? Random64[RANDOM_EN_PASSANT + file_of(move_to(m))] : 0);
    EXPECT_EQ(p.board.hash, expected) << c.fen;
  }
  // The key of the double push leaves again with the reply.
  Position p = from_fen("4k3/8/8/8/3p4/8/4P3/4K3 w - - 0 1");
  play(p, "e2e4");
  // play passes e2e4 as the last move here, which tells domove which en-passant key to remove.
  play(p, "e8d8");
  EXPECT_EQ(p.board.hash, compute_hash(p.board, WHITE, NO_MOVE));
}

TEST(BoardMakemove, KeyUntouchedWithoutKeepKey) {
  Position p = from_fen("r3k2r/pppppppp/8/8/8/8/PPPPPPPP/R3K2R w KQkq - 0 1");
  // An arbitrary value, so the check after domove shows that the key was left alone and not
  // recomputed.
  p.board.hash = 0x1234;
  const Position before = p;
  Move m = text_move(p, "e1g1");
  domove(p.board, p.map, m, WHITE, 0, NO_MOVE);
  EXPECT_EQ(p.board.hash, 0x1234u);
  undomove(p.board, p.map, m, WHITE, 0, 0);
  EXPECT_TRUE(same_position(p, before));
}

TEST(BoardMakemove, CorruptMovesStayInsideTheBoard) {
  // A move from an empty square (piece EMPTY) leaves no bit in the EMPTY word
  // and no stray key; a two-file king step at the edge moves no rook.
  Position p = from_fen("4k3/8/8/8/8/8/8/3K4 w - - 0 1");
  Move fromEmpty = make_move(sq("a3"), sq("a4"), sq("a4"), EMPTY, EMPTY, EMPTY, 0);
  HashKey saved = p.board.hash;
  domove(p.board, p.map, fromEmpty, WHITE, 1, NO_MOVE);
  EXPECT_EQ(p.board.bb[EMPTY], 0u);
  // An EMPTY piece must add nothing to the key on either square, or the kept key would drift from
  // the computed one.
  EXPECT_EQ(p.board.hash, compute_hash(p.board, BLACK, fromEmpty));
  undomove(p.board, p.map, fromEmpty, WHITE, 1, saved);
  EXPECT_EQ(p.board.bb[EMPTY], 0u);

  const Position before = p;
  // When castling e1c1 the king lands on square 2 and the rook comes from square 0, two lower. The
  // same step from d1 lands on square 1, where two lower would be -1, off the board.
  Move kingEdge = make_move(sq("d1"), sq("b1"), sq("b1"), KING, KING, EMPTY, 0);
  domove(p.board, p.map, kingEdge, WHITE, 1, NO_MOVE);
  EXPECT_EQ(p.map[sq("b1")], uint64_t(KING));
  undomove(p.board, p.map, kingEdge, WHITE, 1, before.board.hash);
  EXPECT_TRUE(same_position(p, before));
  // Piece fields are four bits wide, so 15, 12 and 9 fit in the word although they lie above
  // EMPTY, which is 8. Only the EMPTY word is checked afterwards, not a full restore.
  Move junkKinds = make_move(sq("d1"), sq("d2"), sq("d2"), 15, 12, 9, 0);
  domove(p.board, p.map, junkKinds, WHITE, 1, NO_MOVE);
  undomove(p.board, p.map, junkKinds, WHITE, 1, before.board.hash);
  EXPECT_EQ(p.board.bb[EMPTY], 0u);
}

} // namespace
