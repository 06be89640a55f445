// Helpers for the xboard front end's tests: a fresh xboard session, the standard output
// of a piece of its code as text, and a pipe as the command loop's input.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <memory>
#include <string>

#include "xboard/input.h"
#include "xboard/loop.h"
#include "xboard/session.h"

namespace xboard_test {

template <class F> std::string output_of(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

// A session as the engine has it right after start-up: an empty position,
// the settings at their start values, a table of the default size, no book.
// (Its engine owns a table of 64 MB: it lives on the heap.)
struct Driver {
  std::unique_ptr<XboardSession> owned = std::make_unique<XboardSession>();
  XboardSession& s = *owned;

  // What one command line prints.
  std::string out(const char* line) {
    return output_of([&] { dispatch_line(s, line); });
  }
  std::string out(const std::string& line) { return out(line.c_str()); }
  // Runs one command line, its output discarded; what dispatch_line returns.
  int quiet(const char* line) {
    int r = 0;
    output_of([&] { r = dispatch_line(s, line); });
    return r;
  }
  int quiet(const std::string& line) { return quiet(line.c_str()); }
};

// A pipe whose read end is the command loop's input while it lives; then
// there is no input again.
struct InputPipe {
  int fds[2] = {-1, -1};
  InputPipe() {
    EXPECT_EQ(pipe(fds), 0);
    input_open(fds[0]);
  }
  ~InputPipe() {
    input_open(-1);
    close(fds[0]);
    end();
  }
  InputPipe(const InputPipe&) = delete;
  InputPipe& operator=(const InputPipe&) = delete;
  void write_text(const std::string& text) {
    ASSERT_EQ(write(fds[1], text.data(), text.size()), ssize_t(text.size()));
  }
  // The front end closes the input.
  void end() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
};

inline Bitboard bit(int sq) { return Bitboard(1) << sq; }

} // namespace xboard_test
