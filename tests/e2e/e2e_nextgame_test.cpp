// A front end that ends a game while the engine thinks and starts the next one
// at once: all input is written before the engine answers, and a move of the
// finished game must never reach the next one.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"

using namespace e2e;

namespace {

// The legal moves, listed by hand, of the positions the second games ask for.
const std::set<std::string> WhiteFirstMoves = {
    "a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3", "d2d4", "e2e3", "e2e4",
    "f2f3", "f2f4", "g2g3", "g2g4", "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
const std::set<std::string> BlackRepliesToE4 = {
    "a7a6", "a7a5", "b7b6", "b7b5", "c7c6", "c7c5", "d7d6", "d7d5", "e7e6", "e7e5",
    "f7f6", "f7f5", "g7g6", "g7g5", "h7h6", "h7h5", "b8a6", "b8c6", "g8f6", "g8h6"};
// 4k3/8/8/8/4P3/8/8/4K3 b: only the black king moves.
const std::set<std::string> KingRepliesToE4 = {"e8d8", "e8f8", "e8d7", "e8e7", "e8f7"};

std::vector<std::string> moves_of(const std::string& out) {
  std::vector<std::string> moves;
  for (const auto& line : split_lines(out))
    if (line.rfind("move ", 0) == 0) moves.push_back(line.substr(5));
  return moves;
}

// Each search ends at depth 5 unless it is withdrawn: its budget of 30 s is
// far beyond what depth 5 takes, so that no outcome hangs on the machine's
// speed.
const std::vector<std::string> FirstGame = {"xboard",      "protover 2",  "new",  "level 40 50 0",
                                            "time 300000", "otim 300000", "sd 5", "go"};

TEST(E2eNextGame, AMoveOfTheFinishedGameIsNeverSent) {
  const struct {
    std::vector<std::string> after_go; // what the front end sends meanwhile
    bool withdrawn;                    // the first game's move is not sent
    const std::set<std::string>* legal;
  } cases[] = {
      // The game ends while the engine thinks; the next starts at once.
      {{"result 1/2-1/2 {Draw by repetition}", "new", "usermove e2e4", "quit"},
       true,
       &BlackRepliesToE4},
      {{"result 1/2-1/2 {Draw by repetition}", "new", "time 300000", "otim 300000", "go", "quit"},
       true,
       &WhiteFirstMoves},
      {{"result 1/2-1/2 {Draw by repetition}", "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
        "usermove e2e4", "quit"},
       true,
       &KingRepliesToE4},
      // No new game: the move is sent, and the lines after it are carried out.
      {{"time 299000", "otim 299000", "result 1-0", "force", "quit"}, false, &WhiteFirstMoves},
  };
  for (const auto& c : cases) {
    TempDir dir;
    std::vector<std::string> input = FirstGame;
    input.insert(input.end(), c.after_go.begin(), c.after_go.end());
    auto s = run_engine(dir.path, lines_of(input));
    ASSERT_EQ(s.exit_code, 0) << c.after_go[1];
    auto moves = moves_of(s.out);
    ASSERT_EQ(moves.size(), 1u) << s.out;
    EXPECT_EQ(c.legal->count(moves[0]), 1u) << moves[0];
    // One statistics line per search. The withdrawn search stopped at its
    // first look at the input, after at most 1024 nodes, instead of going on
    // to depth 5.
    auto log = debug_log(dir);
    ASSERT_EQ(log.size(), c.withdrawn ? 2u : 1u);
    Stats first;
    ASSERT_TRUE(parse_stats(log[0], first)) << log[0];
    if (c.withdrawn) {
      EXPECT_LE(first.nodes, 1024u);
    } else {
      EXPECT_GT(first.nodes, 1024u);
    }
  }
}

TEST(E2eNextGame, ABookMoveIsWithdrawnToo) {
  // A book answer takes no search, only the look before it is sent. The
  // first game's answer is withdrawn; the second game's is played.
  TempDir dir;
  write_book(dir.file("book.bin"), {{0x463b96181691fc9cULL, book_move("e2e4"), 1},
                                    {0x823c9b50fd114196ULL, book_move("e7e5"), 1}});
  auto s = run_engine(dir.path,
                      lines_of({"xboard", "new", "usermove e2e4", "new", "usermove e2e4", "quit"}));
  ASSERT_EQ(s.exit_code, 0);
  EXPECT_EQ(moves_of(s.out), std::vector<std::string>{"e7e5"});
  EXPECT_EQ(s.out.find("eval score"), s.out.rfind("eval score")) << s.out; // one score line
  EXPECT_TRUE(debug_log(dir).empty());
}

} // namespace
