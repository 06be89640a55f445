// The opening book as the game shows it: "book.bin" in the working directory,
// its moves played without a search, and not consulted after game ply 32.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"

using namespace e2e;

namespace {

// Polyglot keys of the start position and of the position after 1.e4.
constexpr uint64_t StartKey = 0x463b96181691fc9cULL;
constexpr uint64_t AfterE4Key = 0x823c9b50fd114196ULL;

std::vector<std::string> output_after_xboard(const Session& s) {
  auto lines = split_lines(s.out);
  EXPECT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[4], "> feature done=0");
  return std::vector<std::string>(lines.begin() + 5, lines.end());
}

TEST(E2eBook, BookMovesArePlayedWithoutASearch) {
  TempDir dir;
  write_book(dir.file("book.bin"), {{StartKey, book_move("e2e4"), 1},
                                    {AfterE4Key, book_move("d7d5"), 5},
                                    {AfterE4Key, book_move("e7e5"), 9},
                                    {AfterE4Key, book_move("c7c5"), 9}});
  // The second game once the first answer is out (a "new" already waiting
  // would withdraw it).
  auto s = run_engine_in_turns(dir.path, {lines_of({"xboard", "new", "usermove e2e4"}),
                                          lines_of({"new", "sd 2", "go", "quit"})});
  ASSERT_EQ(s.exit_code, 0);
  auto lines = output_after_xboard(s);
  const std::vector<std::string> expected = {
      // new
      "###ABCDEFGH###", "#8 rnbqkbnr", "#7 pppppppp", "#6 --------", "#5 --------", "#4 --------",
      "#3 --------", "#2 PPPPPPPP", "#1 RNBQKBNR",
      // usermove e2e4: its diagram, the book line, the diagram of the answer
      "###ABCDEFGH###", "#8 rnbqkbnr", "#7 pppppppp", "#6 --------", "#5 --------", "#4 ----P---",
      "#3 --------", "#2 PPPP-PPP", "#1 RNBQKBNR", "# Bookmove:move e7e5", "###ABCDEFGH###",
      "#8 rnbqkbnr", "#7 pppp-ppp", "#6 --------", "#5 ----p---", "#4 ----P---", "#3 --------",
      "#2 PPPP-PPP", "#1 RNBQKBNR", "move e7e5", "",
      "eval score = 0", // no search has run: the score of before
      // new, go
      "###ABCDEFGH###", "#8 rnbqkbnr", "#7 pppppppp", "#6 --------", "#5 --------", "#4 --------",
      "#3 --------", "#2 PPPPPPPP", "#1 RNBQKBNR", "# Bookmove:move e2e4", "move e2e4"};
  EXPECT_EQ(lines, expected);
  // A book move is no search phase: nothing in the debug log.
  EXPECT_TRUE(debug_log(dir).empty());
}

TEST(E2eBook, PositionsMissingFromTheBook) {
  TempDir dir;
  write_book(dir.file("book.bin"), {{StartKey, book_move("e2e4"), 1}});
  auto s = run_engine(dir.path,
                      lines_of({"xboard", "new", "sd 1", "time 100000", "usermove e2e4", "quit"}));
  ASSERT_EQ(s.exit_code, 0);
  auto lines = output_after_xboard(s);
  ASSERT_GE(lines.size(), 21u);
  EXPECT_EQ(lines[18], "# No Scuh Book-KEY: 9384546495678726550"); // AfterE4Key in decimal
  EXPECT_EQ(lines[19], "depth score time nodes move");
  Thinking t;
  EXPECT_TRUE(parse_thinking(lines[20], t)) << lines[20];
  EXPECT_EQ(debug_log(dir).size(), 1u);
}

// Knights out and back, so that the start position returns every 4 plies.
std::vector<std::string> shuffles(int plies) {
  const char* cycle[] = {"usermove g1f3", "usermove g8f6", "usermove f3g1", "usermove f6g8"};
  std::vector<std::string> cmds;
  for (int p = 0; p < plies; ++p) cmds.push_back(cycle[p % 4]);
  return cmds;
}

TEST(E2eBook, NotConsultedAfterGamePly32) {
  // The key of the position after 1.Nf3, as the engine reports it missing.
  std::string after_nf3;
  {
    TempDir dir;
    write_book(dir.file("book.bin"), {{StartKey, book_move("e2e4"), 1}});
    auto s = run_engine(dir.path, lines_of({"xboard", "new", "force", "usermove g1f3", "go"}));
    for (const auto& line : split_lines(s.out))
      if (line.rfind("# No Scuh Book-KEY: ", 0) == 0) after_nf3 = line.substr(20);
    ASSERT_FALSE(after_nf3.empty()) << s.out;
  }
  uint64_t nf3_key = std::stoull(after_nf3);
  std::vector<BookRecord> book = {{StartKey, book_move("e2e4"), 1},
                                  {nf3_key, book_move("g8f6"), 1}};
  if (nf3_key < StartKey) std::swap(book[0], book[1]);

  const struct {
    int plies;           // shuffles before the last user move or "go"
    bool user_move_last; // then 1.Nf3 again: Black to move at ply plies + 1
    const char* book_line;
  } cases[] = {
      {32, false, "# Bookmove:move e2e4"}, // root at ply 32: consulted
      {36, false, nullptr},                // ply 36: the same position, not consulted
      {0, true, "# Bookmove:move g8f6"},   // ply 1
      {32, true, nullptr},                 // ply 33
      {28, true, "# Bookmove:move g8f6"},  // ply 29
  };
  for (const auto& c : cases) {
    TempDir dir;
    write_book(dir.file("book.bin"), book);
    std::vector<std::string> cmds = {"xboard", "sd 1", "time 100000", "new", "force"};
    for (const auto& m : shuffles(c.plies)) cmds.push_back(m);
    // Still in force mode: the user move only makes the move; "go" then lets
    // the engine move for the side to move.
    if (c.user_move_last) cmds.push_back("usermove g1f3");
    cmds.push_back("go");
    auto s = run_engine(dir.path, lines_of(cmds));
    ASSERT_EQ(s.exit_code, 0);
    auto lines = split_lines(s.out);
    int book_lines = 0, searches = 0;
    std::string seen;
    for (const auto& line : lines) {
      if (line.size() > 1 && line[0] == '#' && line[1] == ' ') {
        ++book_lines;
        seen = line;
      }
      if (line == "depth score time nodes move") ++searches;
    }
    if (c.book_line) {
      EXPECT_EQ(book_lines, 1) << c.plies;
      EXPECT_EQ(seen, c.book_line) << c.plies;
      EXPECT_EQ(searches, 0) << c.plies;
    } else {
      EXPECT_EQ(book_lines, 0) << c.plies << ": " << seen;
      EXPECT_EQ(searches, 1) << c.plies;
    }
  }
}

} // namespace
