// The engine's entry point: start-up, then one command line at a time.
#include <cstdlib>

#include "xboard/input.h"
#include "xboard/loop.h"

int main() {
  // The engine's whole state, for the life of the process.
  XboardSession session;
  engine_startup(session);
  char line[COMMAND_LINE_SIZE];
  while (read_command_line(session, line)) {
    if (dispatch_line(session, line)) break;
  }
  exit(0);
}
