// Start-up of an executable that carries two builds of the same program (see
// cmake/cpu_copies.cmake): the fast one where the CPU has every instruction
// it was compiled for, the base one on any other CPU of the architecture.
// Both give the same output; the choice is made once, before anything runs.
extern "C" int base_main(int argc, char** argv);
extern "C" int fast_main(int argc, char** argv);

int main(int argc, char** argv) {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2"))
    return fast_main(argc, argv);
  return base_main(argc, argv);
}
