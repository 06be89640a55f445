// The one reader of the command stream, for both protocols: a queue of the
// bytes that came in and have not been taken yet, cut into lines by one set
// of rules:
// - a line ends at its newline; a carriage return just before the newline
//   (CR LF), or just before the end of input, is no part of the line, so
//   that CR LF and LF endings read alike;
// - the last line may end at the end of input, without a newline;
// - with a piece limit (the xboard engine reads at most 255 characters at a
//   time, the newline counted, as fgets does), a longer line is served in
//   pieces of that many characters, each a line of its own;
// - without one, a line longer than MAX_LINE characters is dropped whole, up
//   to its newline, and counted, so that the front end can say so.
// The queue holds CAPACITY bytes; while it is full, nothing more is read and
// the rest waits in the system. A front end's policy (what it looks for while
// a search runs) works on the lines as they wait in the queue.
#pragma once

#include "platform/input_source.h"

// Where a waiting line lies in the queue.
struct LineSpan {
  int length;  // its characters, without the newline
  int total;   // the bytes it takes in the queue, its newline included
  int newline; // 1 when it ended at a newline (not at a piece limit or the end)
};

class LineReader {
public:
  static constexpr int CAPACITY = 65536;
  static constexpr int MAX_LINE = CAPACITY - 1;

  // Reads file descriptor `fd` (-1: no input at all until open()).
  // `pieceLimit`: 0, or the most bytes of one piece, its newline included.
  constexpr LineReader(int pieceLimit, int fd) : pieceLimit_(pieceLimit), ended_(fd < 0) {
    source_.fd = fd;
  }
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // From now on reads `fd` (-1: none, an input that has ended), from an
  // empty queue.
  void open(int fd);

  // Takes in what the input holds: `waitMs` 0, only what is waiting now; -1,
  // waiting until something comes. Returns 1 when bytes came in or the input
  // ended just now; 0 when nothing came, the queue is full or the input had
  // ended before.
  int fill(int waitMs);

  int ended() const { return ended_; }
  int waiting() const { return tail_ - head_; }
  int full() const { return waiting() >= CAPACITY; }
  // The waiting bytes from `offset` on.
  const char* at(int offset) const { return buffer_ + head_ + offset; }

  // The line that starts `offset` bytes into the queue, once it is whole
  // (returns 1): ended by its newline, by the piece limit, or by the end of
  // input. 0 while it is not whole yet.
  int line_at(int offset, LineSpan& span) const;

  // Removes `count` waiting bytes at `offset`.
  void take(int offset, int count);

  // Lines dropped as too long since the reader was opened.
  int dropped() const { return dropped_; }

private:
  void intake(int count);
  void settle();

  InputSource source_{};
  int pieceLimit_;
  int head_ = 0;       // first waiting byte
  int tail_ = 0;       // end of the waiting bytes
  int ended_;          // the input has ended: nothing more will come
  int pendingCr_ = 0;  // a CR came last: whether it stays waits for the next byte
  int discarding_ = 0; // inside a dropped line: bytes go up to its newline
  int dropped_ = 0;
  // One byte more than CAPACITY: room for a held-back CR that turns out to
  // stay.
  char buffer_[CAPACITY + 1] = {};
};
