// The command table: matching rules, replies, game resets, and the words
// that change nothing.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "board/hash.h"
#include "driver/driver.h"
#include "driver_test_util.h"

using driver_test::dispatch_output;

namespace {

// Feeds single command lines to dispatch_line and checks the exact text printed, the return value
// and the driver's globals afterwards. Each test begins with fresh_driver, because those globals
// belong to the whole process and would carry over from the test before. Where a line must have no
// effect, a byte copy of the globals is taken first and compared after it. Where a line must start
// a game, the globals are first set to values that the reset has to overwrite.
const char FeatureReply[] = "feature myname=\"Orvast 0171\"\n"
                            "feature reuse=1\n"
                            "feature setboard=1\n"
                            "feature memory=1\n"
                            "feature smp=1\n"
                            "feature usermove=1\n"
                            "feature san=0\n"
                            "feature time=1\n"
                            "feature debug=1\n"
                            "feature done=1\n";

// Everything of the driver a later command could show.
struct Snapshot {
  Board board;
  PieceMap map;
  HashKey history[GAME_HISTORY_SIZE];
  int state[12];
};

Snapshot snapshot() {
  Snapshot s;
  memcpy(&s.board, &GameBoard, sizeof s.board);
  memcpy(s.map, GameMap, sizeof s.map);
  memcpy(s.history, GameHistory, sizeof s.history);
  // The order matters only in that both snapshots use the same one. A driver global missing from
  // this list can change without the comparison noticing, so a new one needs an entry here and a
  // larger size both here and in Snapshot.
  int state[12] = {side_to_move, game_ply,  int(last_move), force_mode,  reply_guard, xboard_mode,
                   last_score,   max_depth, memory_mb,      time_budget, time_left,   increment};
  memcpy(s.state, state, sizeof state);
  return s;
}

int same(const Snapshot& a, const Snapshot& b) { return memcmp(&a, &b, sizeof a) == 0; }

TEST(DriverLoop, ProtocolReplies) {
  driver_test::fresh_driver();
  EXPECT_EQ(dispatch_output("xboard\n"), "feature done=0\n");
  EXPECT_EQ(xboard_mode, 1);
  EXPECT_EQ(dispatch_output("xboard\n"), "feature done=0\n");
  EXPECT_EQ(dispatch_output("protover 2\n"), FeatureReply);
  // "protover" anywhere in the first word; the version is not read.
  EXPECT_EQ(dispatch_output("protoverX\n"), FeatureReply);
  EXPECT_EQ(dispatch_output("  xprotover\n"), FeatureReply);
  // Unlike "protover", "xboard" has to be the whole word: a trailing character is enough to lose
  // the match.
  EXPECT_EQ(dispatch_output("xboard2\n"), "");
}

TEST(DriverLoop, QuitEndsOtherWordsDoNot) {
  driver_test::fresh_driver();
  // A return of 1 tells the caller to stop reading commands, 0 to go on. Leading blanks and
  // further words do not matter, but the first word must be exactly "quit", in lower case.
  EXPECT_EQ(dispatch_line("quit\n"), 1);
  EXPECT_EQ(dispatch_line("quit now\n"), 1);
  EXPECT_EQ(dispatch_line(" quit\n"), 1);
  for (const char* line : {"quitx\n", "Quit\n", "\n", "   \n", "\t\n", "", "ping 1\n"})
    EXPECT_EQ(dispatch_line(line), 0) << line;
}

TEST(DriverLoop, WordsThatChangeNothing) {
  // The setup moves the state away from its defaults, so that a wrongly accepted line shows. After
  // e2e4 Black is to move and e7e5 would be legal, so matching "xusermove" or "Usermove" would
  // change the board; in force mode a match of "go2" would clear force_mode.
  driver_test::fresh_driver();
  driver_test::quiet("new\n");
  driver_test::quiet("force\n");
  driver_test::quiet("usermove e2e4\n");
  driver_test::quiet("level 40 5 3\n");
  driver_test::quiet("time 4000\n");
  driver_test::quiet("sd 5\n");
  // Taken once for all the lines, so a line that does change something also makes the lines after
  // it fail; the first failure reported is the one to look at.
  Snapshot before = snapshot();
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
    EXPECT_EQ(dispatch_output(line), "") << line;
    EXPECT_TRUE(same(before, snapshot())) << line;
  }
}

TEST(DriverLoop, NewAndSetboardStartAGame) {
  driver_test::fresh_driver();
  driver_test::quiet("sd 6\n");
  driver_test::quiet("level 40 300 2\n");
  driver_test::quiet("time 500\n");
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
    // Every case starts from a dirty state: a ply, a last move (12 is e2, 28 is e4) and both mode
    // flags set. Without this the second and third cases would find the values already reset by
    // the case before.
    game_ply = 3;
    last_move = make_move(12, 28, 28, PAWN, PAWN, EMPTY);
    force_mode = 1;
    reply_guard = 1;
    std::string out = dispatch_output(c.line);
    // rfind with position 0 tests for a prefix. The top rank is the same in all the cases, so one
    // prefix serves for them.
    EXPECT_EQ(out.rfind("###ABCDEFGH###\n#8 rnbqkbnr\n", 0), 0u) << out;
    EXPECT_EQ(game_ply, 0);
    EXPECT_EQ(last_move, NO_MOVE);
    EXPECT_EQ(force_mode, 0);
    EXPECT_EQ(reply_guard, 0);
    EXPECT_EQ(side_to_move, c.side);
    EXPECT_EQ(GameBoard.hash, c.key);
    EXPECT_EQ(GameHistory[3], c.key); // written at the ply the game was at
  }
  // The limits outlive the games started above. The budget is still that of "time 500" with a 2
  // second increment: 500 / 100 * 10 = 50 ms, plus 2000 ms, gives 2050.
  EXPECT_EQ(max_depth, 6);
  EXPECT_EQ(time_left, 500);
  EXPECT_EQ(increment, 2);
  EXPECT_EQ(time_budget, 2050);
}

TEST(DriverLoop, TheStartPositionDiagram) {
  driver_test::fresh_driver();
  // The whole output is compared, so "new" may print nothing before or after the diagram. Rank 8
  // comes first and White's pieces are the capitals.
  EXPECT_EQ(dispatch_output("new\n"), "###ABCDEFGH###\n"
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
  driver_test::fresh_driver();
  for (int sq = 0; sq < 64; ++sq) ASSERT_EQ(GameMap[sq], uint64_t(EMPTY));
  // memset also clears any padding bytes, which memcmp would otherwise compare as garbage. The
  // hash is part of Board, so the empty position must have hash 0 as well.
  Board zero;
  memset(&zero, 0, sizeof zero);
  EXPECT_EQ(memcmp(&zero, &GameBoard, sizeof zero), 0);
}

} // namespace
