// Transposition table: sizing, bucket layout, replacement and probing.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "search/search.h"

namespace {

constexpr bool kEntry32 = sizeof(TTEntry) == 32;

// A key whose top bits address index i of the current table; `low` varies the
// key without changing the index.
HashKey key_at(uint32_t i, uint64_t low) { return (uint64_t(i) << TT.shift) | low; }

class TTTest : public ::testing::Test {
protected:
  void SetUp() override { tt_allocate(1); }
  void TearDown() override { tt_allocate(1); }
};

TEST_F(TTTest, SizesAndShifts) {
  // Entries are memory_mb * 2^20 / sizeof(TTEntry), rounded down to a power
  // of two. 28-byte entries (32-bit build) give twice as many for 7 MB.
  struct Case {
    int mb;
    uint32_t count32, count28;
  } cases[] = {
      {64, 2097152, 2097152}, {100, 2097152, 2097152}, {1, 32768, 32768},
      {7, 131072, 262144},    {32, 1048576, 1048576},
  };
  for (const Case& c : cases) {
    tt_allocate(c.mb);
    const uint32_t want = kEntry32 ? c.count32 : c.count28;
    EXPECT_EQ(TT.count, want) << c.mb << " MB";
    EXPECT_EQ(uint64_t(1) << (64 - TT.shift), want) << c.mb << " MB";
  }
  tt_allocate(64);
  EXPECT_EQ(TT.shift, 43);
  tt_allocate(1);
  EXPECT_EQ(TT.shift, 49);
}

TEST_F(TTTest, LargestSizeAndOutOfRangeValues) {
  tt_allocate(2047);
  if (kEntry32) {
    EXPECT_EQ(TT.count, 33554432u);
    EXPECT_EQ(TT.shift, 39);
  } else {
    // 2^26 entries of 28 bytes wanted; a 32-bit process may get half of that.
    EXPECT_LE(TT.count, 67108864u);
    EXPECT_GE(TT.count, 4u);
  }
  const uint32_t largest = TT.count;
  // Below 1 MB the table is as for 1 MB; above 2047 as for 2047.
  for (int mb : {0, -5}) {
    tt_allocate(mb);
    EXPECT_EQ(TT.count, 32768u) << mb;
    EXPECT_EQ(TT.shift, 49) << mb;
  }
  tt_allocate(1 << 20);
  EXPECT_EQ(TT.count, largest);
}

TEST_F(TTTest, FreshTableIsEmpty) {
  for (uint32_t i = 0; i < TT.count; ++i) {
    ASSERT_EQ(TT.entries[i].key, 0u);
    ASSERT_EQ(TT.entries[i].flag, TT_EMPTY);
    ASSERT_EQ(TT.entries[i].horizon, 0);
    ASSERT_EQ(TT.entries[i].score, 0);
  }
  EXPECT_EQ(tt_probe(0x9D39247E33776D41ull), nullptr);
  // Key 0 matches an empty slot, which says by its flag that it holds nothing.
  const TTEntry* e = tt_probe(0);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->flag, TT_EMPTY);
}

TEST_F(TTTest, BucketSlotsAndReplacement) {
  // Index with low bits 00: slots i, i+1, i+2. Low bits 11: i, i-1, i-2.
  for (uint32_t i : {100u, 103u}) {
    const uint32_t s0 = i, s1 = i ^ 1, s2 = i ^ 2;
    tt_allocate(1);
    // Horizon 0 is not above an empty slot's 0: straight to the third slot.
    tt_store(key_at(i, 1), 11, 10, TT_LOWER, 0);
    EXPECT_EQ(TT.entries[s2].key, key_at(i, 1));
    // Any positive horizon takes the first slot of an empty bucket.
    tt_store(key_at(i, 2), 22, 20, TT_EXACT, 5);
    EXPECT_EQ(TT.entries[s0].key, key_at(i, 2));
    // Not above 5 but above 0: the second slot.
    tt_store(key_at(i, 3), 33, 30, TT_LOWER, 5 - 2);
    EXPECT_EQ(TT.entries[s1].key, key_at(i, 3));
    // Not above either: the third slot is overwritten whatever it holds.
    tt_store(key_at(i, 4), 44, -40, TT_EXACT, 3);
    EXPECT_EQ(TT.entries[s2].key, key_at(i, 4));
    EXPECT_EQ(TT.entries[s2].move, 44u);
    EXPECT_EQ(TT.entries[s2].score, -40);
    EXPECT_EQ(TT.entries[s2].flag, TT_EXACT);
    EXPECT_EQ(TT.entries[s0].key, key_at(i, 2));
    EXPECT_EQ(TT.entries[s1].key, key_at(i, 3));
    // The fourth slot of the group is never used.
    EXPECT_EQ(TT.entries[i ^ 3].key, 0u);
    // A deeper store replaces the first slot.
    tt_store(key_at(i, 5), 55, 50, TT_LOWER, 6);
    EXPECT_EQ(TT.entries[s0].key, key_at(i, 5));
    EXPECT_EQ(tt_probe(key_at(i, 2)), nullptr);
    EXPECT_EQ(tt_probe(key_at(i, 3)), &TT.entries[s1]);
    EXPECT_EQ(tt_probe(key_at(i, 4)), &TT.entries[s2]);
  }
}

TEST_F(TTTest, SameKeyTwiceProbeFindsEarlierSlot) {
  const HashKey k = key_at(8, 77);
  tt_store(k, 1, 100, TT_LOWER, 4);
  tt_store(k, 2, 200, TT_EXACT, 4); // not above 4: second slot
  EXPECT_EQ(TT.entries[8].score, 100);
  EXPECT_EQ(TT.entries[9].score, 200);
  const TTEntry* e = tt_probe(k);
  ASSERT_NE(e, nullptr);
  EXPECT_EQ(e->score, 100);
  EXPECT_EQ(e->move, 1u);
}

TEST_F(TTTest, HorizonIsSignedEightBits) {
  // D + ply = 130 is stored as -126, which compares below an empty slot's 0.
  const HashKey k = key_at(40, 9);
  tt_store(k, 1, 0, TT_LOWER, int8_t(130));
  EXPECT_EQ(TT.entries[42].key, k);
  EXPECT_EQ(TT.entries[42].horizon, -126);
  // 127 is the largest: it beats the -126 entry as well as the empty slots.
  tt_store(key_at(40, 10), 1, 0, TT_LOWER, int8_t(127));
  EXPECT_EQ(TT.entries[40].horizon, 127);
}

TEST_F(TTTest, FailedAllocationHalvesUntilItFits) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "address-space limits do not mix with the address sanitizer";
#else
  // In a child process with an address-space limit far below 2047 MB the
  // table still comes up, smaller, and works.
  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    tt_allocate(1);
    struct rlimit lim;
    getrlimit(RLIMIT_AS, &lim);
    lim.rlim_cur = 512ul << 20;
    if (setrlimit(RLIMIT_AS, &lim) != 0) _exit(3);
    tt_allocate(2047);
    if (TT.count < 4 || size_t(TT.count) * sizeof(TTEntry) > (512ul << 20)) _exit(1);
    if ((uint64_t(1) << (64 - TT.shift)) != TT.count) _exit(1);
    const HashKey k = 0x0123456789ABCDEFull;
    tt_store(k, 7, 42, TT_EXACT, 3);
    const TTEntry* e = tt_probe(k);
    _exit(e != nullptr && e->score == 42 ? 0 : 2);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
#endif
}

} // namespace
