#!/usr/bin/env bash
# windows_tests.sh [JOBS]   (inside tests/cross/wine_session.sh, from the
# source tree)
#
# The two Windows trees under wine: each tree's tests (unit, platform, bench
# signature, and build/x64's end-to-end and UCI pipe tests on its engines),
# the test report of orvast.exe and orvast32.exe against the Linux builds',
# and one real game each of orvast.exe under xboard and orvast-uci.exe
# (Threads=2) under polyglot, against fairymax.
set -euo pipefail
jobs=${1:-2}
status=0
for tree in win64 win32; do
  (cd "build/$tree" && ctest --output-on-failure -j "$jobs") || status=1
done
sh tests/cross/compare_test_report.sh build/x64/orvast build/win64/orvast.exe wine || status=1
sh tests/cross/compare_test_report.sh build/x86/orvast32 build/win32/orvast32.exe wine || status=1
sh tests/cross/real_games.sh build/win64/orvast.exe build/win64/orvast-uci.exe wine || status=1
exit $status
