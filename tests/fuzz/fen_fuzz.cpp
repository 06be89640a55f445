// Fuzz target: arbitrary text through the FEN readers (see fen_fuzz_case.h
// for what a case checks).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "board/attacks.h"
#include "tests/fuzz/fen_fuzz_case.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  build_board_tables();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (const char* fault = uci_fuzz::run_fen_case(data, size)) {
    fprintf(stderr, "orvast fen fuzz invariant broken: %s\n", fault);
    abort();
  }
  return 0;
}
