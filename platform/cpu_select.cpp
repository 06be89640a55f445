// Start-up of an executable that carries two builds of the same program (see
// cmake/cpu_copies.cmake): the fast one where the CPU has every instruction
// it was compiled for and runs PEXT/PDEP at full speed, the base one on any
// other CPU of the architecture. Both give the same output; the choice is
// made once, before anything runs.
#include "platform/cpu_features.h"

extern "C" int base_main(int argc, char** argv);
extern "C" int fast_main(int argc, char** argv);

int main(int argc, char** argv) {
  if (cpu_runs_fast_build()) return fast_main(argc, argv);
  return base_main(argc, argv);
}
