// One fuzz session of the book reader, shared by the fuzz target and by the
// test that replays the seed corpus in every build: arbitrary bytes as the
// opening book, written to a file, opened as a Book value (as the engine
// opens "book.bin"), and probed for three positions whose keys are in the seed books
// (the start position, the position after 1.e4 and one that carries an
// en-passant key), plus a lookup of a key taken from the input itself. A
// probe must leave the position as it found it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "board/board.h"
#include "board/fen.h"
#include "book/book.h"
#include "tests/core_hooks.h"

namespace fuzz {

using BookPosition = Position;

inline BookPosition book_probe_position(const char* fen, Move last) {
  BookPosition p;
  p.side = WHITE;
  read_fen(fen, p);
  p.lastMove = last;
  return p;
}

// The three positions probed (tables must be built first).
inline const BookPosition* book_probes() {
  // Squares: e2 12, e4 28, f7 53, f5 37.
  static const BookPosition Probes[3] = {
      book_probe_position("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1", NO_MOVE),
      book_probe_position("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1",
                          make_move(12, 28, 28, PAWN, PAWN, EMPTY, 15)),
      book_probe_position("rnbqkbnr/ppp1p1pp/8/3pPp2/8/8/PPPP1PPP/RNBQKBNR w KQkq f6 0 3",
                          make_move(53, 37, 37, PAWN, PAWN, EMPTY, 15)),
  };
  return Probes;
}

// The book of the process's sessions.
inline Book& session_book() {
  static Book book;
  return book;
}

// Writes the input to `path`, makes it the book and probes it. Returns
// nullptr, or what went wrong.
inline const char* run_book_session(const uint8_t* data, size_t size, const char* path) {
  FILE* file = fopen(path, "wb");
  if (file == nullptr) return "cannot write the book file";
  const size_t written = size > 0 ? fwrite(data, 1, size, file) : 0;
  fclose(file);
  if (written != size) return "cannot write the book file";
  Book& book = session_book();
  book.open(path);
  if (!book_is_open(book)) return "cannot open the book file";

  const BookPosition* probes = book_probes();
  for (int i = 0; i < 3; ++i) {
    const Position pos = probes[i];
    const BookProbe r = book.probe(pos);
    if (memcmp(&pos.board, &probes[i].board, sizeof pos.board) != 0 ||
        memcmp(pos.map, probes[i].map, sizeof pos.map) != 0)
      return "the book probe changed the position";
    if ((r.outcome == BookOutcome::MOVE) != (r.move != NO_MOVE))
      return "the book probe's move disagrees with its outcome";
  }
  if (size >= 8) {
    uint64_t key = 0;
    for (int i = 0; i < 8; ++i) key = key << 8 | data[i];
    FILE* own = fopen(path, "rb");
    if (own == nullptr) return "cannot read the book file";
    book_find_first(own, key);
    fclose(own);
  }
  return nullptr;
}

} // namespace fuzz
