#!/bin/sh
# check_exe_build.sh: "make EXE=NAME", as test frameworks build engines, in a
# scratch clone of the tree's committed files with the working tree's
# changes, with make and the compiler alone: a cmake on the PATH that fails
# if it is run. The program must report the engine's bench signature and the
# clone's git status must not show it. The scratch folder is removed unless
# a check fails.
set -u
cd "$(dirname "$0")/../.."
# The node total of the six bench positions at depth 9 (the xboard engine's
# "test" report).
SIGNATURE=22188791
work=$(mktemp -d "${TMPDIR:-/tmp}/orvast-exe.XXXXXX")
fail() {
  echo "exe build: FAIL: $1 (files kept in $work)" >&2
  exit 1
}
git ls-files -z | tar --null -T - -cf - | tar -xf - -C "$work" || fail "cannot copy the tree"
mkdir -p "$work/no-cmake"
printf '#!/bin/sh\necho "cmake was run by make EXE=NAME" >&2\nexit 127\n' > "$work/no-cmake/cmake"
chmod +x "$work/no-cmake/cmake"
cd "$work" || exit 1
git init -q . && git add -A && git -c user.name=check -c user.email=check@localhost commit -qm tree ||
  fail "cannot make the scratch clone"
PATH="$work/no-cmake:$PATH" make -j "${JOBS:-2}" EXE=Orvast-exe-check > make.log 2>&1 ||
  { tail -n 20 make.log >&2; fail "make EXE=Orvast-exe-check failed (make.log)"; }
[ -x Orvast-exe-check ] || fail "no program Orvast-exe-check"
./Orvast-exe-check bench > bench.txt 2>&1 || fail "Orvast-exe-check bench failed (bench.txt)"
grep -qx "Nodes searched: $SIGNATURE" bench.txt ||
  fail "Orvast-exe-check bench: $(grep 'Nodes searched' bench.txt), not $SIGNATURE"
status=$(git status --porcelain --untracked-files=all -- . ':!make.log' ':!bench.txt' ':!no-cmake')
[ -z "$status" ] || fail "git status shows what the build left: $status"
echo "exe build: ok: make EXE=NAME without cmake, bench $SIGNATURE nodes, nothing for git status"
cd /
rm -rf "$work"
