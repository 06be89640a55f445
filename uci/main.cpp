// The UCI engine's entry point: "orvast-uci" speaks UCI on standard input
// and output; "orvast-uci bench [depth]" runs the bench and ends.
#include <cstdio>
#include <cstring>

#include "platform/streams.h"
#include "uci/bench.h"
#include "uci/loop.h"

int main(int argc, char** argv) {
  prepare_standard_streams();
  // The engine's whole state, for the life of the process.
  UciSession session;
  uci_startup(session);
  if (argc > 1 && strcmp(argv[1], "bench") == 0) {
    char line[64];
    snprintf(line, sizeof line, "bench %.20s", argc > 2 ? argv[2] : "");
    uci_bench_command(session, line);
    return 0;
  }
  uci_loop(session);
  return 0;
}
