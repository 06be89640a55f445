// Standard output of the UCI front end: whole lines, each flushed at once,
// through a static buffer so that printing never allocates.
#include "uci/output.h"

#include <cstdio>

namespace {

int handshakeDone = 0;

} // namespace

void begin_info_strings() { handshakeDone = 1; }

void end_info_strings() { handshakeDone = 0; }

void send_line(const char* line) {
  static char OutputBuffer[1 << 16];
  static int buffered = 0;
  if (!buffered) {
    setvbuf(stdout, OutputBuffer, _IOFBF, sizeof OutputBuffer);
    buffered = 1;
  }
  fputs(line, stdout);
  fputc('\n', stdout);
  fflush(stdout);
}

void info_string(const char* text) {
  if (!handshakeDone) return;
  char line[512];
  snprintf(line, sizeof line, "info string %s", text);
  send_line(line);
}
