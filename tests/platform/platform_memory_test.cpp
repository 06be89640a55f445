// The table's memory: blocks on 64-byte boundaries that can be written
// whole, and a refusal (not a crash) for what no system can give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "platform/memory.h"

namespace {

TEST(PlatformMemory, AlignedBlocksAndARefusal) {
  const TableMemory& m = system_table_memory();
  for (size_t bytes : {size_t(112), size_t(1) << 20, size_t(4) << 20}) {
    void* block = m.allocate(bytes);
    ASSERT_NE(block, nullptr) << bytes;
    EXPECT_EQ(uintptr_t(block) % 64, 0u) << bytes;
    memset(block, 0x5A, bytes);
    EXPECT_EQ(static_cast<unsigned char*>(block)[bytes - 1], 0x5A);
    m.release(block, bytes);
  }
#if !defined(__SANITIZE_ADDRESS__) // which stops the process on such a request
  EXPECT_EQ(m.allocate(SIZE_MAX - (size_t(1) << 24)), nullptr);
#endif
}

} // namespace
