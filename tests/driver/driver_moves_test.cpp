// Engine and user moves: the game position, GameHistory and the modes as
// "usermove", "go" and "result" leave them.
#include <gtest/gtest.h>

#include <string>

#include "board/hash.h"
#include "driver/driver.h"
#include "driver/input.h"
#include "driver_test_util.h"
#include "search/search.h"

using driver_test::dispatch_output;

namespace {

// Plays moves through dispatch_line and checks what they leave behind: the position key,
// GameHistory, the ply, the side to move and the mode flags. Most tests send "new" and then
// "force" first, because outside force mode a user move is answered by the engine and the position
// would depend on a search. States that would take long to reach, such as a set guard, a mate
// score or a late ply, are written straight into the globals. The test that does search puts
// further commands into a pipe beforehand, for the search to find.
TEST(DriverMoves, UserMovesInForceModeKeepThePolyglotKeys) {
  driver_test::fresh_driver();
  driver_test::quiet("new\n");
  driver_test::quiet("force\n");
  // The example games of the Polyglot book format, with their keys.
  const struct {
    const char* move;
    HashKey key;
  } game[] = {
      {"e2e4", 0x823c9b50fd114196ULL}, {"d7d5", 0x0756b94461c50fb0ULL},
      {"e4e5", 0x662fafb965db29d4ULL}, {"f7f5", 0x22a48b5a8e47ff78ULL},
      {"e1e2", 0x652a607ca3f242c1ULL}, {"e8f7", 0x00fdd303c946bdd9ULL},
  };
  // Key of the start position. GameHistory gets the key from before each move: after e2e4, entry 0
  // must hold this one, and the key after e2e4 is then expected in entry 1 once d7d5 is made.
  HashKey previous = 0x463b96181691fc9cULL;
  int ply = 0;
  for (const auto& step : game) {
    std::string out = dispatch_output((std::string("usermove ") + step.move + "\n").c_str());
    ++ply;
    EXPECT_EQ(out.rfind("###ABCDEFGH###\n", 0), 0u) << out; // one diagram, nothing else
    // The header line has 15 characters with its newline and each of the eight ranks has 12, so
    // one diagram is 111 characters. An engine reply or a second diagram would make it longer.
    EXPECT_EQ(out.size(), 15u + 8 * 12) << out;
    EXPECT_EQ(GameBoard.hash, step.key) << step.move;
    EXPECT_EQ(GameHistory[ply - 1], previous) << step.move;
    EXPECT_EQ(game_ply, ply);
    EXPECT_EQ(side_to_move, ply % 2 == 1 ? BLACK : WHITE);
    // Room for four square characters, a promotion letter and the terminating zero.
    char text[6];
    EXPECT_STREQ(move_text(last_move, text), step.move);
    previous = step.key;
  }
  EXPECT_EQ(force_mode, 1);
  EXPECT_EQ(reply_guard, 0);

  driver_test::fresh_driver();
  driver_test::quiet("new\n");
  driver_test::quiet("force\n");
  for (const char* m : {"a2a4", "b7b5", "h2h4", "b5b4", "c2c4"})
    driver_test::quiet((std::string("usermove ") + m + "\n").c_str());
  EXPECT_EQ(GameBoard.hash, 0x3c8123ea7b067637ULL);
  driver_test::quiet("usermove b4c3\n"); // en passant, told from the text alone
  driver_test::quiet("usermove a1a3\n");
  EXPECT_EQ(GameBoard.hash, 0x5c3f9b829b279560ULL);
  // Square 26 is c4 (file 2, rank index 3: 3 * 8 + 2), while the capturing pawn landed on c3. A
  // move handled as an ordinary step to c3 would leave the white pawn standing here.
  EXPECT_EQ(GameMap[26], uint64_t(EMPTY)); // the c4 pawn was taken
}

TEST(DriverMoves, DiagramAfterAUserMove) {
  driver_test::fresh_driver();
  driver_test::quiet("new\n");
  driver_test::quiet("force\n");
  EXPECT_EQ(dispatch_output("usermove g1f3\n"), "###ABCDEFGH###\n"
                                                "#8 rnbqkbnr\n"
                                                "#7 pppppppp\n"
                                                "#6 --------\n"
                                                "#5 --------\n"
                                                "#4 --------\n"
                                                "#3 -----N--\n"
                                                "#2 PPPPPPPP\n"
                                                "#1 RNBQKB-R\n");
}

TEST(DriverMoves, GoUnderTheGuardOnlyLeavesForceMode) {
  driver_test::fresh_driver();
  driver_test::quiet("new\n");
  driver_test::quiet("force\n");
  driver_test::quiet("usermove e2e4\n");
  // Set by hand to the value an answered user move leaves, which saves running a search.
  reply_guard = 1;
  EXPECT_EQ(dispatch_output("go\n"), "");
  EXPECT_EQ(force_mode, 0);
  // Ply 1 with Black to move is the position e2e4 left, so "go" made no move although it did end
  // force mode.
  EXPECT_EQ(game_ply, 1);
  EXPECT_EQ(side_to_move, BLACK);
  // Only a new game lifts the guard.
  driver_test::quiet("setboard 4k3/8/8/8/8/8/8/4K3 w - - 0 1\n");
  EXPECT_EQ(reply_guard, 0);
}

TEST(DriverMoves, AMoveWhoseGameIsOverIsNeitherSentNorMade) {
  // Input waiting while the engine owes a move: a line that starts another
  // game withdraws the move and stops the search at its first look (every
  // STOP_POLL_INTERVAL nodes); anything else changes nothing.
  const struct {
    // The waiting lines are searched past the first one, as "time" and "result" stand before
    // "setboard" here. Neither "result" nor "quit" withdraws a move by itself, and "news" is not
    // taken for "new".
    const char* command;
    const char* waiting;
    bool sent;
  } cases[] = {
      {"go\n", "new\n", false},
      {"go\n", "time 100\nresult 1/2-1/2\nsetboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n", false},
      {"go\n", "result 1-0\ntime 100\notim 100\nforce\nusermove e7e5\nquit\n", true},
      {"usermove e2e4\n", "result 1/2-1/2\nnew\n", false},
      {"usermove e2e4\n", "time 100\nnews\n", true},
  };
  for (const auto& c : cases) {
    driver_test::fresh_driver();
    driver_test::quiet("new\n");
    driver_test::quiet("sd 5\n"); // a search of some 20000 nodes
    driver_test::quiet("time 100000\n");
    // A marker value, so that a score stored by a withdrawn search can be told from the old one.
    last_score = 77;
    const bool user = c.command[0] == 'u';
    // Opened only after the setup commands and filled before the dispatch, so the text is already
    // waiting when the search first looks. The destructor takes the input away again at the end of
    // each case.
    driver_test::InputPipe in;
    in.write_text(c.waiting);
    const std::string out = dispatch_output(c.command);
    // The move line may come first or follow a diagram, so it is looked for at the start of the
    // output and after a newline.
    const bool printed = out.rfind("move ", 0) == 0 || out.find("\nmove ") != std::string::npos;
    EXPECT_EQ(printed, c.sent) << c.waiting;
    if (c.sent) {
      EXPECT_EQ(game_ply, user ? 2 : 1) << c.waiting;
      // The search went past its first look at the input and carried on, so the waiting lines were
      // seen and did not stop it.
      EXPECT_GT(SearchStats.nodes, STOP_POLL_INTERVAL) << c.waiting;
      continue;
    }
    // Only the user's move is made; the search's score is not kept either.
    EXPECT_EQ(game_ply, user ? 1 : 0) << c.waiting;
    EXPECT_EQ(side_to_move, user ? BLACK : WHITE) << c.waiting;
    EXPECT_EQ(GameBoard.hash, user ? 0x823c9b50fd114196ULL : 0x463b96181691fc9cULL) << c.waiting;
    EXPECT_EQ(last_score, 77) << c.waiting;
    EXPECT_LE(SearchStats.nodes, STOP_POLL_INTERVAL) << c.waiting;
    // This matters for the "usermove" cases, since "go" prints no score line even when its move is
    // sent.
    EXPECT_EQ(out.find("eval score"), std::string::npos) << out;
  }
}

TEST(DriverMoves, ResultReportsOnlyAFoundMate) {
  driver_test::fresh_driver();
  const struct {
    int score;
    const char* out;
  } cases[] = {
      {29901, "\ncomputer mates\n"},
      {29998, "\ncomputer mates\n"},
      {29900, ""},
      {0, ""},
      {-29990, ""},
  };
  for (const auto& c : cases) {
    last_score = c.score;
    EXPECT_EQ(dispatch_output("result 1-0 {White mates}\n"), c.out) << c.score;
    // The same outcome without arguments shows that the result text is not used, and that
    // reporting does not use up the score.
    EXPECT_EQ(dispatch_output("result\n"), c.out) << c.score;
    EXPECT_EQ(last_score, c.score);
  }
}

TEST(DriverMoves, GamesLongerThanTheHistory) {
  driver_test::fresh_driver();
  driver_test::quiet("new\n");
  driver_test::quiet("force\n");
  // Jumps close to the end instead of playing there. The first move is recorded at
  // GAME_HISTORY_SIZE - 2 and the second in the last entry; the other six have no entry to go to,
  // yet must still be made and counted.
  game_ply = GAME_HISTORY_SIZE - 2;
  const char* shuffle[] = {"g1f3", "g8f6", "f3g1", "f6g8"};
  for (int i = 0; i < 8; ++i)
    driver_test::quiet((std::string("usermove ") + shuffle[i % 4] + "\n").c_str());
  EXPECT_EQ(game_ply, GAME_HISTORY_SIZE + 6);
  // Eight plies are two full knight cycles, so the start position is back.
  EXPECT_EQ(GameBoard.hash, 0x463b96181691fc9cULL);
  EXPECT_EQ(GameHistory[GAME_HISTORY_SIZE - 2], 0x463b96181691fc9cULL);
}

} // namespace
