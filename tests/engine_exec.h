// How the end-to-end and pipe tests start an engine: the tree's own binary
// (ORVAST_BIN, ORVAST_UCI_BIN), or, when a build for another system is under
// test, that build's binary in its place (ORVAST_TEST_ENGINE,
// ORVAST_TEST_UCI_ENGINE), started through ORVAST_TEST_RUNNER (wine,
// qemu-aarch64) when that is set.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace e2e {

inline const char* from_environment(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : nullptr;
}

// The binary that stands for `binary` in this run.
inline const char* engine_under_test(const char* binary) {
#if defined(ORVAST_BIN)
  if (std::strcmp(binary, ORVAST_BIN) == 0)
    if (const char* other = from_environment("ORVAST_TEST_ENGINE")) return other;
#endif
#if defined(ORVAST_UCI_BIN)
  if (std::strcmp(binary, ORVAST_UCI_BIN) == 0)
    if (const char* other = from_environment("ORVAST_TEST_UCI_ENGINE")) return other;
#endif
  return binary;
}

// Replaces this (child) process by the engine that stands for `binary`, with
// `arg` as its one argument (nullptr: none). Returns only if it fails.
inline void exec_engine(const char* binary, const char* arg = nullptr) {
  const char* engine = engine_under_test(binary);
  if (const char* runner = from_environment("ORVAST_TEST_RUNNER"))
    execlp(runner, runner, engine, arg, static_cast<char*>(nullptr));
  else
    execl(engine, engine, arg, static_cast<char*>(nullptr));
}

// 1 when the engine is not the process started but another one that the
// runner starts (wine runs a Windows program so), which a test cannot watch.
inline bool runs_in_a_process_of_its_own() {
  const char* runner = from_environment("ORVAST_TEST_RUNNER");
  if (runner == nullptr) return false;
  const char* base = std::strrchr(runner, '/');
  return std::strncmp(base != nullptr ? base + 1 : runner, "wine", 4) == 0;
}

// The shell's words that start the engine standing for `binary`.
inline std::string engine_command(const char* binary) {
  std::string command;
  if (const char* runner = from_environment("ORVAST_TEST_RUNNER"))
    command = std::string("'") + runner + "' ";
  return command + "'" + engine_under_test(binary) + "'";
}

} // namespace e2e
