#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test both
# deliverables: the 32-bit toolchain, the sanitizer/fuzzer runtime, the real
# chess software the end-to-end tests drive (front end, peers, books), and
# the Debian packaging tools the package test uses.
#
# As root (a fresh image has no sudo):  bash tools/install-deps.sh
# As a normal user with sudo:           bash tools/install-deps.sh
set -euo pipefail
if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo > /dev/null; then
  SUDO=(sudo)
else
  echo "install-deps: run this as root, or install sudo" >&2
  exit 1
fi
# sudo drops the caller's environment, so the setting goes on apt-get's
# command line; without it a package's configuration may stop to ask.
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get)
"${APT[@]}" update -q
"${APT[@]}" install -y -q --no-install-recommends \
  build-essential cmake g++ g++-multilib libgtest-dev googletest \
  clang libclang-rt-14-dev \
  xboard xvfb xauth polyglot fairymax phalanx gnuchess-book \
  python3 git qemu-user \
  debhelper lintian groff-base man-db
