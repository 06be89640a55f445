#!/bin/sh
# check_signature.sh SIGNATURE CODE BENCH [RUNNER...]
#
# Runs "RUNNER... BENCH 5" in a scratch directory and compares its node counts
# and moves with SIGNATURE. CODE is "any", or the build bench must report
# ("baseline code", "popcnt/bmi2 code"): under an emulated CPU (RUNNER, e.g.
# qemu-x86_64 -cpu qemu64) this shows which of the two builds really ran.
set -eu
signature=$1 code=$2 bench=$3
shift 3
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
(cd "$scratch" && "$@" "$bench" 5 >out 2>err) || {
  echo "bench failed:" >&2
  cat "$scratch/err" >&2
  exit 1
}
head -1 "$scratch/out"
if [ "$code" != any ] && ! head -1 "$scratch/out" | grep -q ", $code\$"; then
  echo "expected the $code build to run" >&2
  exit 1
fi
awk '/^[1-6] / { print $1, $2, $5 } /^all / { print $1, $2 }' "$scratch/out" >"$scratch/got"
grep -v '^#' "$signature" >"$scratch/want"
if ! diff "$scratch/want" "$scratch/got"; then
  echo "bench node counts differ from $signature (< expected, > this build)" >&2
  exit 1
fi
echo "bench signature matches"
