// Static evaluation: hand-derived scores, colour symmetry, the mate test and
// positions only a set-up can make.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/movegen.h"
#include "eval/evaluate.h"

namespace {

class EvalEvaluate : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_board_tables(); }
};

// One pawn cache for every evaluation here: a hit gives exactly what
// computing the terms would, so sharing it changes no score.
PawnCache& pawns() {
  static const std::unique_ptr<PawnCache> cache = std::make_unique<PawnCache>();
  return *cache;
}

// An empty position with WHITE to move (a FEN without a side keeps it).
Position blank_position() {
  Position p{};
  p.side = WHITE;
  return p;
}

void load(Position& p, const std::string& fen) { read_fen(fen.c_str(), p); }

int eval_fen(const std::string& fen, bool inCheck = false, int ply = 0) {
  Position p = blank_position();
  load(p, fen);
  return evaluate(p, inCheck, ply, pawns());
}

// The same position turned through 180 degrees with the colours swapped:
// reversing the placement field mirrors both ranks and files, and swapping the
// case of every letter swaps the colours. Side to move flips too.
std::string rotate_colours(const std::string& fen) {
  std::string placement = fen.substr(0, fen.find(' '));
  std::reverse(placement.begin(), placement.end());
  for (char& c : placement) c = char(isupper(c) ? tolower(c) : toupper(c));
  char side = fen[fen.find(' ') + 1] == 'w' ? 'b' : 'w';
  return placement + " " + side + " - - 0 1";
}

struct Case {
  const char* fen;
  int score;
  const char* why;
};

// Every value below is derived by hand from the material, square-bonus and
// piece-square tables and the mobility counts; the breakdown is in `why`.
const Case OrdinaryCases[] = {
    {"rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", 0, "initial position"},
    {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1", 36,
     "1.e4: pawn +18, Bf1 diagonal +8, Qd1 diagonal +8, Ng1 reaches e2 +2"},
    {"4k3/8/8/8/8/8/8/4K3 w - - 0 1", 0, "kings alone"},
    {"4k3/8/8/8/8/8/8/3QK3 w - - 0 1", 1206, "Qd1: 1200 + rook lines 10 -> 3, diagonals 7 -> 3"},
    {"4k3/8/8/8/8/8/8/R3K3 w - - 0 1", 618, "Ra1: 600 + 15 no own pawns + 10 squares -> 3"},
    {"4k3/8/8/8/8/8/8/1N2K3 w - - 0 1", 342, "Nb1: 360 - 20 no own pawns + 3 squares -> 2"},
    {"4k3/8/8/8/8/4P3/4P3/4K3 w - - 0 1", 197, "e2 100 + e3 107 - 10 doubled"},
    {"4k3/8/8/8/4P3/4P3/4P3/4K3 w - - 0 1", 305,
     "e2 100 + e3 107 + e4 118, front two charged 10 each as doubled"},
    {"4k3/8/8/4p3/4P3/8/8/4K3 w - - 0 1", 0, "e4 and e5 each charged 10 as blocked"},
    {"4k3/4P3/8/8/8/8/8/4K3 w - - 0 1", 145,
     "e7 pawn 155 - 10 blocked by the black king, kings 5 each"},
    {"k7/8/1Q6/8/8/8/8/7K b - - 0 1", 1208,
     "stalemate scores as usual: Qb6 1200 + rook lines 14 -> 4, diagonals 9 -> 4"},
    {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 314,
     "Ra8 600 + 15 + 13 squares -> 4; black f7 105, g7 100, h7 100"},
};

TEST_F(EvalEvaluate, HandDerivedScores) {
  for (const Case& c : OrdinaryCases) EXPECT_EQ(eval_fen(c.fen), c.score) << c.why << ": " << c.fen;
}

TEST_F(EvalEvaluate, ColourSwapNegatesTheScore) {
  // Every table is indexed from its owner's side, so rotating the board and
  // swapping colours must negate the score exactly (the queen table's file
  // asymmetry is mirrored too).
  const char* extra[] = {
      "r1bqk2r/pp2bppp/2n1pn2/2pp4/3P4/2PBPN2/PP1N1PPP/R1BQK2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "4k3/8/8/8/Q7/8/8/4K3 w - - 0 1",
      "2q1k3/pp3ppp/8/3Pp3/8/8/PPP2PPP/2Q1K2R b - - 0 1",
  };
  std::string fens[std::size(OrdinaryCases) + std::size(extra)];
  int n = 0;
  for (const Case& c : OrdinaryCases) fens[n++] = c.fen;
  for (const char* f : extra) fens[n++] = f;
  for (const std::string& fen : fens)
    EXPECT_EQ(eval_fen(rotate_colours(fen)), int16_t(-eval_fen(fen))) << fen;
}

TEST_F(EvalEvaluate, SumIsTakenModulo65536) {
  // 31 white queens on ranks 1-4: material and tables 37225 (rank 1 without
  // e1: 8330, rank 2: 9605, rank 3: 9635, rank 4: 9655); the 23 queens of
  // ranks 1-3 cannot move (-10 each), the rank-4 queens have 4 file squares
  // (+1 each) and 4,5,6,7,7,6,5,4 diagonal squares (+20 in all): -202.
  // 37023 read as a signed 16-bit value is 37023 - 65536.
  EXPECT_EQ(eval_fen("4k3/8/8/8/QQQQQQQQ/QQQQQQQQ/QQQQQQQQ/QQQQKQQQ w - - 0 1"), 37023 - 65536);
}

TEST_F(EvalEvaluate, MateScoresDependOnPlyAndSide) {
  const char* whiteMated = "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3";
  const char* blackMated = "R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1";
  EXPECT_EQ(eval_fen(whiteMated, 1, 3), -29997);
  EXPECT_EQ(eval_fen(blackMated, 1, 3), 29997);
  EXPECT_EQ(eval_fen(blackMated, 1, 40), 29960);
  // Without the flag the mated side gets the ordinary score (314, above).
  EXPECT_EQ(eval_fen(blackMated, 0, 3), 314);
  // In check with an escape (h7 is free): the ordinary score, 619 for the
  // rook against 205 for f7 and g7.
  EXPECT_EQ(eval_fen("R5k1/5pp1/8/8/8/8/8/6K1 b - - 0 1", 1, 3), 414);
}

TEST_F(EvalEvaluate, MateTestLeavesThePositionUnchanged) {
  Position p = blank_position();
  load(p, "rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3");
  Position before = p;
  evaluate(p, true, 3, pawns());
  EXPECT_EQ(memcmp(&p.board, &before.board, sizeof p.board), 0);
  EXPECT_EQ(memcmp(p.map, before.map, sizeof p.map), 0);
}

TEST_F(EvalEvaluate, EscapeOnlyByEnPassantScoresAsMate) {
  // White has just played b2-b4+ against the king on a5: a4 and b5 are
  // covered by Nc3, a6 and b6 by Qd6, and b4 is guarded by the queen along
  // d6-c5. The only answer is c4xb3 en passant.
  Position p = blank_position();
  load(p, "8/8/3Q4/k7/1Pp5/2N5/8/7K b - - 0 1");
  Move doublePush = make_move(9, 25, 25, PAWN, PAWN, EMPTY);
  Move list[MAX_MOVES];
  p.lastMove = doublePush;
  ASSERT_EQ(genmoves(p, list), 1);
  EXPECT_EQ(move_capsq(list[0]), 25); // the fixture's one escape is the en-passant capture
  EXPECT_EQ(evaluate(p, true, 3, pawns()), 29997);
}

TEST_F(EvalEvaluate, PositionsOnlyASetUpCanMake) {
  // Pawns on their first or last rank: the square past the board edge holds
  // nothing. White a1 and a8, black h1, all on table entries worth 0: 200 - 100.
  // (Wrapping a1 - 8 round to a8 would wrongly charge a doubled pawn.)
  EXPECT_EQ(eval_fen("P3k3/8/8/8/8/8/8/P3K2p w - - 0 1"), 100);
  EXPECT_EQ(eval_fen(rotate_colours("P3k3/8/8/8/8/8/8/P3K2p w - - 0 1")), -100);

  // Sixteen white pawns (ranks 3 and 4): pawn-count terms past the table
  // count 0. Pawns 846 + 874 - 80 doubled; Ra1 600 + 0 + one square (a2)
  // -2; Nb1 360 + 0 + one square (d2) -4.
  EXPECT_EQ(eval_fen("4k3/8/8/8/PPPPPPPP/PPPPPPPP/8/RN2K3 w - - 0 1"), 2594);

  // A board full of pawns of both sides with knights and rooks among them:
  // no exact value, only that every table read stays inside its table (the
  // sanitizer build checks) and colours swap cleanly.
  const char* crowded =
      "nrpppppp/pppppppp/pppppkpp/pppppppp/PPPPPPPP/PPKPPPPP/PPPPPPPP/PPPPPPRN w - - 0 1";
  EXPECT_EQ(eval_fen(rotate_colours(crowded)), int16_t(-eval_fen(crowded)));
}

} // namespace
