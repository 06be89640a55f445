// The processor's features, from cpuid (x86 only).
#include "platform/cpu_features.h"

#include <cpuid.h>

#include <cstring>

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

int cpu_runs_fast_build() {
  __builtin_cpu_init();
  return __builtin_cpu_supports("popcnt") && __builtin_cpu_supports("bmi") &&
         __builtin_cpu_supports("bmi2") && !pext_is_slow();
}
