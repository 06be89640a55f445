#!/bin/sh
# compare_test_report.sh REFERENCE ENGINE [RUNNER...]
#
# Runs the xboard engine's built-in "test" with REFERENCE (a Linux build) and
# with "RUNNER... ENGINE" (a build for another system under wine or qemu),
# each in a scratch folder, and fails unless the two reports agree line for
# line apart from the times: the CPU seconds of each position and of the
# whole, and the centiseconds column of the thinking lines.
set -eu
reference=$(realpath "$1") engine=$(realpath "$2")
shift 2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/reference" "$scratch/engine"
(cd "$scratch/reference" && echo test | "$reference" >out) &
(cd "$scratch/engine" && echo test | "$@" "$engine" >out) || {
  wait
  echo "the test report of $engine failed" >&2
  exit 1
}
wait
untimed() {
  sed -E 's/^(time: |total seconds: ).*/\1T/; s/^(-?[0-9]+ -?[0-9]+ )[0-9]+( [0-9]+ [a-h][1-8])/\1T\2/' "$1"
}
untimed "$scratch/reference/out" >"$scratch/want"
untimed "$scratch/engine/out" >"$scratch/got"
if ! grep -q '^total nodes: ' "$scratch/want" || ! diff "$scratch/want" "$scratch/got"; then
  echo "the test report of $engine differs from $reference's (< reference, > $engine)" >&2
  exit 1
fi
echo "test report of $engine: $(grep '^total nodes: ' "$scratch/got"), as $reference's"
