// The UCI engine's entry point: "orvast-uci" speaks UCI on standard input
// and output; "orvast-uci bench [depth]" runs the bench and ends.
#include <cstdio>
#include <cstring>

#include "engine/bench.h"
#include "platform/streams.h"
#include "uci/bench.h"
#include "uci/loop.h"

int main(int argc, char** argv) {
  prepare_standard_streams();
  // The engine's whole state, for the life of the process.
  UciSession session;
  engine_startup(session);
  if (argc > 1 && strcmp(argv[1], "bench") == 0) {
    // A depth that cannot be read is an error, not another bench: a test
    // framework must not compare the signature of a depth it did not ask for.
    int depth = BENCH_DEFAULT_DEPTH;
    if (argc > 3 || (argc == 3 && !read_bench_depth(argv[2], depth))) {
      fprintf(stderr, "%s: bench takes one depth from 1 to %d, not \"%s\"\n", argv[0],
              BENCH_MAX_DEPTH, argc > 3 ? "more words" : argv[2]);
      return 2;
    }
    char line[64];
    snprintf(line, sizeof line, "bench %d", depth);
    command_bench(session, line);
    return 0;
  }
  command_loop(session);
  return 0;
}
