#!/usr/bin/env bash
# engine_list_games.sh FOLDER...
#
# Each line of FOLDER/engines.txt (an unpacked Linux release archive), with
# DIR made FOLDER as a user would, goes into xboard's engine list
# (-firstChessProgramNames) and is chosen by its nickname (-fe): the real
# xboard, headless on a private X server (xvfb-run), then plays one game of
# it against fairymax. xboard starts the xboard engine itself and the UCI
# engine through polyglot (-fUCI), each as the line says, in the folder the
# line names. Every game must start its engine from the folder and end with
# a result (a decided game or a draw, even on time), with no illegal move
# and no engine that died or failed to start. The games run side by side;
# their files are removed unless a check fails.
set -euo pipefail
[ $# -gt 0 ] || {
  echo "usage: engine_list_games.sh FOLDER..." >&2
  exit 2
}
scratch=$(mktemp -d "${TMPDIR:-/tmp}/orvast-engine-list.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
# xboard and fairymax are in /usr/games; polyglot, which xboard starts for a
# UCI engine, too.
export PATH="$PATH:/usr/games" LC_ALL=C
# A game that has not ended by then has hung (they take well under a minute).
GAME_TIMEOUT=${GAME_TIMEOUT:-300}

# One game of one line: xboard's words in $game/xboard.txt, its debug log in
# $game/debug.log, the game in $game/game.pgn.
play() { # GAME-FOLDER LINE
  local game=$1 line=$2 nick pid
  nick=$(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$line")
  mkdir -p "$game/home" "$game/peer"
  # A session of its own, so that the whole of it (xvfb-run, Xvfb, xboard,
  # polyglot, the engines) can be stopped.
  HOME=$game/home setsid timeout -k 10 "$GAME_TIMEOUT" xvfb-run -a xboard -noGUI \
    -firstChessProgramNames "$line" -fe "$nick" \
    -scp fairymax -sd "$game/peer" -secondComputerString "" \
    -matchMode true -matchGames 1 -tc 0:10 -inc 0.1 -autoCallFlag true \
    -ruleMoves 50 -repeatsToDraw 3 -testLegality true -usePolyglotBook false \
    -ponderNextMove false -popupExitMessage false -saveSettingsOnExit false \
    -soundProgram "" -debugMode true -engineDebugOutput 1 \
    -nameOfDebugFile "$game/debug.log" -saveGameFile "$game/game.pgn" \
    </dev/null >"$game/xboard.txt" 2>&1 &
  pid=$!
  # xboard without its window waits for ever when an engine does not start:
  # its message ends the game at once.
  while kill -0 "$pid" 2>/dev/null; do
    if grep -q 'Failed to start' "$game/xboard.txt" 2>/dev/null; then
      kill -- "-$pid" 2>/dev/null || true
      break
    fi
    sleep 1
  done
  wait "$pid" || true
}

# The verdict of one game: "" when it passed, else what went wrong.
verdict() { # GAME-FOLDER FOLDER LINE
  local game=$1 folder=$2 line=$3 result ending
  if grep -q 'Failed to start' "$game/xboard.txt"; then
    grep -m 1 'Failed to start' "$game/xboard.txt"
    return
  fi
  [ -s "$game/game.pgn" ] || {
    echo "no game was saved"
    return
  }
  result=$(sed -n 's/^\[Result "\(.*\)"\]$/\1/p' "$game/game.pgn" | head -n 1)
  case "$result" in
  1-0 | 0-1 | 1/2-1/2) ;;
  *)
    echo "the game did not end (result \"$result\")"
    return
    ;;
  esac
  # xboard's own words on how it ended, the comment before the result.
  ending=$(grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\)[[:space:]]*$' "$game/game.pgn" | tail -n 1)
  # (A loss on time is an end like any other: a loaded machine may cause it.)
  if grep -qiE 'illegal|invalid move|forfeit|exited unexpectedly|disconnect|error (writing|reading)' \
    <<<"${ending//time forfeit/}"; then
    echo "the game ended badly: $ending"
    return
  fi
  # The engine was started as the line says, in the folder it names.
  case "$line" in
  *-fUCI*) grep -qF -- "-ec \"./" "$game/debug.log" && grep -qF -- "-ed \"$folder\"" "$game/debug.log" ||
    echo "polyglot was not started on the folder's UCI engine" ;;
  *) grep -qF "StartChildProcess (dir=\"$folder\") ./" "$game/debug.log" ||
    echo "the engine was not started from its folder" ;;
  esac
}

games=()
for folder in "$@"; do
  folder=$(realpath "$folder")
  [ -s "$folder/engines.txt" ] || {
    echo "engine list games: $folder has no engines.txt" >&2
    exit 1
  }
  while IFS= read -r line; do
    game="$scratch/game${#games[@]}"
    mkdir -p "$game"
    printf '%s\n%s\n' "$folder" "$line" >"$game/line.txt"
    play "$game" "$line" &
    games+=("$game")
  done < <(grep -v '^#' "$folder/engines.txt" | sed "s|\"DIR\"|\"$folder\"|")
done
wait

failed=0
for game in "${games[@]}"; do
  folder=$(sed -n 1p "$game/line.txt")
  line=$(sed -n 2p "$game/line.txt")
  why=$(verdict "$game" "$folder" "$line")
  if [ -n "$why" ]; then
    echo "engine list games: FAIL $(basename "$folder"): $line: $why" >&2
    failed=1
  else
    echo "  $(basename "$folder"): $(sed -n 's/^"\([^"]*\)".*/\1/p' <<<"$line"):" \
      "$(grep -o '{[^}]*} *\(1-0\|0-1\|1/2-1/2\)[[:space:]]*$' "$game/game.pgn" | tail -n 1)"
  fi
done
if [ "$failed" -ne 0 ]; then
  trap - EXIT
  echo "engine list games: files kept in $scratch" >&2
  exit 1
fi
echo "engine list games: ${#games[@]} lines started from their folders and played"
