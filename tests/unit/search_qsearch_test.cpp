// Quiescence search: what it returns and which counters it touches.
#include "board/check.h"
#include "eval/evaluate.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

class QSearchTest : public ::testing::Test {
protected:
  int16_t run(const Position& p, int16_t alpha, int16_t beta, int ply = 0, bool counted = true) {
    Worker& w = rig.fresh(p, ply);
    int16_t s = qsearch(w, ply, alpha, beta, counted);
    EXPECT_TRUE(rig.holds(p)) << "board not restored";
    return s;
  }
  const SearchStatistics& stats() const { return rig.worker->stats; }

  // Stand-pat score of the side to move, from the evaluation.
  int16_t stand_pat(Position& p, int ply) {
    int e = int16_t(evaluate(p, in_check(p.board, p.side), ply, rig.worker->pawns));
    return int16_t(p.side == BLACK ? -e : e);
  }

  SearchRig rig;
};

TEST_F(QSearchTest, StandPatAtBetaReturnsBetaWithoutGenerating) {
  // Kings e1/e8 and a white queen d1 evaluate to 1206.
  Position p = from_fen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  EXPECT_EQ(run(p, -32000, 1000), 1000);
  EXPECT_EQ(run(p, -32000, 1206), 1206);
  // A capture is on the board here, but stand pat cuts before generation.
  Position q = from_fen("4k3/8/8/3q4/8/8/8/3RK3 w - - 0 1");
  int16_t e = stand_pat(q, 0);
  EXPECT_EQ(run(q, -32000, int16_t(e - 50)), e - 50);
  EXPECT_EQ(stats().nodes, 1u);
  EXPECT_EQ(stats().moves, 0u);
  EXPECT_EQ(stats().betaCuts, 0);
  EXPECT_EQ(stats().alphaCuts, 0);
}

TEST_F(QSearchTest, QuietPositionReturnsEvaluationWhateverTheWindow) {
  Position p = from_fen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  EXPECT_EQ(run(p, -32000, 32000), 1206);
  EXPECT_EQ(run(p, 1500, 2000), 1206); // below alpha
  Position b = from_fen("4k3/8/8/8/8/8/8/3QK3 b - - 0 1");
  EXPECT_EQ(run(b, -32000, 32000), -1206);
  // In check without captures: the evaluation comes back even above beta.
  Position c = from_fen("4k3/8/8/8/8/8/8/4QK2 b - - 0 1");
  ASSERT_TRUE(in_check(c.board, BLACK));
  int16_t e = stand_pat(c, 0);
  EXPECT_EQ(run(c, -32000, int16_t(e - 100)), e);
}

TEST_F(QSearchTest, MateWithoutCaptureScoresAbsolutePly) {
  struct Case {
    const char* fen;
    int ply;
  } cases[] = {
      // Fool's mate: WHITE to move, mated.
      {"rnb1kbnr/pppp1ppp/8/4p3/6Pq/5P2/PPPPP2P/RNBQKBNR w KQkq - 1 3", 4},
      // Back-rank mate: BLACK to move, mated.
      {"R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1", 7},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    EXPECT_EQ(run(p, -32000, 32000, c.ply), c.ply - 30000) << c.fen;
  }
}

TEST_F(QSearchTest, InCheckOnlyCapturesAndAlphaUntouchedByEvaluation) {
  // WHITE in check from the rook on a1; the only capture, Qxa1, loses the
  // queen to Nxa1. With alpha between that line and the evaluation, alpha
  // comes back: in check the evaluation neither stands pat nor raises alpha.
  Position p = from_fen("6k1/8/8/8/3Q4/1n6/8/r6K w - - 0 1");
  ASSERT_TRUE(in_check(p.board, WHITE));
  int16_t e = stand_pat(p, 0);
  int16_t alpha = int16_t(e - 200);
  EXPECT_EQ(run(p, alpha, int16_t(e + 500)), alpha);
  // Qxa1, then Nxa1, which reaches black's beta; nothing raises white's alpha.
  EXPECT_EQ(stats().moves, 2u);
  EXPECT_EQ(stats().nodes, 3u);
  EXPECT_EQ(stats().betaCuts, 1);
  EXPECT_EQ(stats().alphaCuts, 0);
}

TEST_F(QSearchTest, CaptureReachingBetaIsReturnedUnchanged) {
  // Rxd5 wins the queen; black then has no capture and stands on its
  // evaluation, which comes back negated as the capture's score.
  Position p = from_fen("6k1/8/8/3q4/8/8/8/3R2K1 w - - 0 1");
  Position after = p;
  Move rxd5 = text_move(p, "d1d5");
  domove(after, rxd5);
  int16_t expected = int16_t(evaluate(after, false, 1, rig.worker->pawns));
  ASSERT_GT(expected, 100);
  EXPECT_EQ(run(p, -32000, 100), expected);
  EXPECT_EQ(stats().betaCuts, 1);
  EXPECT_EQ(stats().alphaCuts, 0);
  EXPECT_EQ(stats().nodes, 2u);
  EXPECT_EQ(stats().moves, 1u);
  // Uncounted: nodes stay at zero, generated moves are still counted.
  EXPECT_EQ(run(p, -32000, 100, 0, 0), expected);
  EXPECT_EQ(stats().nodes, 0u);
  EXPECT_EQ(stats().moves, 1u);
}

} // namespace
