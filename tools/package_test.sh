#!/usr/bin/env bash
# Package test: builds the Debian package from a scratch copy of the tree
# (dpkg-buildpackage -us -uc -b, as from a clean checkout), checks it with
# lintian, compares both install rules in a scratch DESTDIR with the exact list
# of files they must lay out, then installs the package with apt-get, plays a
# short session and the built-in test with /usr/games/orvast, renders the man
# page, lets xboard add the engine to its engine list from the plugin file and
# play a game from that entry (headless, on a private Xvfb), and finally
# removes the package and checks that nothing of it is left.
#
#   tools/package_test.sh       needs root or sudo (apt-get install/purge)
#   JOBS=N (build jobs, default nproc), PACKAGE_TEST_OUT=DIR (keep everything
#   there; otherwise a scratch folder is used and removed unless a check fails),
#   PACKAGE_TEST_REPLACE=1 (run even where an orvast package that this test
#   did not install is installed: it is replaced, then removed)
set -u
cd "$(dirname "$0")/.."
SRC=$PWD

# The package as installed, its version and the checksums of its files;
# nothing when it is not installed.
installed_package() {
  dpkg-query -W -f='${db:Status-Status}' orvast 2> /dev/null | grep -qx installed || return 0
  dpkg-query -W -f='${Version}\n' orvast
  dpkg-query --control-show orvast md5sums 2> /dev/null
}
# The installed package's version and checksums, kept while this test's own
# package is installed: a run that was killed before it removed the package
# leaves them, and the next run knows the package for its own.
MARK=$SRC/build/package-test.installed
installed=$(installed_package)
if [ -n "$installed" ] && [ "${PACKAGE_TEST_REPLACE:-}" != 1 ] &&
  ! { [ -f "$MARK" ] && [ "$installed" = "$(cat "$MARK")" ]; }; then
  echo "package-test: skipped: an orvast package ($(dpkg-query -W -f='${Version}' orvast)) is" \
    "installed, not by this test, which would replace it and remove it at the end;" \
    "PACKAGE_TEST_REPLACE=1 make package-test runs it anyway"
  exit 0
fi

JOBS=${JOBS:-$(nproc)}
# A scratch folder of our own is removed when every check passed; a folder
# given in PACKAGE_TEST_OUT is kept.
WORK=${PACKAGE_TEST_OUT:-}
own_work=0
if [ -z "$WORK" ]; then
  WORK=$(mktemp -d /tmp/orvast-package.XXXXXX)
  own_work=1
fi
mkdir -p "$WORK"
WORK=$(cd "$WORK" && pwd)
# What the tools we run put in a temporary folder (lintian's caches, among
# others) goes there too, so that nothing of the test is left in /tmp.
mkdir -p "$WORK/tmp"
export TMPDIR="$WORK/tmp"
# A normal user's PATH on Debian (root's lacks the games directory).
USER_PATH=/usr/local/bin:/usr/bin:/bin:/usr/local/games:/usr/games
passed=0
failed=0
check() { # NAME STATUS
  if [ "$2" -eq 0 ]; then
    echo "package-test: ok   $1"
    passed=$((passed + 1))
  else
    echo "package-test: FAIL $1"
    failed=$((failed + 1))
  fi
}
setup_failed() {
  echo "package-test: $1" >&2
  echo "package-test: logs kept in $WORK" >&2
  exit 2
}

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo > /dev/null; then
  SUDO=(sudo)
else
  setup_failed "apt-get install needs root or sudo"
fi
APT=("${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get -q -y -o DPkg::Lock::Timeout=300)
for tool in dpkg-buildpackage dh lintian groff man xboard Xvfb fairymax; do
  PATH=$PATH:/usr/games command -v $tool > /dev/null ||
    setup_failed "$tool is missing (run tools/install-deps.sh)"
done
echo "package-test: logs in $WORK"

installed_by_us=0
xvfb_pid=
cleanup() {
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2> /dev/null
  if [ "$installed_by_us" -eq 1 ]; then
    "${APT[@]}" purge orvast > /dev/null 2>&1 && rm -f "$MARK"
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# Programs a build tree makes, among the given names.
programs_of() { # TREE NAME...
  local tree=$1 help
  shift
  help=$(cmake --build "$tree" --target help 2> /dev/null)
  for p in "$@"; do
    grep -qx "\.\.\. $p" <<< "$help" && echo "$p"
  done
}
protocol_of() { case $1 in *-uci) echo uci ;; *) echo xboard ;; esac; }

# --- Install rules into a scratch DESTDIR -------------------------------------
# Each case: make target, build tree, prefix, the programs that tree may build.
destdir_case() { # TARGET TREE PREFIX CANDIDATE...
  local target=$1 tree=$2 prefix=$3 stage="$WORK/stage-$1"
  shift 3
  rm -rf "$stage"
  make -s "$target" DESTDIR="$stage" PREFIX="$prefix" JOBS="$JOBS" > "$WORK/$target.log" 2>&1
  local status=$? programs
  [ $status -eq 0 ] || tail -n 20 "$WORK/$target.log"
  programs=$(programs_of "$tree" "$@")
  : > "$WORK/$target.expected"
  for p in $programs; do
    local proto
    proto=$(protocol_of "$p")
    printf '%s\n' "$prefix/games/$p" "$prefix/share/man/man6/$p.6" \
      "$prefix/share/games/plugins/$proto/$p.eng" >> "$WORK/$target.expected"
    # The plugin opens with the header line of Debian's own engine plugins
    # (fairymax's), names the program where it is installed, and plays chess.
    { head -n 1 /usr/share/games/plugins/xboard/fairymax.eng
      printf '%s\nchess\n' "$prefix/games/$p"; } |
      cmp -s - "$stage$prefix/share/games/plugins/$proto/$p.eng" || status=1
    [ -x "$stage$prefix/games/$p" ] || status=1
  done
  sort -o "$WORK/$target.expected" "$WORK/$target.expected"
  (cd "$stage" 2> /dev/null && find . ! -type d | sed 's|^\.||' | sort) > "$WORK/$target.files"
  diff "$WORK/$target.expected" "$WORK/$target.files" || status=1
  [ -n "$programs" ] || status=1
  check "make $target PREFIX=$prefix DESTDIR=...: exactly $(echo $programs)" $status
}
destdir_case install build/x64 /usr/local orvast orvast-uci
destdir_case install-x86 build/x86 /opt/chess orvast32 orvast32-uci
PROGRAMS=$(programs_of build/x64 orvast orvast-uci)

# --- Build the package from a scratch copy of the tree ------------------------
rm -rf "$WORK/src" "$WORK"/orvast[_-]*
mkdir -p "$WORK/src"
if git rev-parse --is-inside-work-tree > /dev/null 2>&1; then
  # What is committed, changed or new, but nothing git ignores (build/).
  git ls-files -z --cached --others --exclude-standard |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -C "$WORK/src" -xf -
else
  tar --exclude=./build -cf - . | tar -C "$WORK/src" -xf -
fi
(cd "$WORK" && dpkg-source -b src > source.log 2>&1)
status=$?
[ $status -eq 0 ] || tail -n 20 "$WORK/source.log"
check "source package (dpkg-source -b)" $status
(cd "$WORK/src" && DEB_BUILD_OPTIONS="parallel=$JOBS" dpkg-buildpackage -us -uc -b) \
  > "$WORK/build.log" 2>&1
status=$?
[ $status -eq 0 ] || tail -n 30 "$WORK/build.log"
check "dpkg-buildpackage -us -uc -b" $status
VERSION=$(dpkg-parsechangelog -l "$WORK/src/debian/changelog" -S Version)
DEB="$WORK/orvast_${VERSION}_$(dpkg --print-architecture).deb"
[ -f "$DEB" ] || setup_failed "no package $DEB (see $WORK/build.log)"

lintian --fail-on error,warning "$WORK/orvast_${VERSION}"_*.changes "$WORK/orvast_${VERSION}.dsc" \
  > "$WORK/lintian.txt" 2>&1
status=$?
grep -v 'running with root privileges' "$WORK/lintian.txt" | grep -v '^X: ' | sed 's/^/  /'
check "lintian: no error, no warning" $status

# The package holds exactly the installed programs with their pages and
# plugins, and its documentation: the README, the changelog, the copyright
# and every file of docs/ (which dh_compress gzips when it is larger than
# 4 kB, so those are compared without the .gz).
{
  for doc in "$WORK"/src/docs/*; do
    printf '%s\n' "/usr/share/doc/orvast/docs/$(basename "$doc")"
  done
  for p in $PROGRAMS; do
    printf '%s\n' "/usr/games/$p" "/usr/share/man/man6/$p.6.gz" \
      "/usr/share/games/plugins/$(protocol_of "$p")/$p.eng"
  done
  printf '%s\n' /usr/share/doc/orvast/README.md.gz /usr/share/doc/orvast/changelog.gz \
    /usr/share/doc/orvast/copyright
} | sort > "$WORK/package.expected"
dpkg-deb -c "$DEB" | awk '$1 !~ /^d/ { sub(/^\./, "", $6); print $6 }' | sort > "$WORK/package.files"
sed 's|^\(/usr/share/doc/orvast/docs/.*\)\.gz$|\1|' "$WORK/package.files" | sort |
  diff "$WORK/package.expected" -
status=$?
check "package contents: exactly $(echo $PROGRAMS), man pages, plugins, docs" $status

# --- Install it ---------------------------------------------------------------
if [ -n "$(installed_package)" ]; then
  echo "package-test: orvast was installed already; it is replaced and removed at the end"
fi
"${APT[@]}" install "$DEB" > "$WORK/apt-install.log" 2>&1
status=$?
installed_by_us=1
mkdir -p "$(dirname "$MARK")"
installed_package > "$MARK"
[ $status -eq 0 ] || tail -n 20 "$WORK/apt-install.log"
check "apt-get install $(basename "$DEB")" $status
[ "$(PATH=$USER_PATH command -v orvast)" = /usr/games/orvast ]
check "orvast on a user's PATH is /usr/games/orvast" $?

# A short session: the engine, playing White at depth 3 with a clock (with
# none it answers at once, unsearched), shows its thinking down to depth 3,
# answers one of the twenty legal first moves, the last line's, writes the
# search's statistics to orvast.dbg, and exits 0 on quit.
mkdir -p "$WORK/play"
(cd "$WORK/play" && printf 'new\nsd 3\ntime 3000\notim 3000\npost\ngo\nquit\n' |
  timeout 60 /usr/games/orvast > session.txt 2>&1)
status=$?
first_moves='b1a3|b1c3|g1f3|g1h3'
for f in a b c d e f g h; do first_moves="$first_moves|${f}2${f}3|${f}2${f}4"; done
# Thinking lines: depth score centiseconds nodes move.
grep -E '^[0-9]+ -?[0-9]+ [0-9]+ [0-9]+ ' "$WORK/play/session.txt" > "$WORK/play/thinking.txt"
sed 's/^/  /' "$WORK/play/thinking.txt"
played=$(sed -n 's/^move //p' "$WORK/play/session.txt")
grep -Eqx "$first_moves" <<< "$played" || status=1
[ "$(cut -d ' ' -f 1 "$WORK/play/thinking.txt" | tr '\n' ' ')" = "1 2 3 " ] || status=1
[ "$(tail -n 1 "$WORK/play/thinking.txt" | cut -d ' ' -f 5)" = "$played" ] || status=1
grep -Eq '^nodes: [1-9][0-9]* ' "$WORK/play/orvast.dbg" 2> /dev/null || status=1
echo "  move $played; $(grep -m 1 -o '^nodes: [0-9]*' "$WORK/play/orvast.dbg" 2> /dev/null)"
[ $status -eq 0 ] || tail -n 20 "$WORK/play/session.txt"
check "new / sd 3 / time / otim / post / go / quit: searched to depth 3, a legal first move, exit 0" $status

# The package's compiler flags differ from the build trees'; the search must not.
(cd "$WORK/play" && echo test | timeout 300 /usr/games/orvast > test.txt 2>&1)
status=$?
grep -q '^total found: 3' "$WORK/play/test.txt" &&
  grep -q '^total nodes: 22188791' "$WORK/play/test.txt" || status=1
[ $status -eq 0 ] || tail -n 20 "$WORK/play/test.txt"
check "built-in test: 3 found, 22188791 nodes" $status

# Man pages: found by man, rendered without a warning.
status=0
for p in $PROGRAMS; do
  page=/usr/share/man/man6/$p.6.gz
  man -aw "$p" 2> /dev/null | grep -qx "$page" || { echo "  man -aw $p: no $page"; status=1; }
  zcat "$page" | groff -man -ww -z > "$WORK/groff-$p.txt" 2>&1 || status=1
  MANWIDTH=80 man --warnings -l "$page" > "$WORK/man-$p.txt" 2> "$WORK/man-$p.err" || status=1
  grep -q '^NAME' "$WORK/man-$p.txt" || status=1
  cat "$WORK/groff-$p.txt" "$WORK/man-$p.err"
  [ -s "$WORK/groff-$p.txt" ] || [ -s "$WORK/man-$p.err" ] && status=1
done
check "man pages render without warnings (groff -man -ww -z, man -l)" $status

# --- xboard: the engine list entry from the plugin file, and a game from it ---
start_xvfb() {
  local fifo="$WORK/xvfb.display"
  rm -f "$fifo"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1024x768x24 3> "$fifo" > "$WORK/xvfb.log" 2>&1 &
  xvfb_pid=$!
  # Until Xvfb names its display or dies; on a busy machine that may take
  # seconds.
  for _ in $(seq 600); do
    [ -s "$fifo" ] && break
    kill -0 "$xvfb_pid" 2> /dev/null || break
    sleep 0.1
  done
  [ -s "$fifo" ] && DISPLAY=:$(head -n 1 "$fifo")
}
XHOME="$WORK/xboard-home"
XCWD="$WORK/xboard-cwd"
rm -rf "$XHOME" "$XCWD"
mkdir -p "$XHOME" "$XCWD"
if start_xvfb; then
  xboard_run() { # NAME ARG...: one headless xboard match in a fresh home
    local name=$1
    shift
    (cd "$XCWD" && HOME="$XHOME" PATH=$USER_PATH DISPLAY=$DISPLAY timeout 180 xboard -noGUI \
      -popupExitMessage false -soundProgram "" -settingsFile "$XHOME/.xboardrc" \
      -saveSettingsFile "$XHOME/.xboardrc" -matchMode true -matchGames 1 -matchPause 100 \
      -searchDepth 3 -mps 40 -tc 1:00 -testLegality true -ruleMoves 50 -repeatsToDraw 3 \
      -debugMode true -nameOfDebugFile "$WORK/$name-debug.log" \
      -saveGameFile "$WORK/$name.pgn" "$@" > "$WORK/$name.out" 2>&1)
  }
  # xboard registers engines whose plugin files are newer than its settings
  # when it starts, and keeps the list when it saves them on exit: the first
  # run is a game between two fairymax, in a home without settings.
  xboard_run register -saveSettingsOnExit true -fcp fairymax -scp fairymax \
    -firstComputerString "" -secondComputerString ""
  sed -n '/^-firstChessProgramNames/,/^}/p' "$XHOME/.xboardrc" 2> /dev/null |
    grep -qx '/usr/games/orvast'
  check "xboard lists /usr/games/orvast in its engine list" $?

  # The second run loads the engine by its list entry (nickname "orvast").
  xboard_run game -saveSettingsOnExit false -fe orvast -scp fairymax -secondComputerString ""
  status=$?
  log="$WORK/game-debug.log"
  grep -q 'StartChildProcess (dir=".") /usr/games/orvast$' "$log" || status=1
  # The package's version is the engine's (tests/version/check_version.sh).
  grep -q "^\\[White \"Orvast $VERSION\"\\]" "$WORK/game.pgn" 2> /dev/null || status=1
  grep -Eq '^\[Result "(1-0|0-1|1/2-1/2)"\]' "$WORK/game.pgn" 2> /dev/null || status=1
  grep -i 'illegal move' "$log" && status=1
  # Started without a directory, the engine works in xboard's own.
  [ -s "$XCWD/orvast.dbg" ] || status=1
  echo "  $(grep -m 1 -o 'Result "[^"]*"' "$WORK/game.pgn" 2> /dev/null)," \
    "$(grep -c '^[0-9]* <first : move ' "$log") moves by Orvast"
  [ $status -eq 0 ] || { tail -n 10 "$WORK/game.out"; tail -n 30 "$log"; } 2> /dev/null
  check "xboard -fe orvast: a whole game against fairymax" $status
else
  check "Xvfb for xboard" 1
fi

# --- Remove it: nothing of the package is left --------------------------------
# remove, not purge: the package keeps no configuration, so removing it
# must leave no trace, not even a config-files entry in dpkg's database.
"${APT[@]}" remove orvast > "$WORK/apt-remove.log" 2>&1
status=$?
installed_by_us=0
[ $status -eq 0 ] && rm -f "$MARK"
dpkg-query -W -f='${db:Status-Status}' orvast 2> /dev/null | grep -qvx not-installed && status=1
while read -r f; do
  [ -e "$f" ] && { echo "  left behind: $f"; status=1; }
done < "$WORK/package.files"
[ -e /usr/share/doc/orvast ] && status=1
man -aw orvast 2> /dev/null | grep -q '^/usr/share/man/' && status=1
[ $status -eq 0 ] || tail -n 20 "$WORK/apt-remove.log"
check "apt-get remove orvast: nothing left" $status

echo "package-test: $passed passed, $failed failed"
if [ "$failed" -ne 0 ]; then
  echo "package-test: logs kept in $WORK"
  exit 1
fi
[ "$own_work" -eq 1 ] && rm -rf "$WORK"
exit 0
