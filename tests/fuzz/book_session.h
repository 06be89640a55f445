// One fuzz session of the book reader, shared by the fuzz target and by the
// unit test that replays the seed corpus in every build: arbitrary bytes as
// the opening book, written to a file, opened as the engine opens
// "book.bin", and probed for three positions whose keys are in the seed books
// (the start position, the position after 1.e4 and one that carries an
// en-passant key), plus a lookup of a key taken from the input itself. A
// probe must leave the position as it found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "book/book.h"
#include "driver/driver.h"

namespace fuzz {

struct BookProbe {
  Board board;
  PieceMap map;
  int side;
  Move last;
};

inline BookProbe book_probe_position(const char* line, Move last) {
  BookProbe p;
  p.side = WHITE;
  set_position(line, p.board, p.map, p.side);
  p.last = last;
  return p;
}

// The three positions probed (tables must be built first).
inline const BookProbe* book_probes() {
  // Squares: e2 12, e4 28, f7 53, f5 37.
  static const BookProbe Probes[3] = {
      book_probe_position("setboard rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1",
                          NO_MOVE),
      book_probe_position("setboard rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                          make_move(12, 28, 28, PAWN, PAWN, EMPTY, 15)),
      book_probe_position("setboard rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                          make_move(53, 37, 37, PAWN, PAWN, EMPTY, 15)),
  };
  return Probes;
}

// Writes the input to `path`, makes it the book and probes it. Returns
// nullptr, or what went wrong.
inline const char* run_book_session(const uint8_t* data, size_t size, const char* path) {
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return "cannot write the book file";
  const size_t written = size > 0 ? fwrite(data, 1, size, file) : 0;
  fclose(file);
  if (written != size) return "cannot write the book file";
  book_open(path);

  const BookProbe* probes = book_probes();
  for (int i = 0; i < 3; ++i) {
    Board board = probes[i].board;
    PieceMap map;
    memcpy(map, probes[i].map, sizeof map);
    book_probe(board, map, probes[i].side, probes[i].last);
    if (memcmp(&board, &probes[i].board, sizeof board) != 0 ||
        memcmp(map, probes[i].map, sizeof map) != 0)
      return "book_probe changed the position";
  }
  if (size >= 8) {
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i) key = key << 8 | data[i];
    book_find_first(book_file(), key);
  }
  return nullptr;
}

} // namespace fuzz
