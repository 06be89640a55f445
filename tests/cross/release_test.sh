#!/usr/bin/env bash
# release_test.sh
#
# The release archives of `make release`, made twice by tools/release.sh in
# scratch folders: the two sets must be byte for byte the same, SHA256SUMS
# must check, and every archive must unpack to one folder whose engines start,
# answer their protocol and give the bench signature (22188791 nodes over
# the six test positions: the xboard engine's "test", the UCI engine's
# "bench"), natively, under qemu-aarch64 or under wine. Run it inside
# tests/cross/wine_session.sh. Leaves nothing behind unless a check fails.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvast-release.XXXXXX")
fail() {
  echo "release test: FAIL: $*; files kept in $scratch" >&2
  trap - EXIT
  exit 1
}
trap 'rm -rf "$scratch"' EXIT
SIGNATURE=22188791

bash "$root/tools/release.sh" "$scratch/first" >/dev/null
bash "$root/tools/release.sh" "$scratch/second" >/dev/null
diff -r "$scratch/first" "$scratch/second" >/dev/null || fail "two packings differ"
(cd "$scratch/first" && sha256sum --quiet -c SHA256SUMS) || fail "SHA256SUMS does not check"
archives=$(cd "$scratch/first" && ls)
[ "$(echo "$archives" | grep -c -e '\.tar\.gz$' -e '\.zip$')" -eq 5 ] || fail "not five archives: $archives"

# Runs one unpacked engine: protocol, then the signature.
check_engine() { # kind(xboard|uci) runner... -- engine
  local kind=$1 dir engine out
  shift
  local runner=()
  while [ "$1" != -- ]; do runner+=("$1"); shift; done
  engine=$2
  dir=$(mktemp -d "$scratch/run.XXXXXX")
  if [ "$kind" = xboard ]; then
    out=$(cd "$dir" && printf 'xboard\nprotover 2\nquit\n' | "${runner[@]}" "$engine") ||
      fail "$engine did not run"
    grep -qx 'feature done=1' <<<"$out" || fail "$engine does not answer protover"
    out=$(cd "$dir" && echo test | "${runner[@]}" "$engine") || fail "$engine test failed"
    grep -qx "total nodes: $SIGNATURE " <<<"$out" || fail "$engine: test gave $(grep 'total nodes' <<<"$out")"
  else
    out=$(cd "$dir" && printf 'uci\nisready\nquit\n' | "${runner[@]}" "$engine") ||
      fail "$engine did not run"
    grep -qx uciok <<<"$out" && grep -qx readyok <<<"$out" || fail "$engine does not answer uci"
    out=$(cd "$dir" && "${runner[@]}" "$engine" bench) || fail "$engine bench failed"
    grep -qx "Nodes searched: $SIGNATURE" <<<"$out" || fail "$engine: bench gave $(grep 'Nodes searched' <<<"$out")"
  fi
  echo "  $(basename "$engine"): protocol and signature ok"
}

for archive in $archives; do
  [ "$archive" = SHA256SUMS ] && continue
  unpacked="$scratch/unpacked/${archive%%.*}"
  mkdir -p "$unpacked"
  case "$archive" in
  *.tar.gz) tar -xzf "$scratch/first/$archive" -C "$unpacked" ;;
  *.zip)
    # Python's zipfile, keeping the modes the archive stores.
    python3 - "$scratch/first/$archive" "$unpacked" <<'PY'
import os, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    for info in z.infolist():
        path = z.extract(info, sys.argv[2])
        mode = (info.external_attr >> 16) & 0o777
        if mode:
            os.chmod(path, mode)
PY
    ;;
  esac
  folder=$(ls "$unpacked")
  [ "$(echo "$folder" | wc -l)" -eq 1 ] || fail "$archive holds more than one folder"
  base="$unpacked/$folder"
  for doc in README.md orvast.6.txt orvast-uci.6.txt engines.txt INSTALL.txt; do
    [ -s "$base/$doc" ] || fail "$archive lacks $doc"
  done
  echo "$archive:"
  case "$archive" in
  *linux-x86-64*) runner=() xboard=orvast uci=orvast-uci ;;
  *linux-x86.*) runner=() xboard=orvast32 uci=orvast32-uci ;;
  *linux-arm64*) runner=(qemu-aarch64) xboard=orvast uci=orvast-uci ;;
  *windows-x86-64*) runner=(wine) xboard=orvast.exe uci=orvast-uci.exe ;;
  *windows-x86.*) runner=(wine) xboard=orvast32.exe uci=orvast32-uci.exe ;;
  *) fail "unknown archive $archive" ;;
  esac
  # The zip's programs must come out executable on Linux as well.
  [ -x "$base/$xboard" ] && [ -x "$base/$uci" ] || fail "$archive: engines not executable"
  check_engine xboard "${runner[@]}" -- "$base/$xboard" &
  check_engine uci "${runner[@]}" -- "$base/$uci" &
  wait %1 || fail "$archive: $xboard"
  wait %2 || fail "$archive: $uci"
done
echo "release test: five archives, reproducible, every engine ok"
