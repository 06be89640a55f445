// Fuzz target: arbitrary bytes as the opening book (see book_session.h for
// what a session does and checks).
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/book_session.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_private_directory("orvast-book-fuzz");
  fuzz::init_tables_once();
  fuzz::book_probes();
  fuzz::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* fault = fuzz::run_book_session(data, size, "book.bin")) fuzz::fail(fault);
  return 0;
}
