// Legality from check and pin masks: genmoves must keep exactly the moves,
// order and scores of making every candidate and testing the king
// (genmoves_by_trial), in positions built to stress pins, checks and en
// passant, in positions no game reaches, and in every position a few plies
// below them; has_legal_move must agree with the length of that list.
#include <gtest/gtest.h>

#include <string>

#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board_test_util.h"
#include "tests/core_hooks.h"

namespace {

using namespace board_test;

std::string text_of(Move m) {
  char buf[8];
  return move_text(m, buf);
}

// Compares both generators at this node and below it; returns the number of
// nodes compared, and stops at the first difference.
int compare_tree(Position& p, int depth, const std::string& path) {
  Move fast[MAX_MOVES], slow[MAX_MOVES];
  const int n = genmoves(p, fast);
  const int m = genmoves_by_trial(p, slow);
  EXPECT_EQ(n, m) << path;
  EXPECT_EQ(has_legal_move(p), m > 0) << path;
  if (n != m) return 1;
  for (int i = 0; i < n; i++) {
    if (fast[i].bits != slow[i].bits) {
      ADD_FAILURE() << path << ": entry " << i << " " << text_of(fast[i]) << " instead of "
                    << text_of(slow[i]);
      return 1;
    }
  }
  int nodes = 1;
  if (depth <= 1) return nodes;
  for (int i = 0; i < n && !::testing::Test::HasFailure(); i++) {
    const MoveUndo undo = undo_point(p);
    domove(p, fast[i]);
    nodes += compare_tree(p, depth - 1, path + " " + text_of(fast[i]));
    undomove(p, fast[i], undo);
  }
  return nodes;
}

// Makes moves given as text on p, the way a front end's moves are made:
// whatever stands on the first square goes to the second.
void play(Position& p, std::initializer_list<const char*> moves) {
  for (const char* text : moves) { domove(p, parse_move(text, p)); }
}

int listed(Position& p, const char* text) {
  Move list[MAX_MOVES];
  const int n = genmoves(p, list);
  for (int i = 0; i < n; i++)
    if (text_of(list[i]) == text) return 1;
  return 0;
}

TEST(BoardLegality, HandCountedPinsAndChecks) {
  struct Case {
    const char* fen;
    int moves;
  } cases[] = {
      // The rook pinned on the e-file moves along it only (e3..e8), the king
      // has d1, f1, d2, f2.
      {"4r1k1/8/8/8/8/8/4R3/4K3 w - - 0 1", 10},
      // The bishop pinned on the diagonal: b3 or takes the queen; king c1, e1,
      // d2, e2.
      {"7k/8/8/8/q7/8/2B5/3K4 w - - 0 1", 6},
      // Checked along the first rank: the king may not step to f1 on the ray
      // behind it, nor to d1: d2, e2, f2.
      {"4k3/8/8/8/8/8/8/r3K3 w - - 0 1", 3},
      // Double check by knight and rook: only the king, to e2 or f2 (d2 is the
      // knight's, d1 and f1 the rook's); the h1 rook may not take part.
      {"4k3/8/8/8/8/5n2/8/r3K2R w K - 0 1", 2},
      // Checked by the bishop on b4: the knight blocks on c3 or d2; the king
      // has d1, f1, e2, f2 (d2 is on the ray).
      {"4k3/8/8/8/1b6/8/8/1N2K3 w - - 0 1", 6},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    Move list[MAX_MOVES];
    EXPECT_EQ(genmoves(p, list), c.moves) << c.fen;
  }
}

TEST(BoardLegality, EnPassantAgainstThePins) {
  struct Case {
    const char* fen;
    const char* step; // White's double step
    const char* capture;
    int legal;
  } cases[] = {
      // Taking e.p. would clear the fourth rank between the rook and the king.
      {"8/8/8/8/k2p3R/8/4P3/4K3 w - - 0 1", "e2e4", "d4e3", 0},
      // Without the rook it is an ordinary capture.
      {"8/8/8/8/k2p4/8/4P3/4K3 w - - 0 1", "e2e4", "d4e3", 1},
      // The double step gives check; taking the checking pawn e.p. answers it.
      {"8/8/8/5k2/3p4/8/4P3/4K3 w - - 0 1", "e2e4", "d4e3", 1},
      // The capturing pawn is pinned on the diagonal by the bishop.
      {"8/8/5k2/8/3p4/8/4P3/B3K3 w - - 0 1", "e2e4", "d4e3", 0},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    play(p, {c.step});
    EXPECT_EQ(listed(p, c.capture), c.legal) << c.fen;
    compare_tree(p, 2, c.fen);
  }
}

TEST(BoardLegality, MasksAgreeWithMakingEveryMove) {
  const char* fens[] = {
      START_FEN,
      "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1",
      "8/2p5/3p4/KP5r/1R3p1k/8/4P1P1/8 w - - 0 1",
      "r3k2r/Pppp1ppp/1b3nbN/nP6/BBP1P3/q4N2/Pp1P2PP/R2Q1RK1 w kq - 0 1",
      "rnbq1k1r/pp1Pbppp/2p5/8/2B5/8/PPP1NnPP/RNBQK2R w KQ - 1 8",
      "r3k2r/8/8/8/8/8/8/1R2K2R b Kkq - 0 1",
      // Positions no game reaches: two kings a side, no king, pawns on the
      // first and last ranks.
      "KK6/8/8/3q4/8/8/8/4k2k w - - 0 1",
      "KQ6/8/8/8/8/8/6qk/7K w - - 0 1",
      "8/8/8/3q4/8/8/8/7k w - - 0 1",
      "P3k2P/8/3r4/8/8/8/8/p3K2p w - - 0 1",
  };
  for (const char* fen : fens) {
    Position p = from_fen(fen);
    p.lastMove = NO_MOVE;
    compare_tree(p, 3, fen);
  }
}

TEST(BoardLegality, MovesMadeAsGivenStillMatch) {
  // A move of the opponent's piece leaves its colour word behind, a move from
  // an empty square empties the target: boards the masks do not cover.
  Position p = from_fen(START_FEN);
  play(p, {"e7e5", "d1h5"});
  compare_tree(p, 2, "after e7e5 d1h5");
  Position q = from_fen("4k3/8/8/8/8/8/4r3/R3K3 w Q - 0 1");
  play(q, {"e4e2", "e8e7"});
  compare_tree(q, 2, "after e4e2 e8e7");
  // Black takes White's rook over, steps it aside and back onto a5, whose
  // White colour bit stayed: a rook of both colours that checks the king on
  // f5. Moving it away as White's rook leaves only a colour bit behind, so the
  // check is gone, which no mask of the check could know.
  Position r = from_fen("4k3/8/8/R3K3/8/8/8/8 b - - 0 1");
  play(r, {"a5b5", "e5f5", "b5a5"});
  EXPECT_EQ(listed(r, "a5a8"), 1);
  compare_tree(r, 2, "after a5b5 e5f5 b5a5");
}

} // namespace
