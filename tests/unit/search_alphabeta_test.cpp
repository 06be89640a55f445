// Alpha-beta search: repetition, mate and stalemate scores, extensions, the
// use of table entries, where null moves and reductions may and may not
// happen, and the guard against table moves that do not fit the board.
//
// Much of what the search decides is visible in the transposition table: a
// node that fails high stores its key with horizon = extended depth +
// absolute ply, so probing the key of a child tells the depth that child was
// searched to, and the key "position with the other side to move" appears
// only through a null move.
#include <algorithm>
#include <vector>

#include "board/check.h"
#include "eval/evaluate.h"
#include "tests/unit/search_test_util.h"

namespace {

using namespace search_test;

constexpr int NONE = -1000;

class AlphaBetaTest : public ::testing::Test {
protected:
  // Searches p at `ply` on a fresh table (fresh: else on the worker and
  // table as they stand); checks the position is restored.
  int16_t search(const Position& p, int depth, int ply, int16_t alpha, int16_t beta,
                 bool allowNull = true, bool fresh = true) {
    Worker& w = fresh ? rig.fresh(p, ply) : *rig.worker;
    int16_t s = alphabeta(w, depth, ply, alpha, beta, {true, allowNull});
    EXPECT_TRUE(rig.holds(p)) << "board not restored";
    return s;
  }

  const SearchStatistics& stats() const { return rig.worker->stats; }

  int horizon_of(HashKey key) const {
    TTEntry e;
    return rig.table.probe(key, e) && e.flag <= TT_LOWER ? e.horizon : NONE;
  }

  // Horizon stored for the position after m, or NONE.
  int child_horizon(const Position& p, Move m) const {
    Position c = p;
    domove(c.board, c.map, m, c.side, 1, c.lastMove);
    return horizon_of(c.board.hash);
  }

  // Horizon stored for the position with the other side to move (null move).
  int null_child_horizon(const Position& p) const {
    return horizon_of(p.board.hash ^ Random64[RANDOM_TURN]);
  }

  SearchRig rig;
};

TEST_F(AlphaBetaTest, ThirdOccurrenceIsDrawSecondIsNot) {
  // A queen up: far from a draw unless the repetition rule says so.
  Position p = from_fen("4k3/8/8/8/8/8/8/3QK3 w - - 0 1");
  const HashKey k = p.board.hash;
  struct Case {
    const char* name;
    int marks[4]; // plies below 6 that hold the key
    bool draw;
  } cases[] = {
      {"two earlier at even distance", {0, 2, -1, -1}, true},
      {"two earlier, one at the start of the game", {4, 0, -1, -1}, true},
      {"one earlier", {2, -1, -1, -1}, false},
      {"others at odd distance only count once", {1, 3, 5, 2}, false},
  };
  for (const Case& c : cases) {
    Worker& w = rig.fresh(p, 6);
    w.lineKeys[0] = 0;
    for (int m : c.marks) {
      if (m >= 0) rig.gameKeys[m] = k;
    }
    int16_t s = search(p, 2, 6, -32000, 32000, true, false);
    if (c.draw) {
      EXPECT_EQ(s, 0) << c.name;
      EXPECT_EQ(stats().nodes, 0u) << c.name; // returned before counting
    } else {
      EXPECT_GT(s, 1000) << c.name;
    }
    EXPECT_EQ(w.lineKeys[0], k) << c.name; // its own entry is written first
  }
}

TEST_F(AlphaBetaTest, RepetitionCountsTheLineAndTheGameTogether) {
  // The keys before the root are the game's, those from the root on the
  // line's own: the count runs over both, same side to move only. Root at
  // ply 4, the node at ply 8; k marks the plies that hold the node's key.
  const HashKey k = 0xC0FFEE, other = 0xBEEF;
  struct Case {
    const char* name;
    std::vector<int> marks;
    bool third;
  } cases[] = {
      {"one in the line, one in the game", {6, 2}, true},
      {"two in the game", {0, 2}, true},
      {"two in the line", {4, 6}, true},
      {"one in the line only", {6}, false},
      {"one in the game only", {0}, false},
      {"odd distances do not count", {7, 5, 3, 1}, false},
  };
  for (const Case& c : cases) {
    Worker& w = rig.fresh(from_fen(board_test::START_FEN), 4);
    for (int ply = 0; ply < 8; ++ply) {
      HashKey& slot = ply < 4 ? rig.gameKeys[ply] : w.lineKeys[ply - 4];
      slot = std::find(c.marks.begin(), c.marks.end(), ply) != c.marks.end() ? k : other;
    }
    EXPECT_EQ(w.record_and_repeats(8, k), c.third) << c.name;
    EXPECT_EQ(w.lineKeys[4], k) << c.name;
  }
}

TEST_F(AlphaBetaTest, MateAndStalemateScores) {
  // BLACK mated by the rook on a8; BLACK stalemated by the queen on g6.
  Position mate = from_fen("R5k1/5ppp/8/8/8/8/8/6K1 b - - 0 1");
  EXPECT_EQ(search(mate, 1, 50, -32000, 32000), -29950);
  EXPECT_EQ(search(mate, 3, 11, -32000, 32000), 11 - 30000);
  Position stale = from_fen("7k/8/6Q1/8/8/8/8/K7 b - - 0 1");
  EXPECT_EQ(search(stale, 1, 50, -32000, 32000), 0);
  EXPECT_EQ(search(stale, 4, 7, -500, 500), 0);
}

TEST_F(AlphaBetaTest, CheckAndPromotionExtendDepthZero) {
  // At depth 0 a plain node goes to the quiescence search and stores nothing;
  // in check, or right after a promotion, it is searched one ply (horizon
  // 1 + ply in the table).
  Position quiet = from_fen("4k3/8/8/8/8/8/3Q4/4K3 b - - 0 1");
  search(quiet, 0, 9, -32000, 32000);
  EXPECT_EQ(horizon_of(quiet.board.hash), NONE);

  Position check = from_fen("4k3/8/8/8/8/8/4Q3/4K3 b - - 0 1");
  ASSERT_TRUE(in_check(check.board, BLACK));
  search(check, 0, 9, -32000, 32000);
  EXPECT_EQ(horizon_of(check.board.hash), 1 + 9);

  // WHITE has just played a7a8=Q; BLACK to move, not in check.
  Position before = from_fen("8/P7/8/8/8/8/2k5/4K3 w - - 0 1");
  Position promo = before;
  Move a8q = text_move(before, "a7a8q");
  domove(promo.board, promo.map, a8q, WHITE, 1, NO_MOVE);
  promo.side = BLACK;
  promo.lastMove = a8q;
  ASSERT_FALSE(in_check(promo.board, BLACK));
  search(promo, 0, 9, -32000, 32000);
  EXPECT_EQ(horizon_of(promo.board.hash), 1 + 9);
}

TEST_F(AlphaBetaTest, TableEntryBoundAndMove) {
  // BLACK a queen down: every move fails low, so the node returns alpha.
  Position p = from_fen("4k3/8/8/8/8/8/8/3QK3 b - - 0 1");
  const int ply = 4, depth = 2; // horizon of the node: depth + ply = 6
  const Move kf7 = make_move(60, 53, 53, KING, KING, EMPTY);
  struct Case {
    const char* name;
    uint8_t flag;
    int8_t horizon;
    int16_t score;
    int16_t alpha, beta;
    int16_t expected; // NONE: the real search result
    int ttMove;
  } cases[] = {
      {"lower bound reaching beta cuts", TT_LOWER, 6, 700, -100, 100, 700, 0},
      {"exact entry cuts only at beta", TT_EXACT, 7, 300, -100, 100, 300, 0},
      {"exact entry below beta only raises alpha", TT_EXACT, 6, 50, -100, 100, 50, 1},
      {"shallower entry gives its move, no bound", TT_LOWER, 5, 700, -100, 100, NONE, 1},
      {"wrapped horizon 130 gives no bound", TT_LOWER, int8_t(130), 700, -100, 100, NONE, 1},
      {"empty flag gives nothing", TT_EMPTY, 100, 700, -100, 100, NONE, 0},
  };
  const int16_t real = search(p, depth, ply, -100, 100);
  ASSERT_EQ(real, -100);
  for (const Case& c : cases) {
    rig.fresh(p, ply);
    rig.table.store(p.board.hash, kf7, c.score, c.flag, c.horizon);
    TTEntry e;
    ASSERT_EQ(rig.table.probe(p.board.hash, e), 1);
    ASSERT_EQ(e.flag, c.flag);
    int16_t s = search(p, depth, ply, c.alpha, c.beta, true, false);
    EXPECT_EQ(s, c.expected == NONE ? real : c.expected) << c.name;
    EXPECT_EQ(stats().ttMove, c.ttMove) << c.name;
    if (c.expected != NONE && c.ttMove == 0) EXPECT_EQ(stats().nodes, 1u) << c.name;
  }
}

TEST_F(AlphaBetaTest, TableMoveIsSearchedFirst) {
  // Both Rxd5 (a capture) and Qa6+ (a quiet move) win for WHITE at once. On
  // its own the search cuts on the capture, which comes first; with Qa6 in
  // the table that move is searched first and cuts instead.
  Position p = from_fen("k7/8/8/3q4/8/8/8/3R1QK1 w - - 0 1");
  const int ply = 2;
  search(p, 1, ply, 100, 101);
  TTEntry e;
  ASSERT_EQ(rig.table.probe(p.board.hash, e), 1);
  EXPECT_EQ(text_of(e.move), "d1d5");

  const Move qf1a6 = text_move(p, "f1a6");
  rig.fresh(p, ply);
  rig.table.store(p.board.hash, qf1a6, 0, TT_LOWER, 1);
  search(p, 1, ply, 100, 101, true, false);
  ASSERT_EQ(rig.table.probe(p.board.hash, e), 1);
  EXPECT_EQ(text_of(e.move), "f1a6");
  EXPECT_EQ(stats().ttMove, 1);
  EXPECT_EQ(stats().betaCuts, 1);
}

TEST_F(AlphaBetaTest, NullMoveOnlyWhereAllowed) {
  // With beta above what the side can reach, a tried null move fails low: its
  // child cuts and stores the key of the position with the other side to
  // move, at horizon null depth + ply + 1. No other node has that key.
  const char* opening = "r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3";
  const char* checked = "r1bqk1nr/pppp1ppp/2n5/4p3/1b2P3/3P1N2/PPP2PPP/RNBQKB1R w KQkq - 1 4";
  // BLACK with king and rook only, then with a pawn more.
  const char* twoPieces = "4k2r/8/8/8/8/8/PPP5/R3K2R w - - 0 1";
  const char* threePieces = "4k2r/7p/8/8/8/8/PPP5/R3K2R w - - 0 1";
  const int ply = 4;
  struct Case {
    const char* name;
    const char* fen;
    int depth;
    int16_t alpha, beta;
    int allowNull;
    int nullDepth;      // 0: no null move
    int16_t tableBound; // 0: none; else an exact entry that raises alpha
  } cases[] = {
      {"allowed, depth 3 gives null depth 1", opening, 3, 299, 300, 1, 1, 0},
      {"allowed at beta 29000", opening, 3, 28999, 29000, 1, 1, 0},
      {"allow_null 0", opening, 3, 299, 300, 0, 0, 0},
      {"D = 2", opening, 2, 299, 300, 1, 0, 0},
      {"window of 2", opening, 3, 298, 300, 1, 0, 0},
      {"root window -32000..32000", opening, 3, -32000, 32000, 1, 0, 0},
      {"beta above 29000", opening, 3, 29000, 29001, 1, 0, 0},
      {"in check (D = 3 by extension)", checked, 2, 299, 300, 1, 0, 0},
      {"a side with two pieces", twoPieces, 3, 4999, 5000, 1, 0, 0},
      {"both sides with three pieces", threePieces, 3, 4999, 5000, 1, 1, 0},
      // The window is judged as the node was called, before the table's bound
      // raised alpha to 299.
      {"window of 300 narrowed to 1 by the table", opening, 3, 0, 300, 1, 0, 299},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    if (std::string(c.name).rfind("in check", 0) == 0) ASSERT_TRUE(in_check(p.board, p.side));
    rig.fresh(p, ply);
    if (c.tableBound != 0) {
      rig.table.store(p.board.hash, text_move(p, "b1c3"), c.tableBound, TT_EXACT, 100);
    }
    search(p, c.depth, ply, c.alpha, c.beta, c.allowNull, false);
    const int h = null_child_horizon(p);
    if (c.nullDepth == 0) {
      EXPECT_EQ(h, NONE) << c.name;
    } else {
      EXPECT_EQ(h, c.nullDepth + ply + 1) << c.name;
    }
  }
}

TEST_F(AlphaBetaTest, LateMoveReductionOnlyWhereAllowed) {
  // With alpha far above what WHITE can reach every child fails high and
  // stores its horizon, which tells the depth each quiet move was searched to.
  const char* quiet = "6k1/8/2n1n3/8/3P4/2P1P3/8/1N4NK w - - 0 1";
  const char* checked = "6k1/8/2n1n3/8/1b1P4/4P3/8/1N2K1N1 w - - 0 1";
  const char* twoPieces = "6k1/8/4n3/8/3P4/2P1P3/8/1N4NK w - - 0 1";
  const char* checks = "6k1/5pp1/7p/8/8/8/5PPP/R3R1K1 w - - 0 1";
  struct Case {
    const char* name;
    const char* fen;
    int depth, ply;
    int16_t alpha, beta;
    bool reduce; // the fourth and later quiet moves that give no check
  } cases[] = {
      {"null window, ply 4, depth 4", quiet, 4, 4, 2000, 2001, true},
      {"ply 2", quiet, 4, 2, 2000, 2001, false},
      {"ply 3", quiet, 4, 3, 2000, 2001, true},
      {"wide window", quiet, 4, 4, 2000, 3000, false},
      {"root window", quiet, 4, 4, -32000, 32000, false},
      {"depth 2", quiet, 2, 4, 2000, 2001, false},
      {"in check", checked, 3, 4, 2000, 2001, false},
      {"a side with two pieces", twoPieces, 4, 4, 2000, 2001, false},
      {"checking moves", checks, 4, 4, 2000, 2001, true},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    const int inCheck = in_check(p.board, p.side);
    const int D = c.depth + inCheck;
    search(p, c.depth, c.ply, c.alpha, c.beta, false);
    Move list[MAX_MOVES];
    const int n = genquiets(p, list);
    ASSERT_GE(n, 5) << c.name;
    int reducedSeen = 0, checkSeen = 0;
    for (int j = 0; j < n; ++j) {
      Position after = p;
      domove(after.board, after.map, list[j], p.side, 1, p.lastMove);
      const int givesCheck = in_check(after.board, p.side ^ 1);
      const bool reduced = c.reduce && j >= 3 && !givesCheck;
      // The child's extended depth: one less than the node's, one less again
      // when reduced, one more when the move gives check.
      const int expected = (D - 1 - (reduced ? 1 : 0) + givesCheck) + c.ply + 1;
      EXPECT_EQ(child_horizon(p, list[j]), expected) << c.name << ": " << text_of(list[j]);
      reducedSeen += reduced;
      checkSeen += j >= 3 && givesCheck;
    }
    if (c.reduce) EXPECT_GT(reducedSeen, 0) << c.name;
    if (std::string(c.name) == "checking moves") EXPECT_GT(checkSeen, 0);
  }
}

TEST_F(AlphaBetaTest, ReducedMoveThatCutsIsSearchedAgainAtFullDepth) {
  // d4d5 forks the knights on c6 and e6; it stands seventh among the quiet
  // moves, so it is reduced. Its reduced search reaches beta and is repeated
  // at full depth, which shows in the grandchildren: after d4d5 and BLACK's
  // first quiet reply, WHITE's node was searched to depth 2 (horizon
  // 2 + ply + 2) rather than the depth 1 of the reduced search.
  Position p = from_fen("6k1/8/2n1n3/8/3P4/2P1P3/8/1N4NK w - - 0 1");
  const int ply = 4;
  const int16_t e = int16_t(evaluate(p, false, ply, rig.worker->pawns));
  const int16_t alpha = int16_t(e + 150);
  Move list[MAX_MOVES];
  const int n = genquiets_as(p, list, WHITE);
  const Move fork = text_move(p, "d4d5");
  int j = 0;
  while (j < n && list[j] != fork) ++j;
  ASSERT_GE(j, 3);
  ASSERT_LT(j, n);

  const int16_t s = search(p, 4, ply, alpha, int16_t(alpha + 1), false);
  EXPECT_GT(s, alpha);
  TTEntry entry;
  ASSERT_EQ(rig.table.probe(p.board.hash, entry), 1);
  EXPECT_EQ(entry.move, fork);

  Position child = p;
  domove(child, fork);
  Move replies[MAX_MOVES];
  ASSERT_GT(genquiets(child, replies), 0);
  Position grandchild = child;
  domove(grandchild, replies[0]);
  ASSERT_FALSE(in_check(grandchild.board, WHITE));
  EXPECT_EQ(horizon_of(grandchild.board.hash), 2 + ply + 2) << text_of(replies[0]);
}

TEST_F(AlphaBetaTest, MoveFitTest) {
  struct Case {
    const char* name;
    const char* fen;
    Move m;
    int fits;
  } cases[] = {
      {"quiet knight move", board_test::START_FEN, make_move(6, 21, 21, KNIGHT, KNIGHT, EMPTY), 1},
      {"wrong kind on from", board_test::START_FEN, make_move(6, 21, 21, BISHOP, BISHOP, EMPTY), 0},
      {"enemy piece on from", board_test::START_FEN, make_move(62, 45, 45, KNIGHT, KNIGHT, EMPTY),
       0},
      {"empty from", board_test::START_FEN, make_move(20, 28, 28, PAWN, PAWN, EMPTY), 0},
      {"quiet onto an occupied square", board_test::START_FEN,
       make_move(3, 11, 11, QUEEN, QUEEN, EMPTY), 0},
      {"capture of an empty square", board_test::START_FEN,
       make_move(12, 21, 21, PAWN, PAWN, KNIGHT), 0},
      {"capture of an own piece", board_test::START_FEN, make_move(1, 11, 11, KNIGHT, KNIGHT, PAWN),
       0},
      {"no move", board_test::START_FEN, NO_MOVE, 0},
      {"newpiece EMPTY", board_test::START_FEN, make_move(6, 21, 21, KNIGHT, EMPTY, EMPTY), 0},
      {"a knight turning into a queen", board_test::START_FEN,
       make_move(6, 21, 21, KNIGHT, QUEEN, EMPTY), 0},
      {"castling with the rook home", "r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1",
       make_move(4, 6, 6, KING, KING, EMPTY), 1},
      {"queen-side castling", "r3k2r/8/8/8/8/8/8/R3K2R b KQkq - 0 1",
       make_move(60, 58, 58, KING, KING, EMPTY), 1},
      {"castling with no rook", "r3k2r/8/8/8/8/8/8/R3K3 w KQkq - 0 1",
       make_move(4, 6, 6, KING, KING, EMPTY), 0},
      {"castling onto an enemy rook", "r3k2r/8/8/8/8/8/8/R3K2r w KQkq - 0 1",
       make_move(4, 6, 6, KING, KING, EMPTY), 0},
      {"queen-side castling with b1 occupied", "r3k2r/8/8/8/8/8/8/RN2K2R w KQkq - 0 1",
       make_move(4, 2, 2, KING, KING, EMPTY), 0},
      {"king two files away from home", "4k3/8/8/8/8/8/8/3K3R w - - 0 1",
       make_move(3, 5, 5, KING, KING, EMPTY), 0},
      // En passant fits on the board alone (BLACK pawn d4 takes e4 via e3).
      {"en passant", "4k3/8/8/8/3pP3/8/8/4K3 b - - 0 1", make_move(27, 20, 28, PAWN, PAWN, PAWN),
       1},
      {"en passant onto an occupied square", "4k3/8/8/8/3pP3/4N3/8/4K3 b - - 0 1",
       make_move(27, 20, 28, PAWN, PAWN, PAWN), 0},
      {"en passant of a knight", "4k3/8/8/8/3pN3/8/8/4K3 b - - 0 1",
       make_move(27, 20, 28, PAWN, PAWN, KNIGHT), 0},
      {"promotion", "8/4P3/8/8/8/8/k7/4K3 w - - 0 1", make_move(52, 60, 60, PAWN, QUEEN, EMPTY), 1},
  };
  for (const Case& c : cases) {
    Position p = from_fen(c.fen);
    EXPECT_EQ(tt_move_fits(p, c.m), c.fits) << c.name;
  }

  // Every legal move fits, along a few pseudo-random games.
  uint32_t rng = 99;
  for (const char* fen : {board_test::START_FEN,
                          "r3k2r/p1ppqpb1/bn2pnp1/3PN3/1p2P3/2N2Q1p/PPPBBPPP/R3K2R w KQkq - 0 1"}) {
    Position p = from_fen(fen);
    for (int step = 0; step < 80; ++step) {
      Move all[MAX_MOVES];
      int n = genmoves(p, all);
      if (n == 0) break;
      for (int i = 0; i < n; ++i) { ASSERT_EQ(tt_move_fits(p, all[i]), 1) << text_of(all[i]); }
      rng = rng * 1103515245u + 12345u;
      Move m = all[(rng >> 16) % uint32_t(n)];
      domove(p.board, p.map, m, p.side, 1, p.lastMove);
      p.side ^= 1;
      p.lastMove = m;
    }
  }
}

TEST_F(AlphaBetaTest, MisfitTableMoveIsIgnored) {
  // A planted entry whose move does not fit (a queen move from an empty
  // square) changes nothing: same score, same counters, board intact.
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  const int16_t plain = search(p, 4, 4, -32000, 32000);
  const Counters expected = counters(stats());
  rig.fresh(p, 4);
  rig.table.store(p.board.hash, make_move(35, 51, 51, QUEEN, QUEEN, EMPTY), 0, TT_LOWER, 0);
  EXPECT_EQ(search(p, 4, 4, -32000, 32000, true, false), plain);
  EXPECT_EQ(counters(stats()), expected);
}

TEST_F(AlphaBetaTest, HistoryEndIsNeverPassed) {
  // Searches whose plies run past the history's 1024 entries: nothing outside
  // the array is written (the sanitizer build checks reads and writes of
  // other objects) and the worker's fields right behind it are intact: the
  // counters (a key written over them would read as an absurd count), the
  // node cap and the table pointer.
  Position p = from_fen("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3");
  for (int ply : {1020, 1023, 1024, 5000}) {
    rig.fresh(p, ply < GAME_HISTORY_SIZE ? ply : 0);
    int16_t s = search(p, 4, ply, -32000, 32000, true, false);
    EXPECT_GT(s, -500) << ply;
    EXPECT_LT(s, 500) << ply;
    EXPECT_GT(stats().nodes, 100u) << ply;
    EXPECT_LT(stats().nodes, 10000000u) << ply;
    EXPECT_LT(stats().moves, 100000000u) << ply;
    EXPECT_GE(stats().betaCuts, 0) << ply;
    EXPECT_LT(stats().betaCuts, 10000000) << ply;
    EXPECT_EQ(rig.worker->limits.nodeLimit, NO_NODE_LIMIT) << ply;
    EXPECT_EQ(rig.worker->aborted, 0) << ply;
    EXPECT_EQ(rig.worker->table, &rig.table) << ply;
  }
}

} // namespace
