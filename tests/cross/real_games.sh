#!/bin/sh
# real_games.sh XBOARD_ENGINE UCI_ENGINE [RUNNER]
#
# One real game each, side by side, against fairymax under the real xboard
# (tools/match, headless): the xboard engine XBOARD_ENGINE, and the UCI
# engine UCI_ENGINE through polyglot with Threads=2; each engine started as
# "RUNNER ENGINE" (wine for a Windows build). Fails on an illegal move, a
# crash or a hang (tools/match's verdict), and unless polyglot set Threads
# to 2. The games' files are removed unless a check fails.
set -eu
here=$(cd "$(dirname "$0")/../.." && pwd)
xboard_engine=$(realpath "$1") uci_engine=$(realpath "$2") runner=${3:-}
out=$(mktemp -d "${TMPDIR:-/tmp}/orvast-games.XXXXXX")
tc=${REAL_GAMES_TC:-40/0:15}
status=0
"$here/tools/match" --engine "$runner $xboard_engine" --peer fairymax --games 1 --tc "$tc" \
  --pause 0 --out "$out/xboard" >"$out/xboard.txt" 2>&1 &
xboard_game=$!
"$here/tools/match" --uci --engine "$runner $uci_engine" --engine-option Threads=2 \
  --peer fairymax --engine-black --games 1 --tc "$tc" --pause 0 --out "$out/uci" \
  >"$out/uci.txt" 2>&1 || status=1
wait "$xboard_game" || status=1
for game in xboard uci; do
  if [ "$status" -ne 0 ]; then cat "$out/$game.txt"; fi
  grep -E '^1 ' "$out/$game.txt" | sed "s|^|real game ($game): |" || true
done
if ! grep -q 'setoption name Threads value 2' "$out/uci/polyglot.log"; then
  echo "polyglot did not set Threads to 2" >&2
  status=1
fi
if [ "$status" -ne 0 ]; then
  echo "real games: FAIL, files kept in $out" >&2
  exit 1
fi
rm -rf "$out"
echo "real games: ok, $xboard_engine under xboard and $uci_engine under polyglot"
