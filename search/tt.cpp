// Transposition table: one heap array of 2^e entries, addressed by the top e
// bits of the position key; each key maps to a bucket of three slots.
#include <bit>
#include <cstdlib>
#if defined(__linux__)
#include <sys/mman.h>
#endif

#include "search/search.h"

TranspositionTable TT = {nullptr, 0, 64};

namespace {

// The smallest table ever used: a bucket reaches slot i ^ 2, so a table needs
// at least four entries to keep every bucket inside the array.
constexpr uint32_t TT_MIN_COUNT = 4;
constexpr size_t TT_ALIGNMENT = 64;
// A table of at least one huge page starts on a huge-page boundary and asks
// the kernel for huge pages: random probes then rarely miss the TLB as well
// as the cache.
constexpr size_t HUGE_PAGE = size_t(2) << 20;

// Last resort when even the smallest heap block cannot be had: the engine
// always keeps a working table.
TTEntry FallbackEntries[TT_MIN_COUNT];

void tt_release() {
  if (TT.entries != nullptr && TT.entries != FallbackEntries) std::free(TT.entries);
  TT.entries = nullptr;
}

} // namespace

void tt_allocate(int memory_mb) {
  tt_release();

  // Sizes from 1 to 2047 megabytes keep memory_mb * 2^20 inside 32 bits;
  // anything else is brought into that range.
  if (memory_mb < 1) memory_mb = 1;
  if (memory_mb > 2047) memory_mb = 2047;
  uint32_t wanted = uint32_t(memory_mb) * (uint32_t(1) << 20) / uint32_t(sizeof(TTEntry));

  // Largest power of two not above the wanted number of entries.
  int e = std::bit_width(wanted) - 1;
  uint32_t count = uint32_t(1) << e;

  // A failed allocation is retried with half the entries until one succeeds.
  // The table starts on a cache-line boundary, so on x86-64 a bucket's first
  // two slots share one line.
  TTEntry* entries = nullptr;
  while (count >= TT_MIN_COUNT) {
    void* block = nullptr;
    const size_t bytes = size_t(count) * sizeof(TTEntry);
    const size_t alignment = bytes >= HUGE_PAGE ? HUGE_PAGE : TT_ALIGNMENT;
    if (posix_memalign(&block, alignment, bytes) == 0) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
      if (alignment == HUGE_PAGE) madvise(block, bytes, MADV_HUGEPAGE);
#endif
      entries = static_cast<TTEntry*>(block);
      break;
    }
    count >>= 1;
    e -= 1;
  }
  if (entries == nullptr) {
    entries = FallbackEntries;
    count = TT_MIN_COUNT;
    e = 2;
  }

  for (uint32_t i = 0; i < count; ++i) {
    entries[i].key = 0;
    entries[i].score = 0;
    entries[i].flag = TT_EMPTY;
    entries[i].horizon = 0;
  }
  TT.entries = entries;
  TT.count = count;
  TT.shift = 64 - e;
}

TTEntry* tt_probe(HashKey key) {
  uint32_t i = tt_index(key);
  // Bucket order: i, i ^ 1, i ^ 2 (three of the aligned group of four).
  if (TT.entries[i].key == key) return &TT.entries[i];
  if (TT.entries[i ^ 1].key == key) return &TT.entries[i ^ 1];
  if (TT.entries[i ^ 2].key == key) return &TT.entries[i ^ 2];
  return nullptr;
}

void tt_store(HashKey key, Move move, int16_t score, uint8_t flag, int8_t horizon) {
  uint32_t i = tt_index(key);
  // A deeper horizon than the first slot's takes the first slot, else one
  // deeper than the second's takes the second; everything else lands in the
  // third slot. The keys already in the bucket are not looked at.
  TTEntry* target;
  if (horizon > TT.entries[i].horizon) {
    target = &TT.entries[i];
  } else if (horizon > TT.entries[i ^ 1].horizon) {
    target = &TT.entries[i ^ 1];
  } else {
    target = &TT.entries[i ^ 2];
  }
  target->key = key;
  target->move = move;
  target->score = score;
  target->flag = flag;
  target->horizon = horizon;
}
