// Pieces the UCI and FEN fuzz targets share with the test that replays
// their seeds: the legal moves of a position as text, and standard output
// caught in a memory file (the board checks are the xboard target's).
#pragma once

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "board/board.h"
#include "board/hash.h"
#include "board/makemove.h"
#include "board/movegen.h"
#include "board/movetext.h"
#include "board/ungenerated.h"
#include "tests/fuzz/fuzz_support.h"

namespace uci_fuzz {

using fuzz::consistent_board;
using fuzz::consistent_setup;

// One king a side, as every position the UCI reader accepts has.
inline int one_king_each(const Board& board) {
  return popcount(board.bb[KING] & board.bb[WHITE]) == 1 &&
         popcount(board.bb[KING] & board.bb[BLACK]) == 1;
}

// A position and the move that led to it.
// A position of the session's game, to search moves in.
using Spot = Position;

// The engine's legal moves in the position (its generator lists promotions
// to a queen only).
inline std::vector<Move> legal_moves(const Spot& at) {
  Spot s = at;
  Move list[MAX_MOVES];
  const int n = genmoves(s, list);
  return std::vector<Move>(list, list + n);
}

// The legal move whose text is exactly `text` (a promotion to any piece,
// castling as the rules allow it), or NO_MOVE.
inline Move listed(const Spot& at, const std::string& text) {
  Spot s = at;
  const Move m = legal_move_from_text(s, text.c_str(), TextCastling::ByTheRules);
  char t[8];
  return m != NO_MOVE && text == move_text(m, t) ? m : NO_MOVE;
}

// The legal moves the generator leaves out in the position: promotions to a
// knight, bishop or rook, castling with the rook's path attacked.
inline std::vector<Move> ungenerated_moves(const Spot& at, const std::vector<Move>& legal) {
  Move out[MAX_MOVES];
  const int n = ungenerated_legal_moves(at, legal.data(), int(legal.size()), out, MAX_MOVES);
  return std::vector<Move>(out, out + n);
}

// Makes a listed move.
inline void advance(Spot& s, Move m) { domove(s, m); }

// Standard output (file descriptor 1) caught in a memory file for as long
// as the value lives; what was written since the last look is read back.
class OutputCatch {
public:
  OutputCatch() {
    fflush(stdout);
    file_ = memfd_create("uci-fuzz-output", 0);
    if (file_ < 0 || fcntl(file_, F_SETFL, O_APPEND) != 0) abort();
    saved_ = dup(1);
    if (saved_ < 0 || dup2(file_, 1) < 0) abort();
  }
  ~OutputCatch() {
    fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    close(file_);
  }
  OutputCatch(const OutputCatch&) = delete;
  OutputCatch& operator=(const OutputCatch&) = delete;

  // Empties the file.
  void clear() {
    fflush(stdout);
    if (ftruncate(file_, 0) != 0) abort();
    readAt_ = 0;
  }
  // What was written since the last call.
  std::string take() {
    fflush(stdout);
    std::string out;
    char buf[65536];
    for (;;) {
      const ssize_t n = pread(file_, buf, sizeof buf, readAt_);
      if (n <= 0) break;
      out.append(buf, size_t(n));
      readAt_ += n;
    }
    return out;
  }

private:
  int file_ = -1;
  int saved_ = -1;
  off_t readAt_ = 0;
};

// A memory file holding the given bytes, read from its start: the input of
// one session. Its end is the end of input.
class InputFile {
public:
  InputFile() {
    file_ = memfd_create("uci-fuzz-input", 0);
    if (file_ < 0) abort();
  }
  ~InputFile() { close(file_); }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  int hold(const uint8_t* data, size_t size) {
    if (ftruncate(file_, 0) != 0) abort();
    size_t done = 0;
    while (done < size) {
      const ssize_t n = pwrite(file_, data + done, size - done, off_t(done));
      if (n <= 0) abort();
      done += size_t(n);
    }
    if (lseek(file_, 0, SEEK_SET) != 0) abort();
    return file_;
  }

private:
  int file_ = -1;
};

// The lines of a text (without their newlines).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  while (at < text.size()) {
    size_t nl = text.find('\n', at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
    at = nl + 1;
  }
  return lines;
}

// The blank-separated words of a line.
inline std::vector<std::string> words_of(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    size_t j = i;
    while (j < line.size() && line[j] != ' ' && line[j] != '\t') ++j;
    if (j > i) words.push_back(line.substr(i, j - i));
    i = j;
  }
  return words;
}

} // namespace uci_fuzz
