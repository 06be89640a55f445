// Where the transposition table's memory comes from. The core asks the
// system for nothing itself: the front end hands the engine an
// implementation (the platform's large memory, or a test's own).
#pragma once

#include <cstddef>

class TableMemory {
public:
  virtual ~TableMemory() = default;
  // A block of `bytes` that starts on a 64-byte boundary, or nullptr when
  // the system refuses it.
  virtual void* allocate(size_t bytes) const = 0;
  // Gives back a block allocate() returned for the same `bytes`.
  virtual void release(void* block, size_t bytes) const = 0;
};
