#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test both
# deliverables: the 32-bit toolchain, the sanitizer/fuzzer runtime, and the
# real chess software the end-to-end tests drive (front end, peers, books).
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then SUDO=""; else SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends \
  build-essential cmake g++ g++-multilib libgtest-dev googletest \
  clang libclang-rt-14-dev \
  xboard xvfb xauth polyglot fairymax phalanx gnuchess-book \
  python3 qemu-user
