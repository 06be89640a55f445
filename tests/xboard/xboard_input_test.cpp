// The command loop's reader and its queue: lines cut into pieces of at most
// COMMAND_LINE_SIZE - 1 characters through the newline, a poll that never
// waits and never loses or reorders a line, and the watch for a line that
// starts another game.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

#include "xboard/input.h"
#include "xboard_test_util.h"

using xboard_test::InputPipe;

namespace {

// Every line the reader gives until the end of input, as the command loop
// sees it (a C string).
std::vector<std::string> read_all() {
  std::vector<std::string> lines;
  char line[COMMAND_LINE_SIZE];
  while (input_read_line(line)) lines.push_back(line);
  return lines;
}

// The text with its line endings as the reader takes them: the CR of each
// CR LF, and a CR just before the end, dropped.
std::string lf_endings(std::string text) {
  for (size_t at = 0; (at = text.find("\r\n", at)) != std::string::npos; ++at) text.erase(at, 1);
  if (!text.empty() && text.back() == '\r') text.pop_back();
  return text;
}

// What fgets on an unbuffered stream, the engine's earlier reader, gives for
// the same bytes, once their line endings are LF.
std::vector<std::string> fgets_lines(const std::string& raw) {
  const std::string text = lf_endings(raw);
  std::vector<std::string> lines;
  FILE* f = tmpfile();
  EXPECT_NE(f, nullptr);
  if (f == nullptr) return lines;
  fwrite(text.data(), 1, text.size(), f);
  rewind(f);
  setvbuf(f, nullptr, _IONBF, 0);
  char line[COMMAND_LINE_SIZE];
  while (fgets(line, COMMAND_LINE_SIZE, f) != nullptr) lines.push_back(line);
  fclose(f);
  return lines;
}

TEST(DriverInput, LinesAreCutAsFgetsCutsThem) {
  const std::string inputs[] = {
      "xboard\nprotover 2\nnew\n",
      "",
      "quit",                             // the last line without a newline
      std::string(300, 'e') + "\nnew\n",  // a long line in pieces
      std::string(255, 'a') + "\n",       // a full piece, then its newline alone
      std::string(254, 'a') + "\nb\n",    // a piece that just holds its newline
      std::string(510, 'b'),              // two full pieces at the end of input
      std::string(600, 'c') + "\n" + "d", // pieces, then a short last line
      "\n\n  \n\t\n",                     // empty and blank lines
      std::string("a\0b\nc\n", 6),        // a NUL inside a line
      // CR LF reads as LF, also where it ends a piece or comes last; any
      // other CR is text.
      "time 100\r\notim 100\r\n",
      std::string(254, 'a') + "\r\nb\r\n",
      std::string(255, 'a') + "\r\n",
      "a\rb\r\r\n\r",
      "quit\r",
  };
  for (const auto& text : inputs) {
    InputPipe in;
    in.write_text(text);
    in.end();
    EXPECT_EQ(read_all(), fgets_lines(text)) << text.substr(0, 20);
    char line[COMMAND_LINE_SIZE];
    EXPECT_EQ(input_read_line(line), 0); // the end stays the end
  }
}

TEST(DriverInput, TheLookFindsALineThatStartsAnotherGame) {
  const struct {
    std::string waiting;
    bool ended; // the front end has closed the input after it
    int new_game;
  } cases[] = {
      {"new\n", false, 1},
      {"result 1/2-1/2 {Draw by repetition}\nnew\nusermove e2e4\n", false, 1},
      {"setboard 4k3/8/8/8/8/8/4P3/4K3 w - - 0 1\n", false, 1},
      {"setboard\n", false, 1},
      {"  new\n", false, 1}, // the first word, after blanks
      {"time 30000\notim 30000\nresult 1-0\nforce\nping 1\nquit\n", false, 0},
      {"news\nxnew\nNew\nsetboardx 8/8/8/8/8/8/8/8 w\nxsetboard\n", false, 0},
      {"result 1-0 {new}\n", false, 0},
      {"\n  \n", false, 0},
      // The second piece of a long line is a line of its own.
      {std::string(255, 'x') + "new\n", false, 1},
      {std::string(251, 'x') + "new\n", false, 0},
      // Not a line until its newline, or the end of input, has come.
      {"new", false, 0},
      {"new", true, 1},
      {"go\nne", true, 0},
  };
  for (const auto& c : cases) {
    InputPipe in;
    in.write_text(c.waiting);
    if (c.ended) in.end();
    input_watch_start();
    EXPECT_EQ(input_poll_new_game(), c.new_game) << c.waiting;
    EXPECT_EQ(input_poll_new_game(), c.new_game) << c.waiting;
    // The poll took nothing away: the command loop gets every line.
    in.end();
    EXPECT_EQ(read_all(), fgets_lines(c.waiting)) << c.waiting;
  }
}

TEST(DriverInput, ALineSplitAcrossTwoReadsIsServedWholeAndInOrder) {
  InputPipe in;
  // A CR that comes last in one read may be the first half of a CR LF.
  in.write_text("xboard\r");
  input_watch_start();
  EXPECT_EQ(input_poll_new_game(), 0);
  in.write_text("\n" + std::string(254, 'x') + "\r");
  EXPECT_EQ(input_poll_new_game(), 0);
  in.write_text("\ntime 100\nne");
  input_watch_start();
  EXPECT_EQ(input_poll_new_game(), 0);
  in.write_text("w\nusermove e2");
  EXPECT_EQ(input_poll_new_game(), 1);
  in.write_text("e4\n");
  char line[COMMAND_LINE_SIZE];
  ASSERT_EQ(input_read_line(line), 1);
  EXPECT_STREQ(line, "xboard\n");
  ASSERT_EQ(input_read_line(line), 1);
  EXPECT_EQ(std::string(line), std::string(254, 'x') + "\n");
  ASSERT_EQ(input_read_line(line), 1);
  EXPECT_STREQ(line, "time 100\n");
  ASSERT_EQ(input_read_line(line), 1);
  EXPECT_STREQ(line, "new\n");
  // A new watch begins after the lines already taken.
  input_watch_start();
  EXPECT_EQ(input_poll_new_game(), 0);
  in.write_text("quit");
  in.end();
  EXPECT_EQ(read_all(), (std::vector<std::string>{"usermove e2e4\n", "quit"}));
}

TEST(DriverInput, MoreThanTheQueueHoldsIsServedInOrder) {
  // Four queues' worth of lines from a file (always ready to read), looked
  // at while lines are taken, so that the queue fills, stops reading and
  // moves its bytes to the front again and again.
  std::string text;
  std::vector<std::string> expected;
  for (int i = 0; text.size() < 4u * INPUT_QUEUE_SIZE; ++i) {
    expected.push_back("time " + std::to_string(i) + "\n");
    text += expected.back();
  }
  expected.push_back("new\n");
  expected.push_back("quit");
  text += "new\nquit";
  FILE* f = tmpfile();
  ASSERT_NE(f, nullptr);
  fwrite(text.data(), 1, text.size(), f);
  fflush(f);
  lseek(fileno(f), 0, SEEK_SET);
  input_open(fileno(f));

  std::vector<std::string> lines;
  char line[COMMAND_LINE_SIZE];
  int seen_new_game = 0;
  while (input_read_line(line)) {
    lines.push_back(line);
    if (lines.size() % 997 == 0) {
      input_watch_start();
      seen_new_game |= input_poll_new_game();
    }
  }
  input_open(-1);
  fclose(f);
  EXPECT_EQ(lines, expected);
  EXPECT_EQ(seen_new_game, 1); // once the queue reached it
}

} // namespace
