// The table's memory in the browser: a block of the WebAssembly heap, which
// grows as the table asks (up to the build's most memory; a block it cannot
// give fails, and the table tries half as much).
#include "platform/memory.h"

#include <cstdlib>

namespace {

constexpr size_t CACHE_LINE = 64;

class WebTableMemory : public TableMemory {
public:
  void* allocate(size_t bytes) const override {
    void* block = nullptr;
    if (posix_memalign(&block, CACHE_LINE, bytes) != 0) return nullptr;
    return block;
  }
  void release(void* block, size_t) const override { std::free(block); }
};

} // namespace

const TableMemory& system_table_memory() {
  static const WebTableMemory memory;
  return memory;
}
