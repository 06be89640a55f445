// The table's memory on a POSIX system: an aligned heap block; on Linux a
// block of at least one huge page starts on a huge-page boundary and asks the
// kernel for huge pages, so that random probes rarely miss the TLB as well as
// the cache.
#include "platform/memory.h"

#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

constexpr size_t CACHE_LINE = 64;
constexpr size_t HUGE_PAGE = size_t(2) << 20;

class PosixTableMemory : public TableMemory {
public:
  void* allocate(size_t bytes) const override {
    void* block = nullptr;
    const size_t alignment = bytes >= HUGE_PAGE ? HUGE_PAGE : CACHE_LINE;
    if (posix_memalign(&block, alignment, bytes) != 0) return nullptr;
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    if (alignment == HUGE_PAGE) madvise(block, bytes, MADV_HUGEPAGE);
#endif
    return block;
  }
  void release(void* block, size_t) const override { std::free(block); }
};

} // namespace

const TableMemory& system_table_memory() {
  static const PosixTableMemory memory;
  return memory;
}
