// Drives a real engine binary the way a GUI does: one command at a time
// through a pipe, reading its answers as they come, with a deadline for each
// wait. Everything the engine wrote is kept for later checks.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "tests/e2e/engine_process.h"

namespace uci_test {

using Clock = std::chrono::steady_clock;

inline long long ms_since(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count();
}

inline bool starts_with(const std::string& s, const std::string& prefix) {
  return s.compare(0, prefix.size(), prefix) == 0;
}

class EngineProcess {
public:
  explicit EngineProcess(const std::string& dir, const char* binary = ORVAST_UCI_BIN) {
    pid_ = e2e::spawn_engine(dir, binary, in_, out_);
  }
  ~EngineProcess() {
    close_input();
    if (out_ >= 0) close(out_);
    if (pid_ > 0 && exit_code_ == -2) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  EngineProcess(const EngineProcess&) = delete;
  EngineProcess& operator=(const EngineProcess&) = delete;

  void send(const std::string& line) { write_all(line + "\n"); }
  void write_all(const std::string& text) {
    size_t done = 0;
    while (in_ >= 0 && done < text.size()) {
      ssize_t n = write(in_, text.data() + done, text.size() - done);
      if (n <= 0) return;
      done += size_t(n);
    }
  }
  void close_input() {
    if (in_ >= 0) close(in_);
    in_ = -1;
  }

  // Reads until a line satisfies `want` (returned) or `timeout_ms` passes
  // or the output ends ("" then, and timed_out() tells which).
  std::string wait_for(const std::function<bool(const std::string&)>& want, int timeout_ms) {
    const auto start = Clock::now();
    timed_out_ = false;
    for (;;) {
      while (next_ < lines_.size()) {
        const std::string& line = lines_[next_++];
        if (want(line)) return line;
      }
      const long long left = timeout_ms - ms_since(start);
      if (left <= 0) {
        timed_out_ = true;
        return "";
      }
      if (!read_some(int(left))) return "";
    }
  }
  std::string wait_for_prefix(const std::string& prefix, int timeout_ms = 60000) {
    return wait_for([&](const std::string& l) { return starts_with(l, prefix); }, timeout_ms);
  }
  // The lines read since the last call, up to and including the bestmove.
  std::vector<std::string> search(const std::string& go, int timeout_ms = 120000) {
    const size_t from = next_;
    send(go);
    wait_for_prefix("bestmove", timeout_ms);
    return std::vector<std::string>(lines_.begin() + long(from), lines_.begin() + long(next_));
  }

  // Waits for the process to end: its exit status, or -1 after a signal or
  // the timeout (the process is killed then).
  int wait_exit(int timeout_ms) {
    const auto start = Clock::now();
    while (ms_since(start) < timeout_ms) {
      int status = 0;
      pid_t r = waitpid(pid_, &status, WNOHANG);
      if (r == pid_) {
        exit_code_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        drain();
        return exit_code_;
      }
      read_some(20);
    }
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    exit_code_ = -1;
    return -1;
  }

  const std::vector<std::string>& lines() const { return lines_; }
  pid_t pid() const { return pid_; }
  bool timed_out() const { return timed_out_; }
  // Lines from the first that starts with `prefix`.
  int count_prefix(const std::string& prefix) const {
    int n = 0;
    for (const auto& l : lines_) n += starts_with(l, prefix);
    return n;
  }

private:
  bool read_some(int timeout_ms) {
    pollfd fd = {out_, POLLIN, 0};
    if (poll(&fd, 1, timeout_ms) <= 0) return true;
    char buf[65536];
    ssize_t n = read(out_, buf, sizeof buf);
    if (n <= 0) {
      if (!partial_.empty()) lines_.push_back(partial_);
      partial_.clear();
      return false;
    }
    for (ssize_t i = 0; i < n; ++i) {
      if (buf[i] == '\n') {
        lines_.push_back(partial_);
        partial_.clear();
      } else {
        partial_ += buf[i];
      }
    }
    return true;
  }
  void drain() {
    while (read_some(50)) {
      pollfd fd = {out_, POLLIN, 0};
      if (poll(&fd, 1, 0) <= 0) break;
    }
  }

  pid_t pid_ = -1;
  int in_ = -1, out_ = -1;
  int exit_code_ = -2;
  bool timed_out_ = false;
  std::vector<std::string> lines_;
  std::string partial_;
  size_t next_ = 0;
};

// The words of a line.
inline std::vector<std::string> words(const std::string& line) {
  std::vector<std::string> w;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && line[i] == ' ') ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ') ++j;
    if (j > i) w.push_back(line.substr(i, j - i));
    i = j;
  }
  return w;
}

// The value after `key` in an info line ("" when absent).
inline std::string field(const std::string& line, const std::string& key) {
  auto w = words(line);
  for (size_t i = 0; i + 1 < w.size(); ++i)
    if (w[i] == key) return w[i + 1];
  return "";
}

// The move of a "bestmove" line.
inline std::string bestmove_of(const std::vector<std::string>& lines) {
  for (const auto& l : lines)
    if (starts_with(l, "bestmove")) return field(l, "bestmove");
  return "";
}

// "depth score nodes pv-first-move" of every iteration line (not the
// progress lines of a search longer than a second, which have no score), for
// comparing two searches.
inline std::vector<std::string> iterations(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (!starts_with(l, "info depth") || field(l, "nodes").empty() || field(l, "score").empty())
      continue;
    auto w = words(l);
    std::string score;
    for (size_t i = 0; i + 2 < w.size(); ++i)
      if (w[i] == "score") score = w[i + 1] + " " + w[i + 2];
    out.push_back(field(l, "depth") + " " + score + " " + field(l, "nodes") + " " + field(l, "pv"));
  }
  return out;
}

} // namespace uci_test

namespace uci_test {

// The number of search threads the tests give the engine: ORVAST_TEST_THREADS
// (the ThreadSanitizer tree sets 4), else 1.
inline int test_threads() {
  const char* t = getenv("ORVAST_TEST_THREADS");
  return t != nullptr && atoi(t) > 0 ? atoi(t) : 1;
}

// The engine started in a fresh working directory, with "uci" answered and
// the Threads option set (when not 1). Tests that pin node counts ask for
// one thread.
struct Started {
  e2e::TempDir dir;
  EngineProcess engine;
  explicit Started(const char* binary = ORVAST_UCI_BIN, int threads = test_threads())
      : engine(dir.path, binary) {
    engine.send("uci");
    engine.wait_for_prefix("uciok", 30000);
    if (threads != 1) engine.send("setoption name Threads value " + std::to_string(threads));
  }
};

// The twenty moves of the start position.
inline bool start_position_move(const std::string& m) {
  static const char* const Moves[] = {"a2a3", "a2a4", "b2b3", "b2b4", "c2c3", "c2c4", "d2d3",
                                      "d2d4", "e2e3", "e2e4", "f2f3", "f2f4", "g2g3", "g2g4",
                                      "h2h3", "h2h4", "b1a3", "b1c3", "g1f3", "g1h3"};
  for (const char* x : Moves)
    if (m == x) return true;
  return false;
}

} // namespace uci_test

namespace uci_test {

// "depth score pv..." of every iteration line: what a search found, without
// its node counts (which also depend on the game ply the search starts at).
inline std::vector<std::string> findings(const std::vector<std::string>& lines) {
  std::vector<std::string> out;
  for (const auto& l : lines) {
    if (!starts_with(l, "info depth") || field(l, "nodes").empty() || field(l, "score").empty())
      continue;
    auto w = words(l);
    std::string text = field(l, "depth");
    for (size_t i = 0; i < w.size(); ++i) {
      if (w[i] == "score" && i + 2 < w.size()) text += " " + w[i + 1] + " " + w[i + 2];
      if (w[i] == "pv")
        for (size_t k = i + 1; k < w.size(); ++k) text += " " + w[k];
    }
    out.push_back(text);
  }
  return out;
}

} // namespace uci_test
