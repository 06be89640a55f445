#!/usr/bin/env bash
# Dependency check: every external program (and compiler runtime or data
# file) that the build and the tests use must come from a Debian package that
# tools/install-deps.sh installs, either by name or pulled in by one it names
# (Depends and Pre-Depends: the script installs no recommends), or from
# Debian's essential set, which every Debian system has (with apt, which runs
# the script). So the script stays the one place that sets a fresh machine
# up: a tool that is only here because someone installed it by hand fails
# this check, named with its package, on the machine where it passes today.
#
#   tools/check_deps.sh [-v] [INSTALL_SCRIPT]
#
# INSTALL_SCRIPT (default tools/install-deps.sh) is asked for its packages
# with --list. -v prints every need with its file, its package and the
# listed package that brings it. The package's Build-Depends (debian/control)
# are checked the same way: dpkg-buildpackage refuses to build without them.
#
# To add a tool: put it in NEEDS below, in the group of what uses it.
set -u
cd "$(dirname "$0")/.."

# What the build and the tests run. An entry is one of
#   NAME            a program, looked up where Debian's packages put programs
#                   (not on the caller's PATH: a program in /usr/local or a
#                   home folder is not one that a fresh machine gets)
#   /PATH           a file; a symlink is followed to the file it names
#   "PROG ARGS..."  a command (with a space) that prints a file's path, for
#                   files the compilers find for themselves
NEEDS=(
  # make and its targets (Makefile): the CMake trees, format-check's file
  # list, the shell scripts of the test targets.
  make cmake ctest git clang-format sh bash env nproc
  # Compilers: c++ (CMake's default, g++) with link-time optimisation,
  # -m32 for orvast32, and clang++ for the fuzz tree; nm and objcopy rename
  # the symbols of a program's second build (cmake/prefix_symbols.sh); gmake
  # is the make that CMake's trees name; objdump finds static initialisers
  # in a copy (the same script, also run by "make EXE=NAME" without CMake).
  c++ g++ gcc-ar gcc-ranlib ar ranlib ld as nm objcopy objdump gmake clang++
  # GoogleTest, built from its sources inside each tree.
  /usr/src/googletest/CMakeLists.txt
  # g++'s sanitizer runtimes: AddressSanitizer and UndefinedBehaviorSanitizer
  # (build/asan), ThreadSanitizer (a tree built with -fsanitize=thread).
  "g++ -print-file-name=libasan.so" "g++ -print-file-name=libubsan.so"
  "g++ -print-file-name=libtsan.so"
  # The 32-bit multilib: C++ library, start files and libgcc of -m32.
  "g++ -m32 -print-file-name=libstdc++.so" "g++ -m32 -print-file-name=crt1.o"
  "g++ -m32 -print-file-name=libgcc.a"
  # The static Linux engines of the release archives (make static): the C
  # and C++ libraries as archives, 64- and 32-bit.
  "g++ -print-file-name=libstdc++.a" "g++ -print-file-name=libc.a"
  "g++ -m32 -print-file-name=libstdc++.a" "g++ -m32 -print-file-name=libc.a"
  # clang's libFuzzer and sanitizer runtimes (make fuzz-smoke).
  "clang++ -print-file-name=libclang_rt.fuzzer-x86_64.a"
  "clang++ -print-file-name=libclang_rt.asan-x86_64.a"
  "clang++ -print-file-name=libclang_rt.ubsan_standalone-x86_64.a"
  # The unit, end-to-end and signature tests and the fuzz runner: emulated
  # CPUs for the bench signature, the shell tools of the scripts, Debian's
  # Polyglot book (the system-book tests and the smoke match's book game).
  qemu-x86_64 qemu-i386 awk grep sed tr paste diff cmp head tail sort mktemp rm chmod ls timeout
  /usr/share/games/gnuchess/book.bin
  # The smoke match and the match tool's tests (tools/match): Python, xboard
  # on a private X server, the peer engines, polyglot for the UCI engine.
  python3 xboard Xvfb fairymax phalanx polyglot
  # The black-box fuzz of whole UCI sessions (tools/uci-session-fuzz): its
  # oracle of the legal moves.
  stockfish
  # The package test (tools/package_test.sh): building, inspecting and
  # installing the .deb, the man pages, xboard's plugin files.
  # (debhelper's dh_strip and dh_dwz split off the debugging symbols.)
  dpkg dpkg-query dpkg-deb dpkg-source dpkg-buildpackage dpkg-parsechangelog dh lintian
  strip dwz apt-get groff man zcat tar find seq id
  /usr/share/games/plugins/xboard/fairymax.eng
  # The Windows trees (cmake/toolchain-windows-*.cmake): mingw-w64's
  # compilers, its binutils for the two CPU builds, its static C++ and
  # threads libraries; wine (64- and 32-bit) runs their tests, with the
  # kernel's address randomization off (setarch, tests/cross/wine_session.sh).
  x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-gcc-posix
  i686-w64-mingw32-g++-posix i686-w64-mingw32-gcc-posix
  x86_64-w64-mingw32-nm x86_64-w64-mingw32-objcopy x86_64-w64-mingw32-objdump
  x86_64-w64-mingw32-windres i686-w64-mingw32-nm i686-w64-mingw32-objcopy
  i686-w64-mingw32-objdump i686-w64-mingw32-windres
  "x86_64-w64-mingw32-g++-posix -print-file-name=libstdc++.a"
  "x86_64-w64-mingw32-g++-posix -print-file-name=libwinpthread.a"
  "i686-w64-mingw32-g++-posix -print-file-name=libstdc++.a"
  "i686-w64-mingw32-g++-posix -print-file-name=libwinpthread.a"
  wine wineserver wineboot /usr/lib/wine/wine64 /usr/lib/wine/wine setarch
  # The ARM64 tree (cmake/toolchain-linux-arm64.cmake): clang with lld and
  # the aarch64 C and C++ libraries; qemu-aarch64 runs its tests.
  ld.lld qemu-aarch64
  "clang++ --target=aarch64-linux-gnu -print-file-name=libstdc++.a"
  "clang++ --target=aarch64-linux-gnu -print-file-name=libc.a"
  "clang++ --target=aarch64-linux-gnu -print-file-name=crtbeginT.o"
  # The release archives and their test (tools/release.sh,
  # tests/cross/release_test.sh): readelf reads the kernel the static engines
  # need and shows that they name no interpreter or library; unshare and
  # chroot run them in an empty root (tests/cross/empty_root.sh); xvfb-run and
  # setsid start xboard on the engine-list lines
  # (tests/cross/engine_list_games.sh); mingw's objdump shows that the 32-bit
  # Windows engines are large-address-aware.
  gzip sha256sum stat realpath install touch readelf unshare chroot cp xvfb-run setsid
  # The web page (web/page.mk): Node and npm for its build and tests,
  # Chromium for its tests, Python for its server (web/serve.py).
  node npm chromium python3
  # The WebAssembly engines and the npm package (web/engine.mk): emscripten's
  # compiler and Debian's acorn for its optimiser of the JavaScript.
  emcc em++ /usr/share/nodejs/acorn/package.json
)

verbose=0
if [ "${1:-}" = -v ]; then
  verbose=1
  shift
fi
SCRIPT=${1:-tools/install-deps.sh}
SEARCH_PATH=/usr/bin:/bin:/usr/sbin:/sbin:/usr/games

passed=0
failed=0
ok() { # NEED TEXT
  passed=$((passed + 1))
  [ "$verbose" -eq 0 ] || printf 'deps-check: ok   %s: %s\n' "$1" "$2"
}
fail() { # NEED TEXT
  failed=$((failed + 1))
  printf 'deps-check: FAIL %s: %s\n' "$1" "$2"
}

listed=$(bash "$SCRIPT" --list) || {
  echo "deps-check: $SCRIPT --list failed" >&2
  exit 2
}

# --- The installed packages and what pulls in what ----------------------------
# Names without their architecture (libc6:amd64 and libc6:i386 are one name
# here; a dependency names no architecture either).
declare -A installed depends provides essential
# Fields are split at a unit separator: a tab would merge empty fields.
while IFS=$'\x1f' read -r pkg status ess prov predeps deps; do
  # A package whose triggers are still to run (man-db's, while another
  # package installs a man page) is installed all the same.
  case $status in installed | triggers-pending | triggers-awaited) ;; *) continue ;; esac
  pkg=${pkg%%:*}
  installed[$pkg]=1
  [ "$ess" = yes ] && essential[$pkg]=1
  depends[$pkg]="${depends[$pkg]:+${depends[$pkg]}, }$predeps${predeps:+, }$deps"
  IFS=, read -ra names <<< "$prov"
  for v in "${names[@]}"; do
    read -r v _ <<< "$v"
    [ -n "$v" ] && provides[$v]="${provides[$v]:-} $pkg"
  done
done < <(dpkg-query -W \
  -f=$'${binary:Package}\x1f${db:Status-Status}\x1f${Essential}\x1f${Provides}\x1f${Pre-Depends}\x1f${Depends}\n')

# The installed packages one dependency "a (>= 1) | b:any" stands for: its
# first alternative that is installed, as a package or through the packages
# that provide it (apt takes the first alternative it can on a fresh machine).
resolve() { # DEPENDENCY
  local alts alt name
  IFS='|' read -ra alts <<< "$1"
  for alt in "${alts[@]}"; do
    read -r name _ <<< "${alt//(/ (}"
    name=${name%%:*}
    [ -n "$name" ] || continue
    if [ -n "${installed[$name]:-}" ]; then
      echo "$name"
      return
    fi
    if [ -n "${provides[$name]:-}" ]; then
      echo ${provides[$name]}
      return
    fi
  done
}

# Everything the given packages pull in; from[pkg] is the package that first
# pulled pkg in, or ORIGIN for the packages given.
declare -A from
closure() { # ORIGIN PACKAGE...
  local origin=$1 queue=() pkg deps dep next
  shift
  for pkg in "$@"; do
    [ -n "${from[$pkg]+x}" ] && continue
    from[$pkg]="$origin"
    queue+=("$pkg")
  done
  while [ ${#queue[@]} -gt 0 ]; do
    pkg=${queue[0]}
    queue=("${queue[@]:1}")
    IFS=, read -ra deps <<< "${depends[$pkg]:-}"
    for dep in "${deps[@]}"; do
      for next in $(resolve "$dep"); do
        [ -n "${from[$next]+x}" ] && continue
        from[$next]=$pkg
        queue+=("$next")
      done
    done
  done
}

# The base first, so that a package the essential set has anyway is reported
# as essential, not as brought by the script.
closure "essential" "${!essential[@]}" apt
declare -A base
for p in "${!from[@]}"; do base[$p]=1; done
for p in $listed; do
  p=${p%%:*} # wine32:i386 is wine32 here
  if [ -z "${installed[$p]:-}" ] && [ -z "${provides[$p]:-}" ]; then
    fail "$p" "listed by $SCRIPT but not installed (run it)"
  fi
done
# shellcheck disable=SC2086
closure "listed" $(for p in $listed; do resolve "$p"; done)

# Why a package is there: "essential", or the chain back to a listed package.
why() { # PACKAGE
  local p=$1 chain=$1
  if [ -n "${base[$p]:-}" ]; then
    echo "essential set"
    return
  fi
  while [ -n "${from[$p]:-}" ] && [ "${from[$p]}" != listed ]; do
    p=${from[$p]}
    chain="$chain <- $p"
  done
  echo "$chain"
}

# --- The files each need stands for -------------------------------------------
# The links from the first file to the last; the last is a real file, or the
# name a dangling link points to (then it does not exist).
chain_of() { # FILE
  local f target n
  f=$(realpath -s -- "$1")
  for n in $(seq 40); do
    echo "$f"
    [ -L "$f" ] || return
    target=$(readlink -- "$f")
    case $target in /*) ;; *) target=$(dirname -- "$f")/$target ;; esac
    f=$(realpath -s -- "$target")
  done
}

# With merged /usr, /usr/bin/sh is /bin/sh, which is the name dpkg knows.
aliases() { # FILE
  case $1 in
    /usr/bin/* | /usr/sbin/* | /usr/lib/* | /usr/lib32/* | /usr/lib64/* | /usr/libx32/*)
      printf '%s\n' "$1" "${1#/usr}" ;;
    /bin/* | /sbin/* | /lib/* | /lib32/* | /lib64/* | /libx32/*) printf '%s\n' "$1" "/usr$1" ;;
    *) echo "$1" ;;
  esac
}

declare -A chain_text file_of
files=()
for need in "${NEEDS[@]}"; do
  case $need in
    *" "*) file=$(PATH=$SEARCH_PATH $need 2> /dev/null) ;;
    /*) file=$need ;;
    *) file=$(PATH=$SEARCH_PATH type -P -- "$need") ;;
  esac
  # A compiler that does not know the file prints its bare name.
  case $file in /*) ;; *) file= ;; esac
  file_of[$need]=$file
  [ -n "$file" ] || continue
  chain_text[$need]=$(chain_of "$file")
  while read -r f; do
    while read -r a; do files+=("$a"); done < <(aliases "$f")
  done <<< "${chain_text[$need]}"
done

# One dpkg -S for all of them: "pkg1, pkg2: /path" for each owned path.
declare -A owner
while IFS= read -r line; do
  case $line in diversion*) continue ;; esac
  path=${line#*: }
  pkgs=${line%%: *}
  [ "${path#/}" != "$path" ] || continue
  owner[$path]="${owner[$path]:-}${owner[$path]:+ }${pkgs//,/}"
done < <(dpkg -S "${files[@]}" 2> /dev/null)

# The package that owns a file (under any of its names), without architecture.
owner_of() { # FILE
  local a p
  while read -r a; do
    for p in ${owner[$a]:-}; do
      echo "${p%%:*}"
      return
    done
  done < <(aliases "$1")
}

for need in "${NEEDS[@]}"; do
  file=${file_of[$need]}
  if [ -z "$file" ]; then
    case $need in
      *" "*) fail "$need" "not found by ${need%% *}" ;;
      *) fail "$need" "not found in ${SEARCH_PATH//:/, }" ;;
    esac
    continue
  fi
  status=0 text="" last=
  while read -r f; do
    last=$f
    # Links of the alternatives system belong to no package: the file at
    # the end of the link is what counts.
    case $f in /etc/alternatives/*) continue ;; esac
    if [ -L "$f" ] && [[ "$(readlink -- "$f")" == /etc/alternatives/* ]]; then continue; fi
    [ -e "$f" ] || [ -L "$f" ] || { text="$f does not exist"; status=1; break; }
    pkg=$(owner_of "$f")
    if [ -z "$pkg" ]; then
      text="$f belongs to no Debian package"
      status=1
      break
    fi
    if [ -z "${from[$pkg]+x}" ]; then
      text="$f is in package $pkg, which $SCRIPT does not install"
      status=1
      break
    fi
    text="$f: $pkg ($(why "$pkg"))"
  done <<< "${chain_text[$need]}"
  [ "$status" -eq 0 ] && [ "$last" != "$file" ] && text="$file -> $text"
  if [ "$status" -eq 0 ]; then ok "$need" "$text"; else fail "$need" "$text"; fi
done

# The package's build dependencies, which dpkg-buildpackage checks itself.
builddeps=$(sed -n '/^Build-Depends:/,/^[^ ]/{s/^Build-Depends://;/^[^ ]/!p;/^Build-Depends/p}' \
  debian/control | sed 's/^Build-Depends://' | tr '\n' ' ')
IFS=, read -ra groups <<< "$builddeps"
for dep in build-essential "${groups[@]}"; do
  dep=$(echo "$dep" | sed 's/^ *//; s/ *$//')
  [ -n "$dep" ] || continue
  found=
  for p in $(resolve "$dep"); do [ -n "${from[$p]+x}" ] && found=$p; done
  if [ -n "$found" ]; then
    ok "build-dep $dep" "$found ($(why "$found"))"
  else
    fail "build-dep $dep" "not installed by $SCRIPT (debian/control's Build-Depends)"
  fi
done

echo "deps-check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
