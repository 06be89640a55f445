// The UCI engine's entry point: "orvast-uci" speaks UCI on standard input
// and output; "orvast-uci bench [depth]" runs the bench and ends.
#include <cstdio>
#include <cstring>

#include "uci/uci.h"

int main(int argc, char** argv) {
  uci_startup();
  if (argc > 1 && strcmp(argv[1], "bench") == 0) {
    char line[64];
    snprintf(line, sizeof line, "bench %.20s", argc > 2 ? argv[2] : "");
    uci_bench_command(line);
    return 0;
  }
  uci_loop();
  return 0;
}
