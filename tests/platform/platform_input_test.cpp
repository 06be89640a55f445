// The reader's line rules: CR LF and LF alike (also when a CR LF is split
// between two reads, or ends a piece), the last line at the end of input,
// pieces, and the longest line kept against the shortest one dropped.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/input.h"
#include "platform_pipe.h"

using platform_test::Pipe;

namespace {

// Every line the reader serves until the end of input (waiting for each).
std::vector<std::string> lines_of(LineReader& reader) {
  std::vector<std::string> lines;
  for (;;) {
    LineSpan span;
    while (!reader.line_at(0, span)) {
      if (reader.ended()) return lines;
      reader.fill(-1);
    }
    lines.emplace_back(reader.at(0), size_t(span.length));
    reader.take(0, span.total);
  }
}

// The lines of `text` written in one go, then the end of input.
std::vector<std::string> read_text(int pieceLimit, const std::string& text) {
  const auto reader = std::make_unique<LineReader>(pieceLimit, -1);
  Pipe pipe;
  reader->open(pipe.read_end());
  // A writer of its own: the text may be longer than the pipe holds.
  std::thread writer([&] {
    pipe.write_text(text);
    pipe.end();
  });
  std::vector<std::string> lines = lines_of(*reader);
  writer.join();
  return lines;
}

using Lines = std::vector<std::string>;

TEST(PlatformInput, CrLfAndLfEndingsReadAlike) {
  const struct {
    std::string text;
    Lines lines;
  } cases[] = {
      {"uci\nisready\n", {"uci", "isready"}},
      {"uci\r\nisready\r\n", {"uci", "isready"}},
      {"uci\r\nisready", {"uci", "isready"}}, // the last line at the end of input
      {"quit\r", {"quit"}},                   // a CR just before the end
      {"a\rb\r\r\n\n", {"a\rb\r", ""}},       // any other CR is text
      {"\r\n\r\n", {"", ""}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(read_text(0, c.text), c.lines) << c.text;
}

TEST(PlatformInput, PiecesCountTheNewlineAndNotTheCr) {
  // Pieces of at most 8 bytes, the newline counted (as fgets with a buffer
  // of 9): 7 characters and a CR LF are one piece, 8 characters fill one.
  EXPECT_EQ(read_text(8, "abcdefg\r\nxy\r\n"), (Lines{"abcdefg", "xy"}));
  EXPECT_EQ(read_text(8, "abcdefgh\r\nxy\n"), (Lines{"abcdefgh", "", "xy"}));
  EXPECT_EQ(read_text(8, "abcdefghijklmnopq\r"), (Lines{"abcdefgh", "ijklmnop", "q"}));
}

TEST(PlatformInput, TheLongestLineIsKeptAndALongerOneDroppedOnce) {
  const std::string longest(LineReader::MAX_LINE, 'x');
  const auto owned = std::make_unique<LineReader>(0, -1);
  LineReader& reader = *owned;
  for (const char* ending : {"\n", "\r\n"}) {
    Pipe pipe;
    reader.open(pipe.read_end());
    std::thread writer([&] {
      pipe.write_text(longest + ending + longest + "y" + ending + "isready" + ending);
      pipe.end();
    });
    const Lines lines = lines_of(reader);
    writer.join();
    ASSERT_EQ(lines.size(), 2u) << ending;
    EXPECT_EQ(lines[0], longest);
    EXPECT_EQ(lines[1], "isready");
    EXPECT_EQ(reader.dropped(), 1);
  }
}

TEST(PlatformInput, ACrLfSplitBetweenTwoReadsIsOneEnding) {
  const auto owned = std::make_unique<LineReader>(0, -1);
  LineReader& reader = *owned;
  Pipe pipe;
  reader.open(pipe.read_end());
  pipe.write_text("stop\r");
  ASSERT_EQ(reader.fill(-1), 1);
  LineSpan span;
  // Not a line yet: the CR may be the first half of a CR LF.
  EXPECT_EQ(reader.line_at(0, span), 0);
  EXPECT_EQ(reader.waiting(), 4);
  pipe.write_text("\nx\r");
  ASSERT_EQ(reader.fill(-1), 1);
  ASSERT_EQ(reader.line_at(0, span), 1);
  EXPECT_EQ(std::string(reader.at(0), size_t(span.length)), "stop");
  EXPECT_EQ(span.total, 5);
  reader.take(0, span.total);
  // A CR followed by anything else stays.
  pipe.write_text("y\n");
  pipe.end();
  EXPECT_EQ(lines_of(reader), (Lines{"x\ry"}));
}

TEST(PlatformInput, NothingWaitingIsNoLineAndNoEnd) {
  const auto owned = std::make_unique<LineReader>(0, -1);
  LineReader& reader = *owned;
  Pipe pipe;
  reader.open(pipe.read_end());
  EXPECT_EQ(reader.fill(0), 0);
  EXPECT_EQ(reader.ended(), 0);
  pipe.end();
  EXPECT_EQ(reader.fill(-1), 1);
  EXPECT_EQ(reader.ended(), 1);
  EXPECT_EQ(reader.fill(0), 0);
  // No descriptor: an input that has ended.
  reader.open(-1);
  EXPECT_EQ(reader.ended(), 1);
  EXPECT_EQ(lines_of(reader), Lines{});
}

} // namespace
