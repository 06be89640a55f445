#!/bin/sh
# run_tsan.sh PROGRAM [ARGS...]
#
# Runs a test program of the ThreadSanitizer tree with every process it
# starts (the engines it drives) writing its reports to a scratch folder, and
# fails when any report was written, even by an engine whose end the test
# did not look at. The folder is removed unless it holds a report.
set -u
reports=$(mktemp -d "${TMPDIR:-/tmp}/orvast-tsan.XXXXXX")
TSAN_OPTIONS="halt_on_error=1 exitcode=66 log_path=$reports/report" "$@"
status=$?
if ls "$reports"/report* > /dev/null 2>&1; then
  cat "$reports"/report* >&2
  echo "ThreadSanitizer reports kept in $reports" >&2
  exit 1
fi
rm -rf "$reports"
exit $status
