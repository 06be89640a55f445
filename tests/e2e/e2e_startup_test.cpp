// Start-up, prompt and the command table, seen through the real binary.
#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

#include "engine/identity.h"
#include "tests/e2e/engine_process.h"
#include "tests/xboard_features.h"

using e2e::lines_of;
using e2e::run_engine;
using e2e::TempDir;

namespace {

const std::string Banner = std::string("\nOrvast ") + ENGINE_VERSION +
                           " chess engine\nxboard protocol 2; type 'xboard' or 'quit'\n\n";

const std::string StartDiagram = "###ABCDEFGH###\n"
                                 "#8 rnbqkbnr\n"
                                 "#7 pppppppp\n"
                                 "#6 --------\n"
                                 "#5 --------\n"
                                 "#4 --------\n"
                                 "#3 --------\n"
                                 "#2 PPPPPPPP\n"
                                 "#1 RNBQKBNR\n";

const std::string& Features = XboardFeatureReply;

TEST(E2eStartup, QuitAfterTheBanner) {
  TempDir dir;
  auto s = run_engine(dir.path, "quit\n");
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.out, Banner + "> ");
}

TEST(E2eStartup, InterruptSignalIsIgnored) {
  TempDir dir;
  // The final true sends SIGINT once the first prompt is out and before any input is written. Had
  // the signal killed the engine, exit_code would stay -1.
  auto s = run_engine(dir.path, "xboard\nquit\n", 60, ORVAST_BIN, true);
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.out, Banner + "> feature done=0\n");
}

TEST(E2eStartup, EndOfInputEndsWithStatusZero) {
  TempDir dir;
  // Empty input closes the engine's standard input at once, so only the first prompt appears.
  auto s = run_engine(dir.path, "");
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.out, Banner + "> ");
  // A last line without its newline is still a command.
  s = run_engine(dir.path, "xboard");
  EXPECT_EQ(s.exit_code, 0);
  EXPECT_EQ(s.out, Banner + "> feature done=0\n");
}

TEST(E2eStartup, PromptUntilXboardThenNone) {
  TempDir dir;
  auto s =
      run_engine(dir.path, lines_of({"", "new", "   ", "xboard", "", "new", "xboard", "quit"}));
  EXPECT_EQ(s.exit_code, 0);
  // Blank lines bring a new prompt too: one prompt each before "", "new", "   " and "xboard".
  // After xboard no prompt follows, and a repeated xboard still answers.
  EXPECT_EQ(s.out, Banner + "> > " + StartDiagram + "> > feature done=0\n" + StartDiagram +
                       "feature done=0\n");
}

TEST(E2eStartup, ProtoverAnywhereInTheWordExactMatchesElsewhere) {
  TempDir dir;
  auto s =
      run_engine(dir.path, lines_of({"xboard", "protover 2", "protoverX", "news", "go2", "xnew",
                                     "ping 1", "accepted usermove", "new", "quit", "new"}));
  EXPECT_EQ(s.exit_code, 0);
  // Features appears twice, for "protover 2" and "protoverX". "news", "go2" and "xnew" print
  // nothing, and the single diagram shows that the "new" after quit is not run.
  EXPECT_EQ(s.out, Banner + "> feature done=0\n" + Features + Features + StartDiagram);
}

TEST(E2eStartup, LongLinesAreReadInPieces) {
  TempDir dir;
  // 255 blanks fill the first piece; the rest of the line is its own command.
  auto s = run_engine(dir.path, std::string(255, ' ') + "xboard\n" + std::string(600, 'x') + "\n" +
                                    std::string(255, 'y') + "new\nquit\n");
  EXPECT_EQ(s.exit_code, 0);
  // The second prompt answers the piece of 255 blanks. The 600 x's (255 + 255 + 90) and the 255
  // y's print nothing, yet "new" behind the y's still runs.
  EXPECT_EQ(s.out, Banner + "> > feature done=0\n" + StartDiagram);
}

TEST(E2eStartup, CrLfEndingsReadAsLf) {
  // The same session with CR LF and with LF endings gives the same output
  // (the CPU time of the thinking lines aside), before and after "xboard":
  // the CR of a CR LF is no character of the line, so a line of 254
  // characters and its CR LF is one piece, shown by one prompt.
  const std::vector<std::string> commands = {std::string(254, ' '),
                                             "new",
                                             "sd 3",
                                             "usermove e2e4",
                                             "setboard 4k3/P7/8/8/8/8/8/4K3 w - - 0 1",
                                             "usermove a7a8q",
                                             "xboard",
                                             "setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1",
                                             "go",
                                             "quit"};
  auto session = [&](const std::string& ending) {
    std::string input;
    for (const auto& c : commands) input += c + ending;
    TempDir dir;
    auto s = run_engine(dir.path, input);
    EXPECT_EQ(s.exit_code, 0) << "ending " << (ending.size() == 2 ? "CR LF" : "LF");
    return std::regex_replace(s.out, std::regex("(\\n-?\\d+ -?\\d+ )\\d+( \\d+ [a-h])"), "$1T$2");
  };
  const std::string lf = session("\n");
  EXPECT_EQ(session("\r\n"), lf);
  EXPECT_EQ(lf.rfind(Banner + "> > ", 0), 0u) << "one prompt for the long line";
  EXPECT_NE(lf.find("move "), std::string::npos);
}

TEST(E2eStartup, CommandsWithoutEffectChangeNothingLaterShown) {
  // The same game with and without the words that have no effect: the same
  // output, apart from those words' own silence.
  const std::vector<std::string> game = {"xboard", "new",         "force", "usermove e2e4",
                                         "sd 2",   "time 100000", "go",    "usermove g1f3",
                                         "quit"};
  std::vector<std::string> noisy;
  // Nine words go before each of the eight commands after xboard, making 81 lines from 9.
  for (const auto& c : game) {
    // (after "xboard": before it, every line brings a prompt)
    if (c != "xboard")
      for (const char* w : {"white", "black", "random", "otim 5", "otim", "cores 0x10", "cores x",
                            "cores 4", "otim -77"})
        noisy.push_back(w);
    noisy.push_back(c);
  }
  // Separate directories keep files written by one run out of the other.
  TempDir a, b;
  auto plain = run_engine(a.path, lines_of(game));
  auto with_words = run_engine(b.path, lines_of(noisy));
  ASSERT_EQ(plain.exit_code, 0);
  ASSERT_EQ(with_words.exit_code, 0);
  // CPU times differ from run to run: compare everything else.
  auto strip_times = [](const std::string& text) {
    std::string out;
    for (const auto& line : e2e::split_lines(text)) {
      auto fields = line;
      // Iteration lines: depth score centiseconds nodes move.
      int a1, a2, a3;
      unsigned long n;
      char mv[8];
      // Requiring all five fields leaves diagrams, headers and move lines untouched; "2 35 1 412
      // e7e5" becomes "2 35 T 412 e7e5". %7s leaves room in mv for the terminating null.
      if (sscanf(line.c_str(), "%d %d %d %lu %7s", &a1, &a2, &a3, &n, mv) == 5)
        fields =
            std::to_string(a1) + " " + std::to_string(a2) + " T " + std::to_string(n) + " " + mv;
      out += fields + "\n";
    }
    return out;
  };
  EXPECT_EQ(strip_times(plain.out), strip_times(with_words.out));
  // Two outputs without a move could also be equal, so this makes sure that the engine really
  // played.
  EXPECT_NE(plain.out.find("move "), std::string::npos);
}

} // namespace
