// The reader's line rules, the same on every system: the system's part is
// the source (platform/input_source.h).
#include "platform/input.h"

#include <cstring>

void LineReader::open(int fd) {
  input_source_open(source_, fd);
  head_ = tail_ = 0;
  ended_ = fd < 0;
  pendingCr_ = 0;
  discarding_ = 0;
  dropped_ = 0;
}

int LineReader::fill(int waitMs) {
  if (ended_ || full()) return 0;
  // The free room is CAPACITY less what waits; the held-back CR goes first.
  const int room = CAPACITY - waiting();
  if (tail_ + pendingCr_ + room > CAPACITY + 1) {
    memmove(buffer_, buffer_ + head_, size_t(waiting()));
    tail_ -= head_;
    head_ = 0;
  }
  const int n = input_source_read(source_, buffer_ + tail_ + pendingCr_, room, waitMs);
  if (n == 0) return 0;
  if (n == INPUT_ENDED) {
    // A CR just before the end of input is no part of the last line.
    ended_ = 1;
    pendingCr_ = 0;
    return 1;
  }
  intake(n);
  settle();
  return 1;
}

// Takes `count` new bytes at the end of the queue (after the held-back CR,
// if any) in, without the CR of each CR LF. A CR that comes last is held
// back until the next byte shows whether it stays.
void LineReader::intake(int count) {
  const int end = tail_ + pendingCr_ + count;
  if (pendingCr_) buffer_[tail_] = '\r';
  pendingCr_ = 0;
  int to = tail_;
  for (int from = tail_; from < end; ++from) {
    const char c = buffer_[from];
    if (c == '\r') {
      if (from + 1 == end) {
        pendingCr_ = 1;
        break;
      }
      if (buffer_[from + 1] == '\n') continue;
    }
    buffer_[to++] = c;
  }
  tail_ = to;
}

// The bytes of a dropped line go up to its newline; a line that fills the
// whole queue without ending is dropped.
void LineReader::settle() {
  if (discarding_) {
    const void* nl = memchr(buffer_ + head_, '\n', size_t(waiting()));
    if (nl == nullptr) {
      tail_ = head_;
      return;
    }
    head_ = int(static_cast<const char*>(nl) - buffer_) + 1;
    discarding_ = 0;
  }
  LineSpan span;
  if (full() && !line_at(0, span)) {
    head_ = tail_ = 0;
    pendingCr_ = 0;
    discarding_ = 1;
    dropped_ += 1;
  }
}

int LineReader::line_at(int offset, LineSpan& span) const {
  const int available = waiting() - offset;
  const int limit = pieceLimit_ > 0 && available > pieceLimit_ ? pieceLimit_ : available;
  const void* nl = memchr(at(offset), '\n', size_t(limit));
  if (nl != nullptr) {
    span.length = int(static_cast<const char*>(nl) - at(offset));
    span.total = span.length + 1;
    span.newline = 1;
    return 1;
  }
  if ((pieceLimit_ > 0 && limit == pieceLimit_) || (ended_ && available > 0)) {
    span.length = span.total = limit;
    span.newline = 0;
    return 1;
  }
  return 0;
}

void LineReader::take(int offset, int count) {
  if (offset == 0) {
    head_ += count;
  } else {
    char* from = buffer_ + head_ + offset;
    memmove(from, from + count, size_t(waiting() - offset - count));
    tail_ -= count;
  }
  if (head_ == tail_) head_ = tail_ = 0;
}
