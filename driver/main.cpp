// The engine's entry point: start-up, then one command line at a time.
#include <cstdlib>

#include "driver/driver.h"

int main() {
  engine_startup();
  char line[COMMAND_LINE_SIZE];
  while (read_command_line(line)) {
    if (dispatch_line(line)) break;
  }
  exit(0);
}
