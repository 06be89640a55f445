#!/usr/bin/env bash
# Installs what a fresh Debian 12 machine lacks to build and test both
# deliverables: the 32-bit toolchain, the sanitizer/fuzzer runtime, the
# formatter, the real chess software the end-to-end tests drive (front end,
# peers, books), and the Debian packaging tools the package test uses.
#
# As root (a fresh image has no sudo):  bash tools/install-deps.sh
# As a normal user with sudo:           bash tools/install-deps.sh
#   bash tools/install-deps.sh --list   prints the packages and installs nothing
#
# Another apt-get or dpkg at work (an unattended upgrade, a second shell) holds
# apt's locks: the script waits for them, up to LOCK_WAIT seconds (default
# 600), instead of failing.
#
# `make deps-check` (tools/check_deps.sh, the first step of `make test`) reads
# this list with --list and fails when a program the build or the tests run
# comes from a package that neither this list (with what it pulls in) nor
# Debian's essential set provides: a package added here should be one that
# check names.
set -euo pipefail

PACKAGES=(
  # Compilers and build: g++ with the 32-bit multilib, CMake, GoogleTest's
  # sources (built inside each tree), clang with its sanitizer and libFuzzer
  # runtime (the fuzz tree), clang-format (make format-check).
  build-essential cmake g++ g++-multilib libgtest-dev googletest
  clang libclang-rt-14-dev clang-format
  # The tests' own tools: git (the file lists of format-check and the package
  # test), Python (the match runner), awk (the shell tests pick columns with
  # it; Debian has it in every install but not in its essential set),
  # qemu-user (the bench signature on emulated CPUs).
  git python3 mawk qemu-user
  # Real chess software the tests drive: the front end on a private X server,
  # the peer engines, the UCI adapter, Debian's Polyglot book; Stockfish, the
  # judge of legal moves of tools/uci-session-fuzz.
  xboard xvfb xauth polyglot fairymax phalanx gnuchess-book stockfish
  # The package test: building and checking the .deb, rendering the man page.
  debhelper lintian groff-base man-db
  # The builds for other systems: Windows x86-64 and x86 with mingw-w64 (its
  # posix-threads variant, for std::thread), tested under wine (64- and
  # 32-bit: wine32 is an i386 package, so the script adds that architecture);
  # Linux ARM64 with clang and lld against Debian's aarch64 C and C++
  # libraries (Debian's aarch64 g++ cannot be installed beside g++-multilib),
  # tested under qemu-user's qemu-aarch64.
  g++-mingw-w64-x86-64-posix g++-mingw-w64-i686-posix wine wine64 wine32:i386
  lld libstdc++-12-dev-arm64-cross libgcc-12-dev-arm64-cross libc6-dev-arm64-cross
  # The web page and its tests (web/page.mk): Node runs the bundler (esbuild)
  # and the tests, which drive Debian's Chromium headless; the npm packages
  # come from web/package-lock.json (npm ci, run by make when they are
  # missing).
  nodejs chromium
  # The WebAssembly engines (web/engine.mk): Debian's emscripten, whose
  # optimiser of the JavaScript needs node-acorn (the page's tests above run
  # them in Chromium).
  emscripten node-acorn
)
# npm is a package of its own in Debian. A Node from elsewhere (the machine
# image's, 20 from nodesource) carries its own npm and conflicts with
# Debian's package, so npm is asked for only when the installed Node does not
# provide it (a fresh Debian 12 then gets Debian's Node 18 and npm 9, which
# the page's build and tests run on too).
if ! dpkg-query -W -f='${Provides}' nodejs 2> /dev/null | grep -qw npm; then
  PACKAGES+=(npm)
fi

if [ "${1:-}" = --list ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo > /dev/null; then
  SUDO=(sudo)
else
  echo "install-deps: run this as root, or install sudo" >&2
  exit 1
fi
LOCK_WAIT=${LOCK_WAIT:-600}
# sudo drops the caller's environment, so the setting goes on apt-get's
# command line; without it a package's configuration may stop to ask.
# DPkg::Lock::Timeout has apt-get wait for dpkg's own locks.
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -o "DPkg::Lock::Timeout=$LOCK_WAIT")

# apt-get with its arguments, tried again while it fails only because another
# apt holds a lock that DPkg::Lock::Timeout does not cover (the package lists'
# during an update, the download cache's), until LOCK_WAIT has passed.
apt_waiting() {
  local deadline=$((SECONDS + LOCK_WAIT)) status err
  while :; do
    # Standard output goes through; standard error is kept to be read.
    if { err=$("${APT[@]}" "$@" 2>&1 1>&3 3>&-); } 3>&1; then
      [ -z "$err" ] || printf '%s\n' "$err" >&2
      return 0
    fi
    status=$?
    if grep -q 'Could not get lock' <<< "$err" && [ "$SECONDS" -lt "$deadline" ]; then
      echo "install-deps: another apt holds a lock; waiting" >&2
      sleep 5
      continue
    fi
    printf '%s\n' "$err" >&2
    return $status
  done
}

# wine32 is a package of the i386 architecture.
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  "${SUDO[@]}" dpkg --add-architecture i386
fi
apt_waiting update -q
apt_waiting install -y -q --no-install-recommends "${PACKAGES[@]}"
