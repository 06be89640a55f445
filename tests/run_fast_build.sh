#!/bin/sh
# run_fast_build.sh PROGRAM EMULATOR...
#
# Runs a test program built for CPUs with POPCNT, BMI1 and BMI2: directly
# where this CPU has all three, else under EMULATOR (qemu-user with a CPU
# that has them).
set -eu
program=$1
shift
if grep -qw popcnt /proc/cpuinfo && grep -qw bmi1 /proc/cpuinfo && grep -qw bmi2 /proc/cpuinfo; then
  exec "$program"
fi
exec "$@" "$program"
