// Fuzz target: whole UCI sessions through the UCI front end, in process (see
// uci_fuzz_session.h for what a session does and checks).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "tests/fuzz/uci_fuzz_session.h"

namespace {

uci_fuzz::SessionRunner* runner = nullptr;
char directory[128];

void remove_directory() {
  unlink("book.bin");
  if (chdir("/") == 0) rmdir(directory);
}

[[noreturn]] void fail(const char* what) {
  fprintf(stderr, "orvast uci fuzz invariant broken: %s\n", what);
  abort();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // A private working directory, so that nothing an input names lands in
  // the source tree; it is removed when the process ends.
  snprintf(directory, sizeof directory, "/tmp/orvast-uci-fuzz-XXXXXX");
  if (mkdtemp(directory) == nullptr || chdir(directory) != 0) fail("no working directory");
  atexit(remove_directory);
  // A small book with the start position and a few replies, so that book
  // moves are played as well as searched ones.
  runner = new uci_fuzz::SessionRunner(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/book/replies.bin");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const char* fault = runner->run(data, size);
  // ORVAST_FUZZ_VERBOSE=1 shows what the engine said (when replaying one
  // input).
  if (getenv("ORVAST_FUZZ_VERBOSE") != nullptr) fputs(runner->output().c_str(), stderr);
  if (fault != nullptr) fail(fault);
  return 0;
}
