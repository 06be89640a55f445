// The transposition table's memory: sizing, allocation, emptying.
#include "search/table.h"

#include <bit>
#include <new>

namespace {

// Makes the block's slots, each empty.
void empty_slots(TTSlot* slots, uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) ::new (static_cast<void*>(&slots[i])) TTSlot();
}

} // namespace

TranspositionTable::~TranspositionTable() { release(); }

void TranspositionTable::release() {
  // Slots need no destruction: they hold nothing but numbers.
  if (slots_ != fallback_) memory_->release(slots_, size_t(count_) * sizeof(TTSlot));
  slots_ = fallback_;
  count_ = MIN_COUNT;
  shift_ = 62;
}

void TranspositionTable::allocate(int memoryMb) {
  release();

  memoryMb = clamp_table_mb(memoryMb);
  const uint32_t wanted = uint32_t(memoryMb) * (uint32_t(1) << 20) / uint32_t(sizeof(TTSlot));

  // Largest power of two not above the wanted number of slots.
  int e = std::bit_width(wanted) - 1;
  uint32_t count = uint32_t(1) << e;
  wantedCount_ = count;

  // A failed allocation is retried with half the slots until one succeeds.
  // The table starts on a cache-line boundary, so on x86-64 a bucket's first
  // two slots share one line.
  TTSlot* slots = nullptr;
  while (count >= MIN_COUNT) {
    if (void* block = memory_->allocate(size_t(count) * sizeof(TTSlot)); block != nullptr) {
      slots = static_cast<TTSlot*>(block);
      break;
    }
    count >>= 1;
    e -= 1;
  }
  if (slots == nullptr) {
    slots = fallback_;
    count = MIN_COUNT;
    e = 2;
  }
  empty_slots(slots, count);
  slots_ = slots;
  count_ = count;
  shift_ = 64 - e;
}

// Slot i read out as it stands: the tests' look at the replacement rule
// (tests/core_hooks.h).
TTEntry tt_slot_entry(const TranspositionTable& table, uint32_t i) {
  const uint64_t data = table.slots_[i].data.load();
  return TranspositionTable::unpack(table.slots_[i].check.load() ^ data, data);
}

int TranspositionTable::hashfull() const {
  const uint32_t sample = count_ < 1000 ? count_ : 1000;
  uint32_t used = 0;
  for (uint32_t i = 0; i < sample; ++i) used += uint8_t(slots_[i].data.load() >> 46) != TT_EMPTY;
  return int(used * 1000 / sample);
}
