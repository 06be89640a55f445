// Fuzz target: arbitrary bytes as the opening book. The input is written to a
// file, opened as the engine opens "book.bin", and probed for three positions
// whose keys are in the seed books (the start position, the position after
// 1.e4 and one that carries an en-passant key), plus a lookup of a key taken
// from the input itself. A probe must leave the position as it found it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "book/book.h"
#include "driver/driver.h"
#include "fuzz_support.h"

namespace {

struct Probe {
  Board board;
  PieceMap map;
  int side;
  Move last;
};

Probe Probes[3];

Probe setup(const char* line, Move last) {
  Probe p;
  p.side = WHITE;
  set_position(line, p.board, p.map, p.side);
  p.last = last;
  return p;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::enter_private_directory("orvast-book-fuzz");
  fuzz::init_tables_once();
  init_game_state();
  // Squares: e2 12, e4 28, f7 53, f5 37.
  Probes[0] = setup("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", NO_MOVE);
  Probes[1] = setup("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                    make_move(12, 28, 28, PAWN, PAWN, EMPTY, 15));
  Probes[2] = setup("setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                    make_move(53, 37, 37, PAWN, PAWN, EMPTY, 15));
  fuzz::silence_stdout();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FILE* file = fopen("book.bin", "wb");
  if (file == nullptr) fuzz::fail("cannot write book.bin");
  if (size > 0 && fwrite(data, 1, size, file) != size) fuzz::fail("cannot write book.bin");
  fclose(file);
  book_reopen_for_test("book.bin");

  for (Probe& p : Probes) {
    Board board = p.board;
    PieceMap map;
    memcpy(map, p.map, sizeof map);
    book_probe(board, map, p.side, p.last);
    if (memcmp(&board, &p.board, sizeof board) != 0 || memcmp(map, p.map, sizeof map) != 0)
      fuzz::fail("book_probe changed the position");
  }
  if (size >= 8) {
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i) key = key << 8 | data[i];
    book_find_first(book_file(), key);
  }
  return 0;
}
