// A Hash the system cannot give: the engine says what the table got.
#include <gtest/gtest.h>

#include <cstddef>
#include <string>

#include "tests/core_system.h"
#include "tests/fuzz/uci_fuzz_support.h"
#include "uci/options.h"
#include "uci/output.h"
#include "uci/session.h"

namespace {

// A slot is 32 bytes on a 64-bit build, 28 on a 32-bit one; the table has a
// power of two of them and halves until the memory gives the block.
constexpr bool Wide = sizeof(void*) == 8;

TEST(UciHash, ARefusedSizeIsAnnouncedWithTheSizeTheTableGot) {
  const struct {
    size_t most; // the memory refuses blocks above this (0: none)
    const char* line;
    const char* said; // the whole output ("" for none)
  } Cases[] = {
      // 8 MB given: 2^18 slots, 8 MB (7 MB of 28-byte slots).
      {size_t(8) << 20, "setoption name Hash value 64",
       Wide ? "info string Hash 64 MB is more than the system gave; the table has 8 MB\n"
            : "info string Hash 64 MB is more than the system gave; the table has 7 MB\n"},
      // 8 MB asked of the same memory fits whole (2^18 slots): nothing said.
      {size_t(8) << 20, "setoption name Hash value 8", ""},
      // A value above the range is the largest size, and the largest is cut.
      {size_t(8) << 20, "setoption name Hash value 99999",
       Wide ? "info string Hash 2047 MB is more than the system gave; the table has 8 MB\n"
            : "info string Hash 2047 MB is more than the system gave; the table has 7 MB\n"},
      // 100 KB given: 2^11 slots (64 KB, 56 KB), below a megabyte.
      {size_t(100) << 10, "setoption name Hash value 1",
       Wide ? "info string Hash 1 MB is more than the system gave; the table has 64 KB\n"
            : "info string Hash 1 MB is more than the system gave; the table has 56 KB\n"},
      // Nothing given: the four slots the table always has.
      {1, "setoption name Hash value 16",
       Wide ? "info string Hash 16 MB is more than the system gave; the table has 128 bytes\n"
            : "info string Hash 16 MB is more than the system gave; the table has 112 bytes\n"},
  };
  for (const auto& c : Cases) {
    const core_system::StandardMemory memory(c.most);
    UciSession s(memory);
    begin_info_strings();
    std::string out;
    {
      uci_fuzz::OutputCatch catcher;
      command_setoption(s, c.line);
      out = catcher.take();
    }
    end_info_strings();
    EXPECT_EQ(out, c.said) << c.line << " with at most " << c.most << " bytes";
    EXPECT_EQ(s.engine.table().cut(), out != "") << c.line;
  }
}

} // namespace
