#!/usr/bin/env bash
# release_test.sh
#
# The release archives of `make release`, made twice by tools/release.sh in
# scratch folders: the two sets must be byte for byte the same, SHA256SUMS
# must check, and every archive must unpack to one folder whose engines start,
# answer their protocol and give the bench signature (22188791 nodes over
# the six test positions: the xboard engine's "test", the UCI engine's
# "bench"), natively, under qemu-aarch64 or under wine. The Linux x86-64
# and x86 engines are static (no interpreter, no shared library named) and
# run in a root that holds nothing but the engine (tests/cross/empty_root.sh);
# each chooses the build that runs on the CPU (under qemu, on a CPU without
# POPCNT and BMI and on one with them). Every line of their engines.txt starts
# its engine from the unpacked folder in xboard and plays a game
# (tests/cross/engine_list_games.sh). INSTALL.txt states the system's floor:
# the kernel the engines' ELF note names; the 32-bit Windows engines are
# large-address-aware. Run it inside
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

# A static engine: no program interpreter, no shared library named.
check_static() { # engine
  local headers dynamic
  headers=$(readelf -lW "$1") && dynamic=$(readelf -dW "$1") || fail "$1 is no ELF file"
  ! grep -q 'INTERP' <<<"$headers" || fail "$1 names a program interpreter"
  ! grep -q '(NEEDED)' <<<"$dynamic" || fail "$1 needs shared libraries"
}

# A static engine's bench under qemu-user on an emulated CPU: the base build
# where the CPU lacks the fast one's instructions (which would kill it), the
# fast one where it has them.
check_cpu() { # engine qemu cpu
  local out dir
  dir=$(mktemp -d "$scratch/cpu.XXXXXX")
  # (qemu warns of the emulated CPU's features that it does not model.)
  out=$(cd "$dir" && "$2" -cpu "$3" "$1" bench 2>"$dir/stderr") ||
    fail "$1 bench failed under $2 -cpu $3: $(cat "$dir/stderr")"
  grep -qx "Nodes searched: $SIGNATURE" <<<"$out" || fail "$1 under $2 -cpu $3: $(grep 'Nodes searched' <<<"$out")"
  echo "  $(basename "$1") on $3: signature ok"
}

linux_folders=()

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
  # The documents the README links to, every one of the tree's.
  for doc in "$root"/docs/*; do
    cmp -s "$doc" "$base/docs/$(basename "$doc")" || fail "$archive lacks docs/$(basename "$doc")"
  done
  echo "$archive:"
  static=(bash "$root/tests/cross/empty_root.sh")
  cpus=()
  case "$archive" in
  *linux-x86-64*) runner=("${static[@]}") xboard=orvast uci=orvast-uci cpus=(qemu-x86_64 qemu64 Haswell) ;;
  *linux-x86.*) runner=("${static[@]}") xboard=orvast32 uci=orvast32-uci cpus=(qemu-i386 pentium2 Haswell) ;;
  *linux-arm64*) runner=(qemu-aarch64) xboard=orvast uci=orvast-uci ;;
  *windows-x86-64*) runner=(wine) xboard=orvast.exe uci=orvast-uci.exe ;;
  *windows-x86.*) runner=(wine) xboard=orvast32.exe uci=orvast32-uci.exe ;;
  *) fail "unknown archive $archive" ;;
  esac
  # The zip's programs must come out executable on Linux as well.
  [ -x "$base/$xboard" ] && [ -x "$base/$uci" ] || fail "$archive: engines not executable"
  # The floor INSTALL.txt states: the kernel the engines' ELF note names.
  case "$archive" in
  *linux*)
    kernel=$(readelf -nW "$base/$xboard" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\).*/\1/p')
    [ -n "$kernel" ] || fail "$archive: $xboard has no ABI note"
    grep -q "kernel $kernel or later" "$base/INSTALL.txt" || fail "$archive: INSTALL.txt does not name kernel $kernel"
    check_static "$base/$xboard"
    check_static "$base/$uci"
    ;;
  *windows*) grep -q 'Windows 8 or later' "$base/INSTALL.txt" || fail "$archive: INSTALL.txt names no Windows floor" ;;
  esac
  # The 32-bit Windows engines may use 4 GB of address space.
  case "$archive" in
  *windows-x86.*)
    for engine in "$xboard" "$uci"; do
      headers=$(i686-w64-mingw32-objdump -p "$base/$engine") || fail "$archive: $engine is no PE file"
      grep -q 'large address aware' <<<"$headers" || fail "$archive: $engine is not large-address-aware"
    done
    ;;
  esac
  jobs=()
  if [ ${#cpus[@]} -gt 0 ]; then
    linux_folders+=("$base")
    check_cpu "$base/$uci" "${cpus[0]}" "${cpus[1]}" &
    jobs+=($!)
    check_cpu "$base/$uci" "${cpus[0]}" "${cpus[2]}" &
    jobs+=($!)
  fi
  check_engine xboard "${runner[@]}" -- "$base/$xboard" &
  jobs+=($!)
  check_engine uci "${runner[@]}" -- "$base/$uci" &
  jobs+=($!)
  for job in "${jobs[@]}"; do
    wait "$job" || fail "$archive: an engine failed"
  done
done
bash "$root/tests/cross/engine_list_games.sh" "${linux_folders[@]}" || fail "an engine list line"
echo "release test: five archives, reproducible, every engine ok"
