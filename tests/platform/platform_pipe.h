// A pipe for the reader's tests: the test writes, the reader reads the other
// end (a file descriptor of the C library on every system).
#pragma once

#include <gtest/gtest.h>

#include <string>
#if defined(_WIN32)
#include <fcntl.h>
#include <io.h>
#else
#include <unistd.h>
#endif

namespace platform_test {

struct Pipe {
  int fds[2] = {-1, -1};
  Pipe() {
#if defined(_WIN32)
    EXPECT_EQ(_pipe(fds, 1 << 20, _O_BINARY), 0);
#else
    EXPECT_EQ(pipe(fds), 0);
#endif
  }
  ~Pipe() {
    end();
    if (fds[0] >= 0) close(fds[0]);
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int read_end() const { return fds[0]; }
  void write_text(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
      const auto n = write(fds[1], text.data() + done, unsigned(text.size() - done));
      ASSERT_GT(n, 0);
      done += size_t(n);
    }
  }
  // The writer closes its end: the input ends.
  void end() {
    if (fds[1] >= 0) close(fds[1]);
    fds[1] = -1;
  }
};

} // namespace platform_test
