#!/bin/sh
# Runs the engine's fuzz targets (xboard_fuzz, uci_fuzz, book_fuzz, fen_fuzz)
# of a fuzz build tree side by side for a bounded time and fails on any
# finding.
#
#   tests/fuzz/run.sh smoke|long BUILD_DIR SECONDS [WORKERS]
#
# Every 10 seconds (FUZZ_PROGRESS_SECONDS, 0 for never) it prints one line
# of where each target stands: executions, coverage, executions a second.
# SECONDS is the wall time of each target (they run at the same time);
# WORKERS is the number of parallel fuzzing processes of the two session
# targets together, the xboard one and the UCI one, half each
# (default: half the cores); the book and FEN targets run one process each.
# Each target starts from the committed seeds in tests/fuzz/corpus/NAME. A
# smoke run starts from them alone, every time; a long run also starts from
# what earlier long runs found, kept in BUILD_DIR/fuzz-corpus/NAME. A crash, sanitizer report, broken invariant,
# timeout (an input running longer than 10 s) or out-of-memory is a finding:
# the input is saved as BUILD_DIR/fuzz-artifacts/NAME-*, the log as
# BUILD_DIR/fuzz-logs/NAME.log, and the script exits with status 1.
#
# Replay one saved input with its output shown:
#   ORVAST_FUZZ_VERBOSE=1 BUILD_DIR/xboard_fuzz BUILD_DIR/fuzz-artifacts/xboard-crash-...
set -u

if [ $# -lt 3 ] || { [ "$1" != smoke ] && [ "$1" != long ]; }; then
  echo "usage: $0 smoke|long BUILD_DIR SECONDS [WORKERS]" >&2
  exit 2
fi
mode=$1
build=$(cd "$2" && pwd) || exit 2
seconds=$3
cores=$(nproc 2>/dev/null || echo 2)
workers=${4:-$(( cores / 2 > 1 ? cores / 2 : 1 ))}
source_dir=$(cd "$(dirname "$0")/../.." && pwd)

# The targets change into a private directory at start-up: every path handed
# to them must be absolute.
corpus="$build/fuzz-corpus"
if [ "$mode" = smoke ]; then
  corpus="$build/fuzz-corpus-smoke"
  rm -rf "$corpus"
fi
targets="xboard uci book fen"
for name in $targets; do mkdir -p "$corpus/$name"; done
mkdir -p "$build/fuzz-artifacts" "$build/fuzz-logs"
# The targets' private working directories and libFuzzer's own scratch files
# go to a folder of the build tree, emptied before and after each run, so
# that nothing of a run stays in /tmp.
scratch="$build/fuzz-tmp"
rm -rf "$scratch"
mkdir -p "$scratch"

run_target() {
  name=$1
  jobs=$2
  fork=""
  if [ "$jobs" -gt 1 ]; then fork="-fork=$jobs"; fi
  # shellcheck disable=SC2086
  TMPDIR="$scratch" "$build/${name}_fuzz" $fork -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -print_final_stats=1 -artifact_prefix="$build/fuzz-artifacts/$name-" \
    "$corpus/$name" "$source_dir/tests/fuzz/corpus/$name" \
    >"$build/fuzz-logs/$name.log" 2>&1
}

for name in $targets; do
  if [ ! -x "$build/${name}_fuzz" ]; then
    echo "fuzz: $build/${name}_fuzz is missing (configure with -DORVAST_FUZZ=ON)" >&2
    exit 2
  fi
done

session_workers=$(( workers / 2 > 1 ? workers / 2 : 1 ))
run_target xboard "$session_workers" &
xboard_pid=$!
run_target uci "$session_workers" &
uci_pid=$!
run_target book 1 &
book_pid=$!
run_target fen 1 &
fen_pid=$!

# The latest progress of a target: libFuzzer's last line with an execution
# count, cut to the count, the coverage and the speed.
progress_of() {
  grep -aE '^#[0-9]+' "$build/fuzz-logs/$1.log" 2> /dev/null | tail -n 1 |
    sed -E 's/^(#[0-9]+):?.*(cov: [0-9]+).*exec\/s:? ([0-9]+).*/\1 \2 exec\/s \3/'
}
# Every FUZZ_PROGRESS_SECONDS (10) while any target runs: where each stands.
interval=${FUZZ_PROGRESS_SECONDS:-10}
started=$(date +%s)
said=$started
while kill -0 $xboard_pid 2> /dev/null || kill -0 $uci_pid 2> /dev/null ||
  kill -0 $book_pid 2> /dev/null || kill -0 $fen_pid 2> /dev/null; do
  sleep 1
  now=$(date +%s)
  if [ "$interval" -gt 0 ] && [ $((now - said)) -ge "$interval" ]; then
    said=$now
    line="fuzz: $((now - started)) s of $seconds:"
    sep=""
    for name in $targets; do
      line="$line$sep $name $(progress_of $name)"
      sep=";"
    done
    echo "$line"
  fi
done
wait $xboard_pid
xboard_status=$?
wait $uci_pid
uci_status=$?
wait $book_pid
book_status=$?
wait $fen_pid
fen_status=$?

status=0
for name in $targets; do
  eval "code=\$${name}_status"
  log="$build/fuzz-logs/$name.log"
  # The last progress line carries the execution count and the coverage.
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1)
  if [ "$code" -eq 0 ]; then
    echo "fuzz $name: ok after ${seconds}s: $last"
  else
    echo "fuzz $name: FINDING (exit $code), log $log" >&2
    grep -E 'ERROR|SUMMARY|invariant|Test unit written|artifact' "$log" | head -n 20 >&2
    status=1
  fi
done
rm -rf "$scratch"
exit $status
