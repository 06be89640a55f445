// What the processor offers, asked once at start-up: whether the build for
// newer x86 processors (POPCNT, BMI1, BMI2) may run, and runs well, here.
#pragma once

// 1 when the CPU has POPCNT, BMI1 and BMI2 and runs PEXT/PDEP at full
// speed; 0 on any other x86 processor.
int cpu_runs_fast_build();
