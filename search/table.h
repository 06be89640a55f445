// The transposition table: one heap array of 2^e slots, addressed by the top
// e bits of the position key; each key maps to a bucket of three slots.
//
// Several searching threads share one table and write it without locks. A
// slot holds two words: the data (move, score, bound and horizon packed into
// 64 bits) and the key XOR-ed with the data. A slot written by two threads at
// once can end up with the data of one and the check word of the other; its
// key then no longer matches, and a probe takes it for a slot of another
// position. So no probe ever returns a mixture of two entries. With one
// thread the table behaves exactly as a table of plain entries.
#pragma once

#include <atomic>
#include <cstdint>

#include "board/board.h"
#include "search/tablememory.h"

// The table's size in megabytes: sizes from TABLE_MIN_MB to TABLE_MAX_MB keep
// the size in bytes inside 32 bits; any other asked for is brought into the
// range.
constexpr int TABLE_MIN_MB = 1;
constexpr int TABLE_MAX_MB = 2047;
constexpr int clamp_table_mb(int mb) {
  return mb < TABLE_MIN_MB ? TABLE_MIN_MB : mb > TABLE_MAX_MB ? TABLE_MAX_MB : mb;
}

constexpr uint8_t TT_EXACT = 0;
constexpr uint8_t TT_LOWER = 1;
constexpr uint8_t TT_EMPTY = 255;

// What a slot holds, read out.
struct TTEntry {
  HashKey key;
  Move move; // the identity of the move (bits 0-29)
  int16_t score;
  uint8_t flag;
  int8_t horizon; // extended depth + absolute ply of the storing node, 8 bits
};

// One word of a slot, read and written whole by one instruction on x86-64; a
// 32-bit build reads and writes it in two halves (a torn word fails the key
// check like a torn slot).
#if UINTPTR_MAX > 0xFFFFFFFFu
struct TTWord {
  explicit TTWord(uint64_t v) : value(v) {}
  std::atomic<uint64_t> value;
  uint64_t load() const { return value.load(std::memory_order_relaxed); }
  void store(uint64_t v) { value.store(v, std::memory_order_relaxed); }
};
#else
struct TTWord {
  explicit TTWord(uint64_t v) : low(uint32_t(v)), high(uint32_t(v >> 32)) {}
  std::atomic<uint32_t> low, high;
  uint64_t load() const {
    return uint64_t(low.load(std::memory_order_relaxed)) |
           uint64_t(high.load(std::memory_order_relaxed)) << 32;
  }
  void store(uint64_t v) {
    low.store(uint32_t(v), std::memory_order_relaxed);
    high.store(uint32_t(v >> 32), std::memory_order_relaxed);
  }
};
#endif

// A slot of the table: 32 bytes on a 64-bit build, 28 on a 32-bit one (the
// room of a record of key, move, score, bound, horizon and eight spare
// bytes, its 64-bit fields 4-aligned as on 32-bit x86 Linux; a 32-bit
// Windows build, whose 64-bit fields are 8-aligned, keeps the same size).
// The number of slots of a table of a given size follows from it.
// A new slot is empty: key 0, score 0, horizon 0 and the flag TT_EMPTY.
struct TTSlot {
  static constexpr uint64_t EMPTY_DATA = uint64_t(TT_EMPTY) << 46;
  TTSlot() : check(EMPTY_DATA), data(EMPTY_DATA) {}
  TTWord check; // key ^ data
  TTWord data;
  uint8_t spare[UINTPTR_MAX > 0xFFFFFFFFu ? 16 : 12];
};
static_assert(sizeof(TTSlot) == (UINTPTR_MAX > 0xFFFFFFFFu ? 32 : 28), "TTSlot size");

class TranspositionTable {
public:
  // A minimal empty table, until allocate() gives it its size from `memory`.
  explicit TranspositionTable(const TableMemory& memory) : memory_(&memory) {}
  TranspositionTable(const TranspositionTable&) = delete;
  TranspositionTable& operator=(const TranspositionTable&) = delete;
  ~TranspositionTable();

  // Frees the table and allocates an empty one for `memoryMb` megabytes
  // (brought into range by clamp_table_mb): memoryMb * 2^20 / sizeof(TTSlot) slots, rounded
  // down to a power of two. A failed allocation is retried with half as
  // many, down to a minimal table that always exists.
  void allocate(int memoryMb);

  uint32_t count() const { return count_; }
  // The table's size in bytes.
  size_t bytes() const { return size_t(count_) * sizeof(TTSlot); }
  // Whether the last allocate() got fewer slots than its size asks for,
  // because the memory refused the full block.
  bool cut() const { return count_ < wantedCount_; }

  // A table shared by several searching threads replaces a position's own
  // entry when it stores that position again. Without it, a slot taken by an
  // entry of a deeper horizon is never given back: the helpers, which run
  // ahead of the main thread, would fill the first two slots of every bucket
  // and leave the main thread's own newest entries to the third, where they
  // are soon overwritten, so that it searches more nodes with helpers than
  // alone. A table of one thread places entries by their horizon alone.
  void set_shared(bool shared) { shared_ = shared; }

  // Index of the first slot of key's bucket.
  uint32_t index(HashKey key) const { return uint32_t(key >> shift_) & (count_ - 1); }

  // Starts loading key's bucket into the cache without waiting for it:
  // called as soon as a position's key is known (after making a move), the
  // probe that follows finds its slots in the cache.
  void prefetch(HashKey key) const {
    const uint32_t i = index(key);
    __builtin_prefetch(&slots_[i]);
    __builtin_prefetch(&slots_[i ^ 1]);
    __builtin_prefetch(&slots_[i ^ 2]);
  }

  // The entry holding `key` into `out`; false when the bucket has none. An
  // empty slot holds key 0 with the flag TT_EMPTY.
  bool probe(HashKey key, TTEntry& out) const {
    const uint32_t i = index(key);
    // Bucket order: i, i ^ 1, i ^ 2 (three of the aligned group of four).
    return read_if(slots_[i], key, out) || read_if(slots_[i ^ 1], key, out) ||
           read_if(slots_[i ^ 2], key, out);
  }

  // A deeper horizon than the first slot's takes the first slot, else one
  // deeper than the second's takes the second; everything else lands in the
  // third slot. The keys already in the bucket are not looked at, except by
  // a shared table (below).
  void store(HashKey key, Move move, int16_t score, uint8_t flag, int8_t horizon) {
    const uint32_t i = index(key);
    TTSlot* target;
    if (shared_ && holds(slots_[i], key)) {
      target = &slots_[i];
    } else if (shared_ && holds(slots_[i ^ 1], key)) {
      target = &slots_[i ^ 1];
    } else if (shared_ && holds(slots_[i ^ 2], key)) {
      target = &slots_[i ^ 2];
    } else if (horizon > horizon_of(slots_[i].data.load())) {
      target = &slots_[i];
    } else if (horizon > horizon_of(slots_[i ^ 1].data.load())) {
      target = &slots_[i ^ 1];
    } else {
      target = &slots_[i ^ 2];
    }
    const uint64_t data = pack(move, score, flag, horizon);
    target->data.store(data);
    target->check.store(key ^ data);
  }

  // Per mille of the first thousand slots that hold an entry: how full the
  // table is, sampled.
  int hashfull() const;

private:
  // The tests of the replacement rule read single slots (tests/core_hooks.h).
  friend TTEntry tt_slot_entry(const TranspositionTable& table, uint32_t i);

  // Data word: move identity in bits 0-29, score 30-45, flag 46-53, horizon
  // 54-61 (TTSlot::EMPTY_DATA is the data of an empty slot).
  static uint64_t pack(Move move, int16_t score, uint8_t flag, int8_t horizon) {
    return (move.bits & MOVE_ID_MASK) | uint64_t(uint16_t(score)) << 30 | uint64_t(flag) << 46 |
           uint64_t(uint8_t(horizon)) << 54;
  }
  static int8_t horizon_of(uint64_t data) { return int8_t(uint8_t(data >> 54)); }
  static TTEntry unpack(HashKey key, uint64_t data) {
    return {key, Move{data & MOVE_ID_MASK}, int16_t(uint16_t(data >> 30)), uint8_t(data >> 46),
            horizon_of(data)};
  }
  static bool holds(const TTSlot& slot, HashKey key) {
    return (slot.check.load() ^ slot.data.load()) == key;
  }
  static bool read_if(const TTSlot& slot, HashKey key, TTEntry& out) {
    const uint64_t data = slot.data.load();
    if ((slot.check.load() ^ data) != key) return false;
    out = unpack(key, data);
    return true;
  }
  void release();

  // The smallest table ever used: a bucket reaches slot i ^ 2, so a table
  // needs at least four slots to keep every bucket inside the array.
  static constexpr uint32_t MIN_COUNT = 4;

  const TableMemory* memory_;
  TTSlot* slots_ = fallback_;
  uint32_t count_ = MIN_COUNT;
  uint32_t wantedCount_ = MIN_COUNT;
  int shift_ = 62;
  bool shared_ = false;
  // Last resort when even the smallest heap block cannot be had: the table
  // always works.
  TTSlot fallback_[MIN_COUNT];
};
