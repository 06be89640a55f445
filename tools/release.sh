#!/usr/bin/env bash
# release.sh OUT
#
# Packs the engines of the five build trees (build/x64, build/x86,
# build/arm64, build/win64, build/win32; `make release` builds them first)
# into OUT, with a SHA256SUMS of the five archives:
#
#   orvast-VERSION-linux-x86-64.tar.gz   orvast, orvast-uci
#   orvast-VERSION-linux-x86.tar.gz      orvast32, orvast32-uci
#   orvast-VERSION-linux-arm64.tar.gz    orvast, orvast-uci (64-bit ARM, static)
#   orvast-VERSION-windows-x86-64.zip    orvast.exe, orvast-uci.exe
#   orvast-VERSION-windows-x86.zip       orvast32.exe, orvast32-uci.exe
#
# Each holds one folder orvast-VERSION-PLATFORM/ with the engines, README.md,
# the man pages as text, the xboard engine-list lines (engines.txt) and how
# to add the engine to the common front ends (INSTALL.txt). The archives
# are reproducible: every file gets the time of SOURCE_DATE_EPOCH (default:
# the last commit's), owner 0 and a fixed mode, entries are sorted by name,
# and gzip stores no name or time; the same binaries give the same bytes.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: release.sh OUT}
version=$(sed -n '1s/^orvast (\([^)]*\)).*/\1/p' "$root/debian/changelog")
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 315532800)
fi
export SOURCE_DATE_EPOCH
mkdir -p "$out"
out=$(cd "$out" && pwd)
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT

# The man pages as plain text (no bold, underline or colour), 78 columns.
for page in orvast orvast-uci; do
  groff -man -Tascii -rLL=78n -P-c -P-b -P-u -P-o "$root/man/$page.6" >"$stage/$page.6.txt"
done

# platform  tree  xboard-name  uci-name  suffix  kind
platforms=(
  "linux-x86-64 x64 orvast orvast-uci linux"
  "linux-x86 x86 orvast32 orvast32-uci linux"
  "linux-arm64 arm64 orvast orvast-uci linux"
  "windows-x86-64 win64 orvast orvast-uci windows"
  "windows-x86 win32 orvast32 orvast32-uci windows"
)

engine_lines() { # xboard uci exe-suffix
  cat <<LINES
# The engines as lines of xboard's (and WinBoard's) engine list: add them
# with Engine -> Edit Engine List, or give them to -firstChessProgramNames.
# Put the folder you unpacked (where book.bin may go) in place of DIR.
"Orvast $version" -fcp "$1$3" -fd "DIR"
"Orvast $version UCI" -fcp "$2$3" -fd "DIR" -fUCI
LINES
}

install_text() { # xboard uci exe-suffix kind
  cat <<TEXT
Orvast $version: adding the engine to a chess GUI
==================================================

Two engines come in this folder, the same engine speaking two protocols:

  $1$3      the xboard (WinBoard, CECP) engine
  $2$3  the UCI engine

Neither needs arguments. Both look for the opening book book.bin (Polyglot
format, optional) in their working directory; the xboard engine also writes
its search statistics to orvast.dbg there. Give the engine a folder of its
own, such as this one, as its working directory.

TEXT
  if [ "$4" = windows ]; then
    cat <<TEXT
Arena: Engines -> Install New Engine, choose $2$3 (UCI) or $1$3
(choose WinBoard/xboard when Arena asks for the protocol). Arena starts an
engine in the engine's own folder.

Cute Chess: Tools -> Settings -> Engines -> "+": Command $2$3 (or
$1$3 with protocol xboard), Working Directory this folder,
Protocol uci (or xboard).

WinBoard: Engine -> Load First Engine, give the full path of $1$3 as
the engine and this folder as its directory; for the UCI engine tick "UCI"
(WinBoard then talks to it through its own UCI adapter). engines.txt holds
the two lines for WinBoard's engine list.

Banksia, ChessBase, Fritz, Shredder: add $2$3 as a UCI engine.

The 32-bit engines (orvast32) are for 32-bit Windows; a 64-bit Windows runs
the 64-bit ones, which choose their faster code themselves on processors with
POPCNT and BMI2.
TEXT
  else
    cat <<TEXT
xboard: xboard -fcp "\$PWD/$1" -fd "\$PWD", or Engine -> Load First Engine
with the full path of $1 and this folder; the UCI engine with -fUCI
(through polyglot). engines.txt holds the lines for xboard's engine list.

Cute Chess, Banksia: add $2 with protocol uci and this folder as its
working directory.

DroidFish and other Android GUIs (64-bit ARM, the linux-arm64 archive): copy
$2 to the device (for DroidFish into the folder DroidFish/uci on the shared
storage) and choose it as the engine (Manage chess engines -> Select engine;
DroidFish copies it where it may run). The binary is static: it needs
nothing else on the device.

Single-board computers (64-bit ARM): run it as it is, with any GUI above.
TEXT
  fi
}

sums=()
for entry in "${platforms[@]}"; do
  read -r platform tree xboard uci kind <<<"$entry"
  suffix=""
  [ "$kind" = windows ] && suffix=.exe
  name="orvast-$version-$platform"
  dir="$stage/$name"
  mkdir -p "$dir"
  for engine in "$xboard" "$uci"; do
    binary="$root/build/$tree/$engine$suffix"
    [ -f "$binary" ] || { echo "release: $binary is missing (make release builds it)" >&2; exit 1; }
    install -m 0755 "$binary" "$dir/$engine$suffix"
  done
  install -m 0644 "$root/README.md" "$dir/README.md"
  install -m 0644 "$stage/orvast.6.txt" "$dir/orvast.6.txt"
  install -m 0644 "$stage/orvast-uci.6.txt" "$dir/orvast-uci.6.txt"
  engine_lines "$xboard" "$uci" "$suffix" >"$dir/engines.txt"
  install_text "$xboard" "$uci" "$suffix" "$kind" >"$dir/INSTALL.txt"
  chmod 0644 "$dir/engines.txt" "$dir/INSTALL.txt"
  chmod 0755 "$dir"
  touch -h -d "@$SOURCE_DATE_EPOCH" "$dir" "$dir"/*
  if [ "$kind" = windows ]; then
    archive="$name.zip"
    python3 "$root/tools/release_zip.py" "$out/$archive" "$stage" "$name"
  else
    archive="$name.tar.gz"
    tar --sort=name --mtime="@$SOURCE_DATE_EPOCH" --owner=0 --group=0 --numeric-owner \
      --format=gnu -C "$stage" -cf - "$name" | gzip -9n >"$out/$archive"
  fi
  sums+=("$archive")
done
(cd "$out" && sha256sum "${sums[@]}" >SHA256SUMS)
echo "release: $out"
(cd "$out" && ls -l "${sums[@]}" SHA256SUMS)
