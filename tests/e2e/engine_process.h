// Runs the real engine binary as a front end would: a fresh temporary working
// directory, the commands written line by line to its standard input, and
// everything it writes to standard output read back through a pipe.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/engine_exec.h"

namespace e2e {

// A temporary directory, removed with what the test left in it; kept, with
// its path printed, when the test has failed by then.
struct TempDir {
  std::string path;
  TempDir() {
    char tmpl[] = "/tmp/orvast-e2e-XXXXXX";
    const char* made = mkdtemp(tmpl);
    path = made ? made : "";
  }
  ~TempDir() {
    if (path.empty()) return;
    if (testing::Test::HasFailure()) {
      fprintf(stderr, "the failed test's files are kept in %s\n", path.c_str());
      return;
    }
    std::string cmd = "rm -rf '" + path + "'";
    if (system(cmd.c_str()) != 0) {}
  }
  std::string file(const std::string& name) const { return path + "/" + name; }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
};

struct Session {
  std::string out;    // all of standard output
  int exit_code = -1; // exit status, or -1 when killed or timed out
  int timed_out = 0;
};

// Lines of `out` that begin with "move ": the engine's moves so far.
inline size_t move_lines(const std::string& out) {
  size_t n = out.rfind("move ", 0) == 0 ? 1 : 0;
  for (size_t at = out.find("\nmove "); at != std::string::npos; at = out.find("\nmove ", at + 1))
    ++n;
  return n;
}

// Starts `binary` in `dir` with pipes for its standard input and output:
// in_fd writes to the engine, out_fd reads what it prints. Returns its pid,
// or -1 when it could not be started.
inline pid_t spawn_engine(const std::string& dir, const char* binary, int& in_fd, int& out_fd) {
  int to_child[2], from_child[2];
  if (pipe(to_child) != 0 || pipe(from_child) != 0) return -1;
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    dup2(to_child[0], 0);
    dup2(from_child[1], 1);
    close(to_child[0]);
    close(to_child[1]);
    close(out_fd);
    close(from_child[1]);
    if (chdir(dir.c_str()) != 0) _exit(127);
    exec_engine(binary);
    _exit(127);
  }
  close(to_child[0]);
  close(from_child[1]);
  signal(SIGPIPE, SIG_IGN);
  in_fd = to_child[1];
  out_fd = from_child[0];
  return pid;
}

// Starts the engine in `dir` and writes `parts` to it in turns, as a front end
// that waits for the engine's move before it goes on: part k + 1 is written
// once k move lines have come out. Then its standard input is closed and its
// output read to the end. A run longer than `timeout_s` is killed. With
// `interrupt_at_prompt`, the engine gets SIGINT once its first prompt is out,
// before any input is written.
inline Session run_engine_in_turns(const std::string& dir, const std::vector<std::string>& parts,
                                   int timeout_s = 120, const char* binary = ORVAST_BIN,
                                   bool interrupt_at_prompt = false) {
  Session s;
  int in_fd = -1, out_fd = -1;
  const pid_t pid = spawn_engine(dir, binary, in_fd, out_fd);
  if (pid < 0) return s;

  // Write the commands while reading, so that neither pipe can fill up.
  size_t part = 0, written = 0;
  fcntl(in_fd, F_SETFL, O_NONBLOCK);
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_s);
  char buf[65536];
  for (;;) {
    // Past the parts already written, and past empty ones, once their turn
    // has come; the input ends after the last.
    while (in_fd >= 0 && part < parts.size() && written == parts[part].size() &&
           (part + 1 == parts.size() || move_lines(s.out) > part)) {
      ++part;
      written = 0;
    }
    if (in_fd >= 0 && part == parts.size()) {
      close(in_fd);
      in_fd = -1;
    }
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                    deadline - std::chrono::steady_clock::now())
                    .count();
    if (left <= 0) {
      s.timed_out = 1;
      kill(pid, SIGKILL);
      break;
    }
    if (interrupt_at_prompt && s.out.find("> ") != std::string::npos) {
      kill(pid, SIGINT);
      interrupt_at_prompt = false;
    }
    const bool to_write = in_fd >= 0 && !interrupt_at_prompt && written < parts[part].size();
    pollfd fds[2] = {{out_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    int nfds = to_write ? 2 : 1;
    if (poll(fds, nfds, int(left < 1000 ? left : 1000)) < 0) continue;
    if (nfds == 2 && (fds[1].revents & (POLLOUT | POLLERR | POLLHUP))) {
      const std::string& input = parts[part];
      ssize_t n = write(in_fd, input.data() + written, input.size() - written);
      if (n > 0) written += size_t(n);
      if (n < 0) {
        close(in_fd);
        in_fd = -1;
      }
    }
    if (fds[0].revents & (POLLIN | POLLHUP | POLLERR)) {
      ssize_t n = read(out_fd, buf, sizeof buf);
      if (n <= 0) break;
      s.out.append(buf, size_t(n));
    }
  }
  if (in_fd >= 0) close(in_fd);
  close(out_fd);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!s.timed_out && WIFEXITED(status)) s.exit_code = WEXITSTATUS(status);
  return s;
}

// Starts the engine in `dir`, writes all of `input` to it at once, as a front
// end that does not wait for the engine's answers, closes its standard input,
// and reads its output to the end.
inline Session run_engine(const std::string& dir, const std::string& input, int timeout_s = 120,
                          const char* binary = ORVAST_BIN, bool interrupt_at_prompt = false) {
  return run_engine_in_turns(dir, {input}, timeout_s, binary, interrupt_at_prompt);
}

// The commands as lines, each ended by a newline.
inline std::string lines_of(const std::vector<std::string>& commands) {
  std::string text;
  for (const auto& c : commands) text += c + "\n";
  return text;
}

inline std::vector<std::string> split_lines(const std::string& text) {
  std::vector<std::string> lines;
  std::string line;
  std::istringstream in(text);
  while (std::getline(in, line)) lines.push_back(line);
  return lines;
}

inline std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// One entry of a Polyglot book, written big-endian.
struct BookRecord {
  uint64_t key;
  uint16_t move;
  uint16_t weight;
};

inline void write_book(const std::string& path, const std::vector<BookRecord>& records) {
  std::ofstream out(path, std::ios::binary);
  for (const auto& r : records) {
    unsigned char e[16] = {};
    for (int i = 0; i < 8; ++i) e[i] = (unsigned char)(r.key >> (56 - 8 * i));
    e[8] = (unsigned char)(r.move >> 8);
    e[9] = (unsigned char)r.move;
    e[10] = (unsigned char)(r.weight >> 8);
    e[11] = (unsigned char)r.weight;
    out.write(reinterpret_cast<const char*>(e), 16);
  }
}

// A book move from coordinate text: to in bits 0-5, from in bits 6-11.
inline uint16_t book_move(const char* text) {
  int from = (text[1] - '1') * 8 + (text[0] - 'a');
  int to = (text[3] - '1') * 8 + (text[2] - 'a');
  return uint16_t(to | from << 6);
}

} // namespace e2e
