// Input the engine does not expect: the empty position before the first game,
// malformed positions and moves. It must answer as it can, never crash, and
// leave the game as it was where it ignores a command.
#include <gtest/gtest.h>

#include <string>

#include "engine/identity.h"
#include "tests/e2e/e2e_test_util.h"
#include "tests/e2e/engine_process.h"

using namespace e2e;

namespace {

const std::string Empty = "###ABCDEFGH###\n#8 --------\n#7 --------\n#6 --------\n#5 --------\n"
                          "#4 --------\n#3 --------\n#2 --------\n#1 --------\n";
const std::string Start = "###ABCDEFGH###\n#8 rnbqkbnr\n#7 pppppppp\n#6 --------\n#5 --------\n"
                          "#4 --------\n#3 --------\n#2 PPPPPPPP\n#1 RNBQKBNR\n";

std::string after_xboard(const Session& s) {
  const std::string head = std::string("\nOrvast ") + ENGINE_VERSION +
                           " chess engine\nxboard protocol 2; type 'xboard' or "
                           "'quit'\n\n> feature done=0\n";
  EXPECT_EQ(s.out.rfind(head, 0), 0u) << s.out;
  return s.out.substr(head.size() < s.out.size() ? head.size() : s.out.size());
}

TEST(E2eBadInput, MovesBeforeTheFirstGameActOnTheEmptyPosition) {
  TempDir dir;
  auto s = run_engine(dir.path, lines_of({"xboard", "go", "usermove e2e4", "go", "usermove e7e5",
                                          "force", "usermove a1h8", "result 1-0", "new", "quit"}));
  EXPECT_EQ(s.exit_code, 0);
  // With no legal move the engine answers nothing: only the user moves'
  // diagrams of an empty board, then the game of "new".
  EXPECT_EQ(after_xboard(s), Empty + Empty + Empty + Start);
  EXPECT_TRUE(debug_log(dir).empty());
}

TEST(E2eBadInput, MalformedPositionsAndMoves) {
  TempDir dir;
  auto s = run_engine(
      dir.path,
      lines_of(
          {"xboard",
           // Too many pieces on a rank, too many ranks, long fields.
           "setboard rnbqkbnrrrrr/pppppppppp/8/8/8/8/8/8/8/7/KKK w KQkqKQkqKQkqKQkqKQkq "
           "e3e3e3e3e3e3e3e3e3e3 0 1",
           "setboard 8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/"
           "8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/"
           "8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8/8",
           "setboard", "setboard k7/8/8/8/8/8/8/7K x", "new", "force",
           // Moves that do not name two squares are ignored.
           "usermove", "usermove e2", "usermove e2e", "usermove i2i4", "usermove e0e4",
           "usermove E2E4", "xusermove e2e4", "usermove " + std::string(300, 'e'),
           // A fifth character that is no promotion letter is no promotion.
           "usermove e2e4x", "quit"}));
  EXPECT_EQ(s.exit_code, 0);
  std::string out = after_xboard(s);
  const std::string rows8 = "###ABCDEFGH###\n#8 rnbqkbnr\n#7 pppppppp\n#6 --------\n#5 --------\n"
                            "#4 --------\n#3 --------\n#2 --------\n#1 --------\n";
  const std::string e4 = "###ABCDEFGH###\n#8 rnbqkbnr\n#7 pppppppp\n#6 --------\n#5 --------\n"
                         "#4 ----P---\n#3 --------\n#2 PPPP-PPP\n#1 RNBQKBNR\n";
  // The 300 e's are read in pieces: "usermove eee..." (ignored), then lines
  // of e's, which are no commands.
  EXPECT_EQ(out, rows8 + Empty + Empty +
                     "###ABCDEFGH###\n#8 k-------\n#7 --------\n#6 --------\n#5 --------\n"
                     "#4 --------\n#3 --------\n#2 --------\n#1 -------K\n" +
                     Start + e4);
}

} // namespace
