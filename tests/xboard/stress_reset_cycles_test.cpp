// Thousands of "memory" / "new" / "setboard" cycles with a game played a
// little in between: every cycle must leave a clean game and a table of the
// size asked for, and the heap must not grow (each resize frees the old
// table; the sanitizer build's leak checker sees the rest).
#include <gtest/gtest.h>
#include <malloc.h>

#include <cstring>
#include <string>

#include "search/table.h"
#include "tests/fuzz/fuzz_support.h"
#include "tests/xboard/xboard_test_util.h"

namespace {

// Heap bytes in use, counting the blocks the allocator maps on their own (a
// table is one such block).
size_t heap_in_use() {
  const struct mallinfo2 info = mallinfo2();
  return info.uordblks + info.hblkhd;
}

// Slots of a table of `mb` megabytes: the largest power of two that fits.
uint32_t entries_for(int mb) {
  const uint32_t wanted = uint32_t(mb) * (uint32_t(1) << 20) / uint32_t(sizeof(TTSlot));
  uint32_t count = 1;
  while (count * 2 <= wanted) count *= 2;
  return count;
}

// Well-formed and malformed positions alike; each must set up a consistent
// board and a reset game.
const char* const Positions[] = {
    "setboard 1k1r4/pp1b1R2/3q2pp/4p3/2B5/4Q3/PPP2B2/2K5 b ---- - 0 1\n",
    "setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3\n",
    "setboard\n",
    "setboard 8/8/8/8/8/8/8/8 w - - 0 1\n",
    "setboard PPPPPPPP/PPPPPPPP/PPPPPPPP/PPPPPPPP/pppppppp/pppppppp/pppppppp/pppppppp b\n",
    "setboard 99999999/kkkkkkkkkkkk/QQQQQQQQQQQQQQQQQQQQ////////// x KQkqKQkqKQkqKQkqKQkqKQkq "
    "h9h9h9h9h9h9h9h9h9h9 99999999999999 -2147483649\n",
    "setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq z0 0 1\n",
};

TEST(StressResetCycles, ThousandsOfMemoryNewSetboardCycles) {
  xboard_test::Driver d;
  const Game& game = d.s.game;
  const TranspositionTable& table = d.s.engine.table();
  auto quiet = [&](const char* line) { d.quiet(line); };
  quiet("memory 1\n");
  const size_t baseline = heap_in_use();

  const int N = int(sizeof Positions / sizeof Positions[0]);
  for (int cycle = 0; cycle < 1200; ++cycle) {
    const int mb = 1 + cycle % 2;
    const std::string memory = "memory " + std::to_string(mb) + "\n";
    quiet(memory.c_str());
    ASSERT_EQ(d.s.memoryMb, mb);
    ASSERT_EQ(d.s.engine.hash_mb(), mb);
    ASSERT_EQ(table.count(), entries_for(mb));

    quiet("new\n");
    ASSERT_EQ(game.ply, 0);
    ASSERT_EQ(game.pos.lastMove, NO_MOVE);
    ASSERT_TRUE(fuzz::consistent_setup(game.pos.board, game.pos.map, game.pos.side));
    quiet("force\n");
    quiet("usermove e2e4\n");
    quiet("usermove e7e5\n");
    ASSERT_EQ(game.ply, 2);

    quiet(Positions[cycle % N]);
    ASSERT_EQ(game.ply, 0) << Positions[cycle % N];
    ASSERT_EQ(game.pos.lastMove, NO_MOVE);
    ASSERT_EQ(d.s.forceMode, 0);
    ASSERT_EQ(d.s.replyGuard, 0);
    ASSERT_TRUE(fuzz::consistent_setup(game.pos.board, game.pos.map, game.pos.side))
        << Positions[cycle % N];
    ASSERT_EQ(table.count(), entries_for(mb));
  }

  quiet("memory 1\n");
  // A table left behind by any cycle would be a megabyte or more.
  EXPECT_LT(heap_in_use(), baseline + (size_t(1) << 20));
}

} // namespace
