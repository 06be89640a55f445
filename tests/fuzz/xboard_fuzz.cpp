// Fuzz target: arbitrary command streams through the engine's command table,
// in process (see xboard_session.h for what a session does and checks).
#include <cstddef>
#include <cstdint>

#include "tests/core_hooks.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/fuzz/xboard_session.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_private_directory("orvast-xboard-fuzz");
  fuzz::init_tables_once();
  fuzz::reset_session();
  // A small book with the start position and a few replies, so that book
  // moves are played as well as searched ones.
  XboardSession& s = fuzz::session();
  s.engine.open_book(ORVAST_SOURCE_DIR "/tests/fuzz/corpus/book/replies.bin");
  if (!book_is_open(s.engine.book())) fuzz::fail("fuzz book missing");
  fuzz::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* fault = fuzz::run_xboard_session(data, size)) fuzz::fail(fault);
  return 0;
}
