// The command table: matching rules, replies, game resets, and the words
// that change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/hash.h"
#include "tests/xboard_features.h"
#include "xboard_test_util.h"

using xboard_test::Driver;

namespace {

// Feeds single command lines to a fresh `Driver` session and checks the text each prints, the
// value `dispatch_line` returns and the session fields left behind. Commands that should have no
// effect are tested by taking a `Snapshot` before them and comparing it byte for byte after each
// line. Tests of game starts first write stale values straight into the session, so that a field
// the command failed to clear would show. Order matters within a test, since its lines share one
// session and later checks rest on earlier commands.
const std::string& FeatureReply = XboardFeatureReply;

// Everything of the session a later command could show.
struct Snapshot {
  Board board;
  PieceMap map;
  HashKey history[GAME_HISTORY_SIZE];
  Move lastMove;
  // Must have as many elements as the local array in `snapshot`, which is copied over it whole; a
  // new session value has to be added to both.
  int state[13];
  uint32_t tableCount;
  int hashMb;
};

Snapshot snapshot(XboardSession& s) {
  Snapshot n;
  // `same` compares raw bytes, padding included, so the bytes no field covers must start out equal
  // in both snapshots.
  memset(&n, 0, sizeof n);
  memcpy(&n.board, &s.game.pos.board, sizeof n.board);
  memcpy(n.map, s.game.pos.map, sizeof n.map);
  memcpy(n.history, s.game.history, sizeof n.history);
  n.lastMove = s.game.pos.lastMove;
  const int state[13] = {s.game.pos.side,
                         s.game.ply,
                         s.forceMode,
                         s.replyGuard,
                         s.xboardMode,
                         s.lastScore,
                         s.maxDepth,
                         s.memoryMb,
                         s.timeBudget,
                         s.timeLimit,
                         s.timeLeft,
                         s.increment,
                         s.reporter.statsLogPath != nullptr};
  // The log path enters only as set or not set, so a change from one path to another would not
  // show here.
  memcpy(n.state, state, sizeof state);
  n.tableCount = s.engine.table().count();
  n.hashMb = s.engine.hash_mb();
  return n;
}

int same(const Snapshot& a, const Snapshot& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(DriverLoop, ProtocolReplies) {
  Driver d;
  EXPECT_EQ(d.out("xboard\n"), "feature done=0\n");
  EXPECT_EQ(d.s.xboardMode, 1);
  EXPECT_EQ(d.out("xboard\n"), "feature done=0\n");
  EXPECT_EQ(d.out("protover 2\n"), FeatureReply);
  // "protover" anywhere in the first word; the version is not read.
  EXPECT_EQ(d.out("protoverX\n"), FeatureReply);
  EXPECT_EQ(d.out("  xprotover\n"), FeatureReply);
  // Unlike "protover", "xboard" has to be the whole word: a trailing character is enough to get no
  // reply.
  EXPECT_EQ(d.out("xboard2\n"), "");
}

TEST(DriverLoop, QuitEndsOtherWordsDoNot) {
  Driver d;
  // The return value is what tells the caller to stop, 1 to end and 0 to go on, so these lines are
  // dispatched directly rather than through `out`.
  EXPECT_EQ(dispatch_line(d.s, "quit\n"), 1);
  EXPECT_EQ(dispatch_line(d.s, "quit now\n"), 1);
  EXPECT_EQ(dispatch_line(d.s, " quit\n"), 1);
  for (const char* line : {"quitx\n", "Quit\n", "\n", "   \n", "\t\n", "", "ping 1\n"})
    EXPECT_EQ(dispatch_line(d.s, line), 0) << line;
}

TEST(DriverLoop, WordsThatChangeNothing) {
  Driver d;
  d.quiet("new\n");
  d.quiet("force\n");
  d.quiet("usermove e2e4\n");
  d.quiet("level 40 5 3\n");
  d.quiet("time 4000\n");
  d.quiet("sd 5\n");
  // Taken once, with Black to move at ply 1. A line that wrongly matched "usermove e7e5" would
  // make a legal reply and raise the ply to 2, and the difference would also show on the lines
  // after it.
  Snapshot before = snapshot(d.s);
  for (const char* line : {"white\n",
                           "black\n",
                           "random\n",
                           "otim 123\n",
                           "otim\n",
                           "otim -5\n",
                           "cores 4\n",
                           "cores 0x10\n",
                           "cores\n",
                           "news\n",
                           "go2\n",
                           "ping 7\n",
                           "hard\n",
                           "post\n",
                           "\n",
                           "  \n",
                           "xusermove e7e5\n",
                           "usermove\n",
                           "usermove e7\n",
                           "usermove e7e9\n",
                           "usermove i7e5\n",
                           "usermove  \n",
                           "Usermove e7e5\n",
                           "setboardx 8/8/8/8/8/8/8/8 w - - 0 1\n"}) {
    EXPECT_EQ(d.out(line), "") << line;
    EXPECT_TRUE(same(before, snapshot(d.s))) << line;
  }
}

TEST(DriverLoop, NewAndSetboardStartAGame) {
  Driver d;
  d.quiet("sd 6\n");
  d.quiet("level 40 300 2\n");
  d.quiet("time 500\n");
  d.quiet("memory 3\n");
  const struct {
    const char* line;
    int side;
    HashKey key;
  } cases[] = {
      {"new\n", WHITE, 0x463b96181691fc9cULL},
      {"setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1\n", BLACK,
       0x823c9b50fd114196ULL},
      {"new\n", WHITE, 0x463b96181691fc9cULL},
  };
  for (const auto& c : cases) {
    // Leftovers of an earlier game: ply 3, a last move e2e4 (square 12 to 28, counting from a1 =
    // 0) and stray history keys past ply 0. They are written anew for each case, since the case
    // before has cleared them.
    d.s.game.ply = 3;
    d.s.game.pos.lastMove = make_move(12, 28, 28, PAWN, PAWN, EMPTY);
    d.s.game.history[1] = d.s.game.history[3] = 0x5555;
    d.s.forceMode = 1;
    d.s.replyGuard = 1;
    // An entry in the table, which the new game's table does not have.
    d.s.engine.table().store(c.key, NO_MOVE, 5, TT_EXACT, 3);
    std::string out = d.out(c.line);
    // Searching back from position 0 makes this a test of how the output begins. Both positions
    // have Black's back rank at home, so one prefix serves all the cases.
    EXPECT_EQ(out.rfind("###ABCDEFGH###\n#8 rnbqkbnr\n", 0), 0u) << out;
    EXPECT_EQ(d.s.game.ply, 0);
    EXPECT_EQ(d.s.game.pos.lastMove, NO_MOVE);
    EXPECT_EQ(d.s.forceMode, 0);
    EXPECT_EQ(d.s.replyGuard, 0);
    EXPECT_EQ(d.s.game.pos.side, c.side);
    EXPECT_EQ(d.s.game.pos.board.hash, c.key);
    // The new game's history: its position at ply 0, nothing after it.
    EXPECT_EQ(d.s.game.history[0], c.key);
    EXPECT_EQ(d.s.game.history[1], 0u);
    EXPECT_EQ(d.s.game.history[3], 0u);
    TTEntry e;
    // The entry was stored under the key of the very position being set up, so a table carried
    // over would find it.
    EXPECT_EQ(d.s.engine.table().probe(c.key, e), 0) << "a fresh table";
    EXPECT_EQ(d.s.engine.hash_mb(), 3);
  }
  // The settings given before the loop outlive all three game starts: depth from "sd", the clock
  // from "time", the increment from the last number of "level".
  EXPECT_EQ(d.s.maxDepth, 6);
  EXPECT_EQ(d.s.timeLeft, 500);
  EXPECT_EQ(d.s.increment, 2);
  EXPECT_EQ(d.s.timeBudget, 2050);
}

TEST(DriverLoop, TheStartPositionDiagram) {
  Driver d;
  EXPECT_EQ(d.out("new\n"), "###ABCDEFGH###\n"
                            "#8 rnbqkbnr\n"
                            "#7 pppppppp\n"
                            "#6 --------\n"
                            "#5 --------\n"
                            "#4 --------\n"
                            "#3 --------\n"
                            "#2 PPPPPPPP\n"
                            "#1 RNBQKBNR\n");
}

TEST(DriverLoop, StartsOnAnEmptyPosition) {
  Driver d;
  // An empty square in the map holds `EMPTY`, so the map is checked entry by entry, while the
  // empty board is all zero bytes, its hash and castle rights included.
  for (int sq = 0; sq < 64; ++sq) ASSERT_EQ(d.s.game.pos.map[sq], uint64_t(EMPTY));
  Board zero;
  memset(&zero, 0, sizeof zero);
  EXPECT_EQ(memcmp(&zero, &d.s.game.pos.board, sizeof zero), 0);
  EXPECT_EQ(d.s.game.ply, 0);
  EXPECT_EQ(d.s.game.pos.side, WHITE);
  EXPECT_EQ(d.s.maxDepth, 96);
  EXPECT_EQ(d.s.memoryMb, 64);
  EXPECT_EQ(d.s.engine.hash_mb(), 64);
  EXPECT_EQ(d.s.timeLimit, -1);
  EXPECT_STREQ(d.s.reporter.statsLogPath, "orvast.dbg");

  // reset() gives the same again after a game, and keeps the table.
  d.quiet("memory 2\n");
  d.quiet("new\n");
  d.quiet("xboard\n");
  d.quiet("force\n");
  d.quiet("usermove e2e4\n");
  d.s.reporter.statsLogPath = nullptr;
  d.s.reset();
  for (int sq = 0; sq < 64; ++sq) ASSERT_EQ(d.s.game.pos.map[sq], uint64_t(EMPTY));
  EXPECT_EQ(memcmp(&zero, &d.s.game.pos.board, sizeof zero), 0);
  EXPECT_EQ(d.s.game.ply, 0);
  // The user move had recorded the start position's key here.
  EXPECT_EQ(d.s.game.history[0], 0u);
  EXPECT_EQ(d.s.xboardMode, 0);
  EXPECT_EQ(d.s.forceMode, 0);
  EXPECT_EQ(d.s.replyGuard, 0);
  EXPECT_EQ(d.s.lastScore, 0);
  // After a reset the setting and the table can differ: `memoryMb` is back at its default of 64
  // while the engine still holds the 2 megabyte table.
  EXPECT_EQ(d.s.memoryMb, 64);
  EXPECT_EQ(d.s.engine.hash_mb(), 2);
  EXPECT_STREQ(d.s.reporter.statsLogPath, "orvast.dbg");
}

} // namespace
