// Shared pieces of the fuzz targets: a private working directory, silenced
// output, the one-time table set-up, and checks of a board's own consistency.
#pragma once

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "board/attacks.h"
#include "board/board.h"
#include "board/hash.h"

namespace fuzz {

// Stops the run with a message on standard error; libFuzzer reports the
// abort as a finding and keeps the input.
[[noreturn]] inline void fail(const char* what) {
  fprintf(stderr, "orvast fuzz invariant broken: %s\n", what);
  abort();
}

inline char* private_directory() {
  static char dir[4096];
  return dir;
}

// Removes the private directory and what the targets leave in it.
inline void remove_private_directory() {
  char path[4096 + 16];
  for (const char* name : {"orvast.dbg", "book.bin"}) {
    snprintf(path, sizeof path, "%s/%s", private_directory(), name);
    unlink(path);
  }
  rmdir(private_directory());
}

// Moves the process into a fresh temporary directory (in TMPDIR, else /tmp),
// so that the debug log and book files of a run never land in the source
// tree; it is removed when the process exits. A process ended without its
// exit handlers (libFuzzer's own ends on a timeout or a memory limit, say)
// leaves it behind, so tests/fuzz/run.sh points TMPDIR into the build tree.
// The debug log is a link to /dev/null: millions of searches would otherwise
// fill the disk.
inline void enter_private_directory(const char* prefix) {
  char* dir = private_directory();
  const char* tmp = getenv("TMPDIR");
  if (tmp == nullptr || *tmp == '\0') tmp = "/tmp";
  if (snprintf(dir, 4096, "%s/%s-XXXXXX", tmp, prefix) >= 4096) fail("TMPDIR is too long");
  if (mkdtemp(dir) == nullptr || chdir(dir) != 0) fail("cannot create a working directory");
  atexit(remove_private_directory);
  if (symlink("/dev/null", "orvast.dbg") != 0) fail("cannot link orvast.dbg");
}

// The engine talks a lot on standard output; a fuzz run throws it away unless
// ORVAST_FUZZ_VERBOSE is set (useful when replaying one input).
inline void silence_stdout() {
  if (getenv("ORVAST_FUZZ_VERBOSE") != nullptr) return;
  if (freopen("/dev/null", "w", stdout) == nullptr) fail("cannot silence stdout");
}

inline void init_tables_once() { build_board_tables(); }

// 1 when the board agrees with itself: colour words disjoint, every square
// either empty everywhere or holding one kind in the map, its kind word and
// exactly one colour word; castle rights within four bits.
inline int consistent_board(const Board& board, const PieceMap& map) {
  if (board.bb[WHITE] & board.bb[BLACK]) return 0;
  if (board.bb[EMPTY] != 0 || board.castle > 15) return 0;
  for (int sq = 0; sq < 64; ++sq) {
    const Bitboard b = Bitboard(1) << sq;
    const int coloured = (board.bb[WHITE] & b) != 0 || (board.bb[BLACK] & b) != 0;
    int kinds = 0;
    for (int k = PAWN; k <= KING; ++k) kinds += (board.bb[k] & b) != 0;
    if (map[sq] == uint64_t(EMPTY)) {
      if (coloured || kinds != 0) return 0;
    } else {
      if (map[sq] < uint64_t(PAWN) || map[sq] > uint64_t(KING)) return 0;
      if (!coloured || kinds != 1 || (board.bb[map[sq]] & b) == 0) return 0;
    }
  }
  return 1;
}

// A board as setboard builds it: consistent, and keyed as the position with
// `side` to move, possibly with the en-passant key of one file.
inline int consistent_setup(const Board& board, const PieceMap& map, int side) {
  if (!consistent_board(board, map)) return 0;
  const HashKey extra = board.hash ^ compute_hash(board, side, NO_MOVE);
  if (extra == 0) return 1;
  for (int file = 0; file < 8; ++file) {
    if (extra == Random64[RANDOM_EN_PASSANT + file]) return 1;
  }
  return 0;
}

} // namespace fuzz
