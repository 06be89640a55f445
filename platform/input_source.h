// The system's side of reading the command stream: one open input (a file
// descriptor of the C library: standard input, a pipe, a file), read with or
// without waiting for what is not there yet.
#pragma once

#if defined(_WIN32)
struct InputFeed;
#endif

struct InputSource {
  int fd = -1;
#if defined(_WIN32)
  // Windows: a thread reads the descriptor's handle and hands over what it
  // read; started at the first read.
  InputFeed* feed = nullptr;
#endif
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
  // The browser's one thread: when a look that may not wait last gave the
  // runtime a turn to take in messages (the page's high-resolution clock).
  double yieldedMs = 0;
#endif
};

// What input_source_read returns at the end of the input (or on an error,
// which ends it as well).
constexpr int INPUT_ENDED = -1;

// The source reads file descriptor `fd` from now on (-1: none, an input that
// has already ended). Whatever the source held before is dropped.
void input_source_open(InputSource& source, int fd);

// Reads at most `size` bytes into `buffer`. `waitMs` 0: only what is waiting
// now; -1: waits until something comes. Returns the bytes read, 0 when
// nothing was waiting (or a signal came), INPUT_ENDED at the end of input.
int input_source_read(InputSource& source, char* buffer, int size, int waitMs);
