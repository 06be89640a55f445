// Transposition table: sizing, bucket layout, replacement and probing.
#include <gtest/gtest.h>

#include <atomic>
#include <bit>
#include <chrono>
#include <thread>

#include "search/table.h"
#include "tests/core_hooks.h"
#include "tests/core_system.h"

namespace {

constexpr bool kEntry32 = sizeof(TTSlot) == 32;

// A key's top bits address its slot: the highest key the last slot, the key
// of the top bit alone the middle one, keys that differ below the index bits
// the same slot.
void expect_top_bits_index(const TranspositionTable& t) {
  const uint32_t n = t.count();
  EXPECT_EQ(t.index(~uint64_t(0)), n - 1) << n;
  EXPECT_EQ(t.index(uint64_t(1) << 63), n / 2) << n;
  EXPECT_EQ(t.index((uint64_t(1) << 63) | ((uint64_t(1) << (64 - std::countr_zero(n))) - 1)), n / 2)
      << n;
}

class TTTest : public ::testing::Test {
protected:
  void SetUp() override { table.allocate(1); }

  // A key whose top bits address index i of the table; `low` varies the key
  // without changing the index.
  HashKey key_at(uint32_t i, uint64_t low) const {
    return (uint64_t(i) << (64 - std::countr_zero(table.count()))) | low;
  }
  TTEntry at(uint32_t i) const { return tt_slot_entry(table, i); }
  // 1 when a probe for key finds an entry that is exactly slot i's.
  int found_in(HashKey key, uint32_t i) const {
    TTEntry e;
    if (!table.probe(key, e)) return 0;
    const TTEntry s = at(i);
    return e.key == s.key && e.move == s.move && e.score == s.score && e.flag == s.flag &&
           e.horizon == s.horizon;
  }

  TranspositionTable table{core_system::memory()};
};

TEST_F(TTTest, SizesAndShifts) {
  // Slots are memory_mb * 2^20 / sizeof(TTSlot), rounded down to a power of
  // two. 28-byte slots (32-bit build) give twice as many for 7 MB.
  struct Case {
    int mb;
    uint32_t count32, count28;
  } cases[] = {
      {64, 2097152, 2097152}, {100, 2097152, 2097152}, {1, 32768, 32768},
      {7, 131072, 262144},    {32, 1048576, 1048576},
  };
  for (const Case& c : cases) {
    table.allocate(c.mb);
    const uint32_t want = kEntry32 ? c.count32 : c.count28;
    EXPECT_EQ(table.count(), want) << c.mb << " MB";
    expect_top_bits_index(table);
  }
}

TEST_F(TTTest, LargestSizeAndOutOfRangeValues) {
  table.allocate(2047);
  if (kEntry32) {
    EXPECT_EQ(table.count(), 33554432u);
    expect_top_bits_index(table);
  } else {
    // 2^26 entries of 28 bytes wanted; a 32-bit process may get half of that.
    EXPECT_LE(table.count(), 67108864u);
    EXPECT_GE(table.count(), 4u);
  }
  const uint32_t largest = table.count();
  // Below 1 MB the table is as for 1 MB; above 2047 as for 2047.
  for (int mb : {0, -5}) {
    table.allocate(mb);
    EXPECT_EQ(table.count(), 32768u) << mb;
    expect_top_bits_index(table);
  }
  table.allocate(1 << 20);
  EXPECT_EQ(table.count(), largest);
}

TEST_F(TTTest, FreshTableIsEmpty) {
  for (uint32_t i = 0; i < table.count(); ++i) {
    ASSERT_EQ(at(i).key, 0u);
    ASSERT_EQ(at(i).flag, TT_EMPTY);
    ASSERT_EQ(at(i).horizon, 0);
    ASSERT_EQ(at(i).score, 0);
  }
  TTEntry e;
  EXPECT_EQ(table.probe(0x9D39247E33776D41ull, e), 0);
  // Key 0 matches an empty slot, which says by its flag that it holds nothing.
  ASSERT_EQ(table.probe(0, e), 1);
  EXPECT_EQ(e.key, 0u);
  EXPECT_EQ(e.flag, TT_EMPTY);
  EXPECT_EQ(table.hashfull(), 0);
}

TEST_F(TTTest, BucketSlotsAndReplacement) {
  // Index with low bits 00: slots i, i+1, i+2. Low bits 11: i, i-1, i-2.
  for (uint32_t i : {100u, 103u}) {
    const uint32_t s0 = i, s1 = i ^ 1, s2 = i ^ 2;
    table.allocate(1);
    // Horizon 0 is not above an empty slot's 0: straight to the third slot.
    table.store(key_at(i, 1), Move{11}, 10, TT_LOWER, 0);
    EXPECT_EQ(at(s2).key, key_at(i, 1));
    // Any positive horizon takes the first slot of an empty bucket.
    table.store(key_at(i, 2), Move{22}, 20, TT_EXACT, 5);
    EXPECT_EQ(at(s0).key, key_at(i, 2));
    // Not above 5 but above 0: the second slot.
    table.store(key_at(i, 3), Move{33}, 30, TT_LOWER, 5 - 2);
    EXPECT_EQ(at(s1).key, key_at(i, 3));
    // Not above either: the third slot is overwritten whatever it holds.
    table.store(key_at(i, 4), Move{44}, -40, TT_EXACT, 3);
    EXPECT_EQ(at(s2).key, key_at(i, 4));
    EXPECT_EQ(at(s2).move.bits, 44u);
    EXPECT_EQ(at(s2).score, -40);
    EXPECT_EQ(at(s2).flag, TT_EXACT);
    EXPECT_EQ(at(s0).key, key_at(i, 2));
    EXPECT_EQ(at(s1).key, key_at(i, 3));
    // The fourth slot of the group is never used.
    EXPECT_EQ(at(i ^ 3).key, 0u);
    // A deeper store replaces the first slot.
    table.store(key_at(i, 5), Move{55}, 50, TT_LOWER, 6);
    EXPECT_EQ(at(s0).key, key_at(i, 5));
    TTEntry e;
    EXPECT_EQ(table.probe(key_at(i, 2), e), 0);
    EXPECT_TRUE(found_in(key_at(i, 3), s1));
    EXPECT_TRUE(found_in(key_at(i, 4), s2));
    EXPECT_TRUE(found_in(key_at(i, 5), s0));
  }
}

TEST_F(TTTest, SameKeyTwiceProbeFindsEarlierSlot) {
  const HashKey k = key_at(8, 77);
  table.store(k, Move{1}, 100, TT_LOWER, 4);
  table.store(k, Move{2}, 200, TT_EXACT, 4); // not above 4: second slot
  EXPECT_EQ(at(8).score, 100);
  EXPECT_EQ(at(9).score, 200);
  TTEntry e;
  ASSERT_EQ(table.probe(k, e), 1);
  EXPECT_EQ(e.score, 100);
  EXPECT_EQ(e.move.bits, 1u);
}

TEST_F(TTTest, HorizonIsSignedEightBits) {
  // D + ply = 130 is stored as -126, which compares below an empty slot's 0.
  const HashKey k = key_at(40, 9);
  table.store(k, Move{1}, 0, TT_LOWER, int8_t(130));
  EXPECT_EQ(at(42).key, k);
  EXPECT_EQ(at(42).horizon, -126);
  // 127 is the largest: it beats the -126 entry as well as the empty slots.
  table.store(key_at(40, 10), Move{1}, 0, TT_LOWER, int8_t(127));
  EXPECT_EQ(at(40).horizon, 127);
}

TEST_F(TTTest, HashfullSamplesTheFirstThousandSlots) {
  // One entry in every fourth slot of the first thousand (the first slot of
  // each bucket group), and entries past them, which are not sampled.
  for (uint32_t i = 0; i < 1000; i += 4) table.store(key_at(i, 1), Move{1}, 0, TT_EXACT, 1);
  EXPECT_EQ(table.hashfull(), 250);
  for (uint32_t i = 1000; i < 3000; ++i) table.store(key_at(i, 1), Move{1}, 0, TT_EXACT, 1);
  EXPECT_EQ(table.hashfull(), 250);
  // An entry stored with the flag of an empty slot counts as empty.
  table.store(key_at(1, 1), Move{1}, 0, TT_EMPTY, 1);
  EXPECT_EQ(table.hashfull(), 250);
  table.store(key_at(2, 2), Move{1}, 0, TT_LOWER, 1);
  EXPECT_EQ(table.hashfull(), 251);
}

TEST_F(TTTest, ConcurrentWritesOfOneSlotNeverReadAsAMixture) {
  // Two threads write two different entries into the same slot (horizon 0
  // goes to the bucket's third slot every time) while this one probes for
  // both keys: a probe finds one of the two entries whole, or nothing. This
  // thread sets the order: A alone writes until a probe has found A's entry,
  // then B alone until one has found B's, then both race until each has
  // stored many more times. So both entries are found, and the probes meet a
  // long run of racing stores, however rarely the writers are scheduled.
  const HashKey keyA = key_at(500, 0x1111), keyB = key_at(500, 0x2222);
  const Move moveA{0x2AAAAAAA}, moveB{0x15555555};
  enum Phase { OnlyA, OnlyB, Both, Stop };
  std::atomic<int> phase{OnlyA};
  std::atomic<long> racingStores[2] = {0, 0};
  auto writer = [&](int self, HashKey key, Move move, int16_t score, uint8_t flag) {
    const int alone = self == 0 ? OnlyA : OnlyB;
    for (int p; (p = phase.load(std::memory_order_acquire)) != Stop;) {
      if (p == Both) {
        table.store(key, move, score, flag, 0);
        racingStores[self].fetch_add(1, std::memory_order_relaxed);
      } else if (p == alone) {
        table.store(key, move, score, flag, 0);
      } else {
        std::this_thread::yield();
      }
    }
  };
  std::thread a(writer, 0, keyA, moveA, int16_t(-12345), TT_EXACT);
  std::thread b(writer, 1, keyB, moveB, int16_t(23456), TT_LOWER);
  constexpr long kRacingStores = 100000;
  int hitsA = 0, hitsB = 0, mixed = 0;
  // Only against a hang (a probe that never finds an entry).
  const auto guard = std::chrono::steady_clock::now() + std::chrono::seconds(120);
  for (;;) {
    const int p = phase.load(std::memory_order_relaxed);
    if (p == OnlyA && hitsA > 0) phase = OnlyB;
    if (p == OnlyB && hitsB > 0) phase = Both;
    if (p == Both && racingStores[0] >= kRacingStores && racingStores[1] >= kRacingStores) break;
    if (std::chrono::steady_clock::now() > guard) {
      ADD_FAILURE() << "stuck in phase " << p << " after " << hitsA << " hits of A, " << hitsB
                    << " of B, " << racingStores[0] << " and " << racingStores[1]
                    << " racing stores";
      break;
    }
    TTEntry e;
    if (table.probe(keyA, e)) {
      ++hitsA;
      mixed += e.move != moveA || e.score != -12345 || e.flag != TT_EXACT || e.horizon != 0;
    }
    if (table.probe(keyB, e)) {
      ++hitsB;
      mixed += e.move != moveB || e.score != 23456 || e.flag != TT_LOWER || e.horizon != 0;
    }
  }
  phase = Stop;
  a.join();
  b.join();
  EXPECT_EQ(mixed, 0);
  EXPECT_GT(hitsA, 0);
  EXPECT_GT(hitsB, 0);
  // The other slots of the bucket were never written.
  EXPECT_EQ(at(500).flag, TT_EMPTY);
  EXPECT_EQ(at(501).flag, TT_EMPTY);
}

TEST_F(TTTest, RefusedMemoryHalvesTheTableUntilItFits) {
  // A system that gives at most 1 MB: 64 MB are asked for, and the table is
  // halved until it fits, 32768 slots of 32 or 28 bytes (65536 would not).
  // A system that gives nothing leaves the minimal table, which still works.
  const core_system::StandardMemory oneMb(size_t(1) << 20), none(1);
  for (const core_system::StandardMemory* memory : {&oneMb, &none}) {
    TranspositionTable small(*memory);
    small.allocate(64);
    const uint32_t want = memory == &oneMb ? 32768u : 4u;
    EXPECT_EQ(small.count(), want);
    expect_top_bits_index(small);
    const HashKey k = 0x0123456789ABCDEFull;
    small.store(k, Move{7}, 42, TT_EXACT, 3);
    TTEntry e;
    ASSERT_EQ(small.probe(k, e), 1);
    EXPECT_EQ(e.score, 42);
    EXPECT_EQ(e.move.bits, 7u);
  }
}

} // namespace
