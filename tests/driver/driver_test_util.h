// Helpers for the driver tests: a fresh driver state, and the standard output
// of a piece of driver code as text.
#pragma once

#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "board/attacks.h"
#include "driver/driver.h"
#include "driver/input.h"

namespace driver_test {

inline void init_tables_once() {
  static int done = 0;
  if (!done) {
    init_tables();
    init_leaper_tables();
    search_reporter = &XboardReporter;
    done = 1;
  }
}

// The driver as it is right after start-up (tables built, empty position).
inline void fresh_driver() {
  init_tables_once();
  init_game_state();
}

template <class F> std::string output_of(F&& f) {
  testing::internal::CaptureStdout();
  f();
  return testing::internal::GetCapturedStdout();
}

inline std::string dispatch_output(const char* line) {
  return output_of([&] { dispatch_line(line); });
}

// Runs one command line, its output discarded.
inline int quiet(const char* line) {
  int r = 0;
  output_of([&] { r = dispatch_line(line); });
  return r;
}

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

} // namespace driver_test
