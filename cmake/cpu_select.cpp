// Start-up of an executable that carries two builds of the same program (see
// cmake/cpu_copies.cmake): the fast one where the CPU has every instruction
// it was compiled for and runs PEXT/PDEP at full speed, the base one on any
// other CPU of the architecture. Both give the same output; the choice is
// made once, before anything runs.
#include <cpuid.h>

#include <cstring>

extern "C" int base_main(int argc, char** argv);
extern "C" int fast_main(int argc, char** argv);

namespace {

// AMD's (and Hygon's) processors before family 0x19 (Zen 3) have PEXT and
// PDEP as slow microcode: the fast build's slider lookups would be slower
// there than the base build's multiplications.
bool pext_is_slow() {
  unsigned int eax = 0, ebx = 0, ecx = 0, edx = 0;
  if (__get_cpuid(0, &eax, &ebx, &ecx, &edx) == 0) return true;
  char vendor[13];
  memcpy(vendor, &ebx, 4);
  memcpy(vendor + 4, &edx, 4);
  memcpy(vendor + 8, &ecx, 4);
  vendor[12] = '\0';
  if (strcmp(vendor, "AuthenticAMD") != 0 && strcmp(vendor, "HygonGenuine") != 0) return false;
  if (__get_cpuid(1, &eax, &ebx, &ecx, &edx) == 0) return true;
  unsigned int family = (eax >> 8) & 0xF;
  if (family == 0xF) family += (eax >> 20) & 0xFF;
  return family < 0x19;
}

} // namespace

int main(int argc, char** argv) {
  __builtin_cpu_init();
  if (__builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
      __builtin_cpu_supports("bmi2") && !pext_is_slow())
    return fast_main(argc, argv);
  return base_main(argc, argv);
}
