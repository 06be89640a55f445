// On Windows the C library's streams start in text mode, which would write
// every newline as CR LF: binary mode writes what a Linux build writes (the
// front ends take either), and a console shows it alike.
#include "platform/streams.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>

void prepare_standard_streams() {
  _setmode(_fileno(stdin), _O_BINARY);
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}
