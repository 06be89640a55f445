// The clocks and the table memory that the core's own tests hand to the
// engine: the standard library's, so that the core is tested alone, with
// nothing of the platform. A memory that refuses blocks above a size shows
// what the table does when the system refuses it.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <new>

#include "search/clock.h"
#include "search/tablememory.h"

namespace core_system {

class StandardClocks : public Clocks {
public:
  int64_t wall_ms() const override {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
  }
  CpuClock cpu_clock() const override {
    return CpuClock(uint64_t(std::clock()) * (1000000 / CLOCKS_PER_SEC));
  }
};

class StandardMemory : public TableMemory {
public:
  // Blocks above `most` bytes are refused (0: none is).
  explicit StandardMemory(size_t most = 0) : most_(most) {}
  void* allocate(size_t bytes) const override {
    if (most_ != 0 && bytes > most_) return nullptr;
    return ::operator new(bytes, std::align_val_t(64), std::nothrow);
  }
  void release(void* block, size_t) const override {
    ::operator delete(block, std::align_val_t(64));
  }

private:
  size_t most_;
};

inline const Clocks& clocks() {
  static const StandardClocks c;
  return c;
}
inline const TableMemory& memory() {
  static const StandardMemory m;
  return m;
}

} // namespace core_system
