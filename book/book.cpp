// Opening book: the position's Polyglot key is looked up in the book file with a
// binary search over its 16-byte entries, the entries of that key are
// gathered, and the one of highest weight is proposed. No randomness.
//
// Entry layout (big-endian): key 8 bytes, move 2, weight 2, learn 4. Only
// whole entries count: trailing bytes that do not fill an entry are ignored.
#include "book/book.h"

#include <cstdio>

#include "board/hash.h"
#include "board/primitives.h"

namespace {

constexpr long ENTRY_SIZE = 16;

// Reads `bytes` bytes at the current file position as a big-endian number.
// Returns 0 when the file ends first.
int read_big_endian(FILE* file, int bytes, uint64_t& value) {
  value = 0;
  for (int n = 0; n < bytes; n++) {
    int c = fgetc(file);
    if (c == EOF) return 0;
    value = value << 8 | uint64_t(c);
  }
  return 1;
}

// Reads the entry at the current file position. Returns 0 when the file ends
// before a whole entry has been read.
int read_entry(FILE* file, BookEntry& entry) {
  uint64_t key, move, weight, learn;
  if (!read_big_endian(file, 8, key) || !read_big_endian(file, 2, move) ||
      !read_big_endian(file, 2, weight) || !read_big_endian(file, 4, learn))
    return 0;
  entry.key = key;
  entry.move = uint16_t(move);
  entry.weight = uint16_t(weight);
  entry.learn = uint32_t(learn);
  return 1;
}

int read_entry_at(FILE* file, long index, BookEntry& entry) {
  if (fseek(file, index * ENTRY_SIZE, SEEK_SET) != 0) return 0;
  return read_entry(file, entry);
}

// Number of whole entries in the file, or 0 when its size cannot be told.
long entry_count(FILE* file) {
  if (fseek(file, 0, SEEK_END) != 0) return 0;
  long size = ftell(file);
  return size < 0 ? 0 : size / ENTRY_SIZE;
}

// Binary search for the first entry whose key is not below `key`. Sets
// `index` to that entry's index and returns the entry; when every key is
// below `key` it is the final entry. A file without a whole entry (or one
// that cannot be read) gives index -1 and an entry whose key is key + 1, so
// that the caller reports the key as missing.
BookEntry find_first(FILE* file, uint64_t key, long& index) {
  BookEntry missing = {key + 1, 0, 0, 0};
  index = -1;
  long last = entry_count(file) - 1;
  BookEntry candidate;
  if (last < 0 || !read_entry_at(file, last, candidate)) return missing;
  long first = -1;
  while (last - first > 1) {
    long middle = (first + last) / 2;
    BookEntry probe;
    if (!read_entry_at(file, middle, probe)) return missing;
    if (key <= probe.key) {
      last = middle;
      candidate = probe;
    } else {
      first = middle;
    }
  }
  index = last;
  return candidate;
}

// Stable sort by weight, highest first (insertion sort: equal weights keep
// their file order).
void sort_by_weight(BookEntry* list, int n) {
  for (int i = 1; i < n; i++) {
    BookEntry e = list[i];
    int j = i;
    while (j > 0 && list[j - 1].weight < e.weight) {
      list[j] = list[j - 1];
      j--;
    }
    list[j] = e;
  }
}

} // namespace

Book::~Book() {
  if (file_) fclose(file_);
}

void Book::open(const char* path) {
  if (file_) fclose(file_);
  file_ = path != nullptr && path[0] != '\0' ? fopen(path, "rb") : nullptr;
}

// The tests' entry points (tests/core_hooks.h): the search for a key's first
// entry and the reading of a book move.
BookEntry book_find_first(FILE* file, uint64_t key) {
  long index;
  return find_first(file, key, index);
}

Move book_convert_move(const PieceMap& map, uint16_t move) {
  if (move == 0) return NO_MOVE;
  int to = move & 63;
  int from = (move >> 6) & 63;
  int promotion = (move >> 12) & 7;
  // The format defines promotion codes 1 to 4 only; an entry with another code
  // is not a move this engine can play.
  if (promotion > 4) return NO_MOVE;
  int piece = kind_on(map, from);

  int distance = from > to ? from - to : to - from;
  if (piece == KING && (distance == 3 || distance == 4)) {
    // The book writes castling as the king taking its own rook: the king goes
    // two files towards the corner.
    for (int side = WHITE; side <= BLACK; ++side) {
      if (from != king_home(side)) continue;
      if (to == king_side_corner(side)) to = from + 2;
      if (to == queen_side_corner(side)) to = from - 2;
    }
    return make_move(from, to, to, KING, KING, EMPTY);
  }

  static const int PromotionKind[5] = {0, KNIGHT, BISHOP, ROOK, QUEEN};
  int newpiece = piece == PAWN && promotion != 0 ? PromotionKind[promotion] : piece;
  int captured = kind_on(map, to);
  return make_move(from, to, to, piece, newpiece, captured);
}

BookProbe Book::probe(const Position& pos) const {
  const HashKey key = compute_hash(pos);
  if (!file_) return {BookOutcome::NO_BOOK, NO_MOVE, key};

  long index;
  BookEntry found = find_first(file_, key, index);
  if (found.key != key) return {BookOutcome::KEY_MISSING, NO_MOVE, key};

  BookEntry list[BOOK_MAX_ENTRIES];
  int count = 0;
  list[count++] = found;
  if (fseek(file_, (index + 1) * ENTRY_SIZE, SEEK_SET) == 0) {
    BookEntry next;
    while (count < BOOK_MAX_ENTRIES && read_entry(file_, next) && next.key == key)
      list[count++] = next;
  }

  sort_by_weight(list, count);
  if (list[0].weight == 0) return {BookOutcome::NO_MOVE, NO_MOVE, key};
  const Move m = book_convert_move(pos.map, list[0].move);
  if (m == NO_MOVE) return {BookOutcome::NO_MOVE, NO_MOVE, key};
  return {BookOutcome::MOVE, m, key};
}
