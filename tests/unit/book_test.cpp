// Opening book: binary search, collection and choice by weight, move
// conversion, what a lookup reports, and the real Polyglot book of the system.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "board/attacks.h"
#include "board/fen.h"
#include "board/hash.h"
#include "board/movegen.h"
#include "book/book.h"
#include "tests/core_hooks.h"
#include "tests/scratch_dir.h"

namespace {

const char* const INITIAL = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1";
const char* const SYSTEM_BOOK = "/usr/share/games/gnuchess/book.bin";

// An empty position with WHITE to move (a FEN without a side keeps it).
Position blank_position() {
  Position p{};
  p.side = WHITE;
  return p;
}

Position load(const std::string& fen) {
  Position p = blank_position();
  read_fen(fen.c_str(), p);
  return p;
}

HashKey key_of(const std::string& fen) {
  Position p = load(fen);
  return compute_hash(p.board, p.side, NO_MOVE);
}

// Book move code: to in bits 0-5, from in bits 6-11, promotion in 12-14.
uint16_t code(int from, int to, int promotion = 0) {
  return uint16_t(to | from << 6 | promotion << 12);
}

void put_big_endian(std::string& out, uint64_t value, int bytes) {
  for (int n = bytes - 1; n >= 0; n--) out += char((value >> (8 * n)) & 0xFF);
}

std::string encode(const std::vector<BookEntry>& entries) {
  std::string out;
  for (const BookEntry& e : entries) {
    put_big_endian(out, e.key, 8);
    put_big_endian(out, e.move, 2);
    put_big_endian(out, e.weight, 2);
    put_big_endian(out, e.learn, 4);
  }
  return out;
}

// The initial position's key, 0x463b96181691fc9c, in decimal.
constexpr HashKey INITIAL_KEY = 5060803636482931868ULL;

constexpr Move pawn_move(int from, int to, int captured = EMPTY) {
  return make_move(from, to, to, PAWN, PAWN, captured);
}

const Move E2E4 = pawn_move(12, 28);

// Entries with keys just below and above `key`, so a lookup has neighbours.
std::vector<BookEntry> around(HashKey key, int below, int above, std::vector<BookEntry> mid) {
  std::vector<BookEntry> out;
  for (int i = below; i > 0; i--) out.push_back({key - uint64_t(i), code(11, 27), 500, 0});
  out.insert(out.end(), mid.begin(), mid.end());
  for (int i = 1; i <= above; i++) out.push_back({key + uint64_t(i), code(11, 27), 500, 0});
  return out;
}

int generated(const Position& p, Move m, Move lastMove = NO_MOVE) {
  Position q = p;
  q.lastMove = lastMove;
  Move list[MAX_MOVES];
  int n = genmoves(q, list);
  for (int i = 0; i < n; i++)
    if (list[i] == m) return 1;
  return 0;
}

// Each test reads a book of its own, written in a scratch folder of its own.
class OpeningBook : public ::testing::Test {
protected:
  static void SetUpTestSuite() { build_board_tables(); }

  // Opens a book made of `entries` followed by `trailing` raw bytes.
  void use_book(const std::vector<BookEntry>& entries, const std::string& trailing = "") {
    open_book(write_file("probe.bin", encode(entries) + trailing));
    ASSERT_NE(probe(INITIAL).outcome, BookOutcome::NO_BOOK);
  }
  // Opens the book at `path` (and keeps the path for find_first).
  void open_book(const std::string& path) {
    bookPath_ = path;
    book_.open(path.c_str());
  }
  // The first entry of the open book's file whose key is not below `key`,
  // read from a handle of the test's own.
  BookEntry find_first(uint64_t key) const {
    FILE* f = fopen(bookPath_.c_str(), "rb");
    EXPECT_NE(f, nullptr) << bookPath_;
    if (f == nullptr) return {};
    const BookEntry e = book_find_first(f, key);
    fclose(f);
    return e;
  }
  void SetUp() override { scratch_.create("orvast_book"); }
  void TearDown() override {
    book_.open(nullptr);
    scratch_.remove();
  }

  std::string temp_path(const char* name) const { return scratch_.path + "/" + name; }

  std::string write_file(const char* name, const std::string& bytes) const {
    std::string path = temp_path(name);
    FILE* f = fopen(path.c_str(), "wb");
    EXPECT_NE(f, nullptr);
    if (f) {
      fwrite(bytes.data(), 1, bytes.size(), f);
      fclose(f);
    }
    return path;
  }

  BookProbe probe(const std::string& fen, Move lastMove = NO_MOVE) const {
    Position p = load(fen);
    p.lastMove = lastMove;
    return book_.probe(p);
  }

  Book book_;
  std::string bookPath_;
  test_support::ScratchDir scratch_;
};

TEST_F(OpeningBook, NoFileSaysSoAtEveryLookup) {
  book_.open(nullptr);
  for (int i = 0; i < 2; i++) {
    BookProbe r = probe(INITIAL);
    EXPECT_EQ(r.outcome, BookOutcome::NO_BOOK);
    EXPECT_EQ(r.move, NO_MOVE);
    EXPECT_EQ(r.key, INITIAL_KEY);
  }
  // A file that cannot be opened leaves the book without one.
  book_.open(temp_path("no_such_dir/book.bin").c_str());
  EXPECT_EQ(probe(INITIAL).outcome, BookOutcome::NO_BOOK);
}

TEST_F(OpeningBook, OneEntryFile) {
  // The initial key is 0x463b96181691fc9c, the documented example key.
  HashKey k = key_of(INITIAL);
  ASSERT_EQ(k, 0x463b96181691fc9cULL);
  struct {
    HashKey entryKey;
    Move move;
    BookOutcome outcome;
  } cases[] = {
      {k, E2E4, BookOutcome::MOVE},
      {k - 1, NO_MOVE, BookOutcome::KEY_MISSING},
      {k + 1, NO_MOVE, BookOutcome::KEY_MISSING},
  };
  for (const auto& c : cases) {
    use_book({{c.entryKey, code(12, 28), 1, 0}});
    BookProbe r = probe(INITIAL);
    EXPECT_EQ(r.move, c.move) << c.entryKey;
    EXPECT_EQ(r.outcome, c.outcome) << c.entryKey;
    EXPECT_EQ(r.key, INITIAL_KEY) << c.entryKey;
  }
  // The key of the position probed, with the side and the en-passant part:
  // after 1.e4 it is 0x823c9b50fd114196 (above 2^63).
  BookProbe r = probe("rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq e3 0 1");
  EXPECT_EQ(r.outcome, BookOutcome::KEY_MISSING);
  EXPECT_EQ(r.key, 9384546495678726550ULL);
}

TEST_F(OpeningBook, FindFirstAgreesWithALinearScan) {
  // Sorted keys with runs of equal keys and keys on both sides of 2^63 (a
  // signed comparison would put those first). learn holds the entry index.
  const uint64_t pool[] = {5,
                           9,
                           9,
                           14,
                           0x7fffffffffffffffULL,
                           0x8000000000000000ULL,
                           0x8000000000000000ULL,
                           0x8000000000000000ULL,
                           0xfffffffffffffff0ULL};
  for (int n = 1; n <= int(std::size(pool)); n++) {
    std::vector<BookEntry> entries;
    for (int i = 0; i < n; i++) entries.push_back({pool[i], 0, 0, uint32_t(i)});
    for (int stray : {0, 1, 15}) {
      use_book(entries, std::string(size_t(stray), '\x7f'));
      for (int i = 0; i < n; i++)
        for (uint64_t target : {pool[i] - 1, pool[i], pool[i] + 1}) {
          int expected = n - 1;
          for (int j = n - 1; j >= 0; j--)
            if (pool[j] >= target) expected = j;
          BookEntry e = find_first(target);
          EXPECT_EQ(e.learn, uint32_t(expected))
              << "n=" << n << " stray=" << stray << " target=" << target;
          EXPECT_EQ(e.key, pool[expected]);
        }
    }
  }
}

TEST_F(OpeningBook, FileWithoutAWholeEntryHasNoEntries) {
  for (size_t size : {0, 1, 15}) {
    open_book(write_file("short.bin", std::string(size, '\0')));
    EXPECT_EQ(find_first(1234).key, 1235u) << size;
    EXPECT_EQ(find_first(~0ULL).key, 0u) << size;
    BookProbe r = probe(INITIAL);
    EXPECT_EQ(r.move, NO_MOVE);
    EXPECT_EQ(r.outcome, BookOutcome::KEY_MISSING);
    EXPECT_EQ(r.key, INITIAL_KEY);
  }
}

TEST_F(OpeningBook, HighestWeightWinsAndTiesKeepFileOrder) {
  HashKey k = key_of(INITIAL);
  // A e2e4 weight 10, B d2d4 weight 30, C g1f3 weight 30: B. Varying the
  // entries around them moves where the binary search's last read falls,
  // so the collection must start right after the found entry.
  for (int below = 0; below <= 20; below++)
    for (int above = 0; above <= 3; above++) {
      use_book(
          around(k, below, above,
                 {{k, code(12, 28), 10, 0}, {k, code(11, 27), 30, 0}, {k, code(6, 21), 30, 0}}));
      BookProbe r = probe(INITIAL);
      EXPECT_EQ(r.move, pawn_move(11, 27)) << below << " " << above;
      EXPECT_EQ(r.outcome, BookOutcome::MOVE);
    }
}

TEST_F(OpeningBook, AtMostHundredEntriesAreCollected) {
  HashKey k = key_of(INITIAL);
  std::vector<BookEntry> entries(99, BookEntry{k, code(12, 28), 1, 0});
  entries.push_back({k, code(11, 27), 5, 0}); // the 100th: seen
  entries.push_back({k, code(6, 21), 9, 0});  // the 101st: never read
  use_book(around(k, 3, 0, entries));
  EXPECT_EQ(probe(INITIAL).move, pawn_move(11, 27));
}

TEST_F(OpeningBook, SilentWhenNothingIsPlayable) {
  HashKey k = key_of(INITIAL);
  struct {
    std::vector<BookEntry> entries;
    Move move;
    BookOutcome outcome;
  } cases[] = {
      {{{k, code(12, 28), 0, 0}, {k, code(11, 27), 0, 0}}, NO_MOVE, BookOutcome::NO_MOVE},
      {{{k, 0, 7, 0}}, NO_MOVE, BookOutcome::NO_MOVE},
      {{{k, code(12, 28, 5), 7, 0}}, NO_MOVE, BookOutcome::NO_MOVE}, // undefined promotion code
      {{{k, code(11, 27), 0, 0}, {k, code(12, 28), 3, 0}}, E2E4, BookOutcome::MOVE},
  };
  for (const auto& c : cases) {
    use_book(around(k, 2, 2, c.entries));
    BookProbe r = probe(INITIAL);
    EXPECT_EQ(r.move, c.move);
    EXPECT_EQ(r.outcome, c.outcome);
  }
}

TEST_F(OpeningBook, PartialEntryAtTheEndIsTheEndOfTheFile) {
  HashKey k = key_of(INITIAL);
  // The key only in the final whole entry, followed by stray bytes.
  for (int stray : {1, 8, 15}) {
    use_book(around(k, 5, 0, {{k, code(12, 28), 10, 0}}), std::string(size_t(stray), '\x01'));
    EXPECT_EQ(probe(INITIAL).move, E2E4) << stray;
  }
  // The collection ends at a partial entry: its weight 99 is never seen.
  std::string partial = encode({{k, code(6, 21), 99, 0}}).substr(0, 15);
  use_book(around(k, 5, 0, {{k, code(12, 28), 10, 0}, {k, code(11, 27), 30, 0}}), partial);
  EXPECT_EQ(probe(INITIAL).move, pawn_move(11, 27));
}

TEST_F(OpeningBook, ConvertsMovesOnThePosition) {
  Position p = load("r3k2r/p6p/8/8/8/8/P6P/R3K2R w KQkq - 0 1");
  struct {
    uint16_t book;
    Move move;
  } cases[] = {
      {code(4, 7), make_move(4, 6, 6, KING, KING, EMPTY)},       // e1h1 -> e1g1
      {code(4, 0), make_move(4, 2, 2, KING, KING, EMPTY)},       // e1a1 -> e1c1
      {code(60, 63), make_move(60, 62, 62, KING, KING, EMPTY)},  // e8h8 -> e8g8
      {code(60, 56), make_move(60, 58, 58, KING, KING, EMPTY)},  // e8a8 -> e8c8
      {code(4, 5), make_move(4, 5, 5, KING, KING, EMPTY)},       // an ordinary king step
      {code(0, 3), make_move(0, 3, 3, ROOK, ROOK, EMPTY)},       // rook, three files: no castling
      {code(0, 56), make_move(0, 56, 56, ROOK, ROOK, ROOK)},     // captured kind from the map
      {code(4, 12, 4), make_move(4, 12, 12, KING, KING, EMPTY)}, // promotion bits on a king
      {0, NO_MOVE},
  };
  for (const auto& c : cases) EXPECT_EQ(book_convert_move(p.map, c.book), c.move) << c.book;

  // The converted castlings are the words the generator builds.
  for (uint16_t c : {code(4, 7), code(4, 0)})
    EXPECT_TRUE(generated(p, book_convert_move(p.map, c)));
  Position b = load("r3k2r/p6p/8/8/8/8/P6P/R3K2R b KQkq - 0 1");
  for (uint16_t c : {code(60, 63), code(60, 56)})
    EXPECT_TRUE(generated(b, book_convert_move(b.map, c)));
}

TEST_F(OpeningBook, EnPassantAndUnderPromotionMatchNoGeneratedMove) {
  // White pawns e5 and b7; black has just played d7-d5.
  Position p = load("4k3/1P6/8/3pP3/8/8/8/4K3 w - d6 0 1");
  Move lastMove = pawn_move(51, 35);

  Move ep = book_convert_move(p.map, code(36, 43));
  EXPECT_EQ(ep, pawn_move(36, 43));
  EXPECT_FALSE(generated(p, ep, lastMove));
  EXPECT_TRUE(generated(p, make_move(36, 43, 35, PAWN, PAWN, PAWN), lastMove));

  const int kinds[] = {KNIGHT, BISHOP, ROOK, QUEEN};
  for (int promo = 1; promo <= 4; promo++) {
    Move m = book_convert_move(p.map, code(49, 57, promo));
    EXPECT_EQ(m, make_move(49, 57, 57, PAWN, kinds[promo - 1], EMPTY));
    EXPECT_EQ(generated(p, m, lastMove), promo == 4 ? 1 : 0) << promo;
  }
  for (int promo = 5; promo <= 7; promo++)
    EXPECT_EQ(book_convert_move(p.map, code(49, 57, promo)), NO_MOVE);
}

TEST_F(OpeningBook, OpensBookBinInTheWorkingDirectory) {
  book_.open(nullptr);
  std::string dir = temp_path("cwd");
  std::filesystem::create_directory(dir);
  FILE* f = fopen((dir + "/book.bin").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  std::string bytes = encode({{key_of(INITIAL), code(12, 28), 1, 0}});
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);

  const std::filesystem::path old = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  book_.open("book.bin");
  std::filesystem::current_path(old);
  EXPECT_EQ(probe(INITIAL).move, E2E4);
}

// Expected moves in the system book were read from the file independently: a
// short Python script computed each position's key from the published
// Random64 table and listed the big-endian entries with that key and their
// weights. For example the initial position has 13 entries, e2e4 weighing
// 12135 ahead of d2d4 at 11257.
class SystemBook : public OpeningBook {
protected:
  void SetUp() override {
    OpeningBook::SetUp();
    if (access(SYSTEM_BOOK, R_OK) != 0) GTEST_SKIP() << SYSTEM_BOOK << " is not installed";
  }
};

TEST_F(SystemBook, KnownPositionsGiveTheHeaviestMove) {
  book_.open(SYSTEM_BOOK);
  struct {
    const char* fen;
    Move lastMove;
    Move move;
    HashKey missingKey; // 0: the book has the key
  } cases[] = {
      {INITIAL, NO_MOVE, E2E4, 0},
      // After 1.e4: c7c5 (14550) over e7e5 (10621).
      {"rnbqkbnr/pppppppp/8/8/4P3/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", pawn_move(12, 28),
       pawn_move(50, 34), 0},
      // After 1.e4 d5: e4xd5 (821) over b1c3 (4).
      {"rnbqkbnr/ppp1pppp/8/3p4/4P3/8/PPPP1PPP/RNBQKBNR w KQkq - 0 2", pawn_move(51, 35),
       pawn_move(28, 35, PAWN), 0},
      // Ruy Lopez after 4...Nf6: castling e1h1 (7424) is played as e1g1.
      {"r1bqkb1r/1ppp1ppp/p1n2n2/4p3/B3P3/5N2/PPPP1PPP/RNBQK2R w KQkq - 2 5", NO_MOVE,
       make_move(4, 6, 6, KING, KING, EMPTY), 0},
      // Czech Benoni after 3...e5: the book holds the key with the en-passant
      // part (d5xe6 possible), so the last move decides: b1c3 (315).
      {"rnbqkb1r/pp1p1ppp/5n2/2pPp3/2P5/8/PP2PPPP/RNBQKBNR w KQkq - 0 4", pawn_move(52, 36),
       make_move(1, 18, 18, KNIGHT, KNIGHT, EMPTY), 0},
      {"rnbqkb1r/pp1p1ppp/5n2/2pPp3/2P5/8/PP2PPPP/RNBQKBNR w KQkq - 0 4", NO_MOVE, NO_MOVE,
       9422243814999416409ULL},
      // After 1.e4 d5 2.e5 (key 0x662fafb965db29d4): not in the book.
      {"rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 2", NO_MOVE, NO_MOVE,
       7363297126586722772ULL},
  };
  for (const auto& c : cases) {
    BookProbe r = probe(c.fen, c.lastMove);
    EXPECT_EQ(r.move, c.move) << c.fen;
    EXPECT_EQ(r.outcome, c.missingKey == 0 ? BookOutcome::MOVE : BookOutcome::KEY_MISSING) << c.fen;
    if (c.missingKey != 0) EXPECT_EQ(r.key, c.missingKey) << c.fen;
  }
}

TEST_F(SystemBook, StrayByteAfterTheLastEntry) {
  // A copy of the system book with one extra byte: its final whole entry
  // (key 0xfffff2fbfd5e5704, move d2f3, weight 58) is still found.
  FILE* in = fopen(SYSTEM_BOOK, "rb");
  ASSERT_NE(in, nullptr);
  std::string bytes;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, in)) > 0) bytes.append(buf, n);
  fclose(in);
  open_book(write_file("system_stray.bin", bytes + '\0'));

  BookEntry last = find_first(0xfffff2fbfd5e5704ULL);
  EXPECT_EQ(last.key, 0xfffff2fbfd5e5704ULL);
  EXPECT_EQ(last.move, code(11, 21));
  EXPECT_EQ(last.weight, 58);
  EXPECT_EQ(probe(INITIAL).move, E2E4);
}

} // namespace
