#!/usr/bin/env bash
# release.sh OUT
#
# Packs the engines of the five build trees (build/x64-static,
# build/x86-static, build/arm64, build/win64, build/win32; `make release`
# builds them first) into OUT, with a SHA256SUMS of the five archives:
#
#   orvast-VERSION-linux-x86-64.tar.gz   orvast, orvast-uci (static)
#   orvast-VERSION-linux-x86.tar.gz      orvast32, orvast32-uci (static)
#   orvast-VERSION-linux-arm64.tar.gz    orvast, orvast-uci (64-bit ARM, static)
#   orvast-VERSION-windows-x86-64.zip    orvast.exe, orvast-uci.exe
#   orvast-VERSION-windows-x86.zip       orvast32.exe, orvast32-uci.exe
#
# Each holds one folder orvast-VERSION-PLATFORM/ with the engines, README.md
# and the docs/ folder beside it (so that the README's links hold), the man
# pages as text, the xboard engine-list lines (engines.txt) and how
# to add the engine to the common front ends (INSTALL.txt). The archives
# are reproducible: every file gets the time of SOURCE_DATE_EPOCH (default:
# the last commit's), owner 0 and a fixed mode, entries are sorted by name,
# and gzip stores no name or time; the same binaries give the same bytes.
# Every engine is linked statically: a Linux one needs no library of the
# host, only a kernel at least as new as the one its ELF note names (read
# here with readelf), which INSTALL.txt states.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:?usage: release.sh OUT}
version=$(sed -n 's/^constexpr char ENGINE_VERSION\[\] = "\(.*\)";$/\1/p' "$root/engine/identity.h")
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
  "linux-x86-64 x64-static orvast orvast-uci linux"
  "linux-x86 x86-static orvast32 orvast32-uci linux"
  "linux-arm64 arm64 orvast orvast-uci linux"
  "windows-x86-64 win64 orvast orvast-uci windows"
  "windows-x86 win32 orvast32 orvast32-uci windows"
)

# xboard starts an engine in its -fd folder but looks a command without a
# slash up on the PATH, and so does polyglot, which runs the UCI engine for it
# (-fUCI): the Linux lines name the folder's own engines as ./NAME. WinBoard
# changes into the -fd folder before it starts the engine, and Windows looks
# for a program named without a path in the current folder first, so there
# the name alone starts the folder's engine (WinBoard's own rule for -fd; no
# WinBoard runs here).
engine_lines() { # xboard uci exe-suffix kind
  local dot="./" gui=xboard
  [ "$4" = windows ] && dot="" gui=WinBoard
  cat <<LINES
# The engines as lines of $gui's engine list: add them
# with Engine -> Edit Engine List, or give them to -firstChessProgramNames.
# Put the folder you unpacked (where book.bin may go) in place of DIR.
"Orvast $version" -fcp "$dot$1$3" -fd "DIR"
"Orvast $version UCI" -fcp "$dot$2$3" -fd "DIR" -fUCI
LINES
}

# What the engines need of the system and the processor.
floor_text() { # platform xboard-binary
  local kernel=""
  case "$1" in
  linux-*)
    kernel=$(readelf -nW "$2" | sed -n 's/.*OS: Linux, ABI: \([0-9.]*\).*/\1/p')
    [ -n "$kernel" ] || { echo "release: $2 names no kernel in its ABI note" >&2; exit 1; }
    ;;
  esac
  cat <<TEXT
What it runs on
---------------
TEXT
  case "$1" in
  linux-x86-64) cat <<TEXT
Linux on x86-64, any distribution, with kernel $kernel or later. The engines
are linked statically: they need no library of the system (no C or C++
library of any version) and start from this folder as they are.
TEXT
    ;;
  linux-x86) cat <<TEXT
Linux on 32-bit x86 (i686 or later), or a 64-bit x86-64 Linux that runs
32-bit programs, any distribution, with kernel $kernel or later. The engines
are linked statically: they need no library of the system (none of the 32-bit
libraries a 64-bit system may lack) and start from this folder as they are.
TEXT
    ;;
  linux-arm64) cat <<TEXT
Linux on 64-bit ARM (AArch64), Android included, with kernel $kernel or later.
The engines are linked statically: they need no library of the system. One
build runs on every 64-bit ARM processor.
TEXT
    ;;
  windows-x86-64) cat <<TEXT
Windows 8 or later, 64-bit (Windows 7 lacks a clock function the engines
use). They are linked statically: no DLL besides Windows' own.
TEXT
    ;;
  windows-x86) cat <<TEXT
Windows 8 or later, 32-bit or 64-bit (Windows 7 lacks a clock function the
engines use). They are linked statically: no DLL besides Windows' own. On a
64-bit Windows they have 4 GB of address space (they are large-address-aware),
room for the largest table (Hash 2047); the UCI engine says in an info string
when the system gives the table less than it asked for.
TEXT
    ;;
  esac
  local base_cpu="x86-64"
  [ "${1%-x86}" != "$1" ] && base_cpu="x86 (i686)"
  case "$1" in
  *-x86-64 | *-x86) cat <<TEXT

Each engine carries two builds of itself and picks one when it starts, with
nothing to set: the fast one on processors with POPCNT, BMI1 and BMI2 whose
PEXT and PDEP instructions are fast (such as Intel Core from Haswell on and
AMD from Zen 3 on), else the base one, which runs on any $base_cpu processor.
Both play exactly alike, only the fast one faster.
TEXT
    ;;
  esac
  echo
}

install_text() { # xboard uci exe-suffix kind platform xboard-binary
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
  floor_text "$5" "$6"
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
  install -d -m 0755 "$dir/docs"
  install -m 0644 "$root"/docs/* "$dir/docs/"
  install -m 0644 "$stage/orvast.6.txt" "$dir/orvast.6.txt"
  install -m 0644 "$stage/orvast-uci.6.txt" "$dir/orvast-uci.6.txt"
  engine_lines "$xboard" "$uci" "$suffix" "$kind" >"$dir/engines.txt"
  install_text "$xboard" "$uci" "$suffix" "$kind" "$platform" "$dir/$xboard$suffix" >"$dir/INSTALL.txt"
  chmod 0644 "$dir/engines.txt" "$dir/INSTALL.txt"
  chmod 0755 "$dir"
  touch -h -d "@$SOURCE_DATE_EPOCH" "$dir" "$dir"/* "$dir"/docs/*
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
