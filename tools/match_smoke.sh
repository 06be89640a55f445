#!/usr/bin/env bash
# Smoke match: Orvast plays real games under xboard (headless) against
# fairymax: one game with each colour, and one game with Debian's gnuchess
# book as its book.bin; and, when its UCI binary is built, one game with each
# colour as a UCI engine under polyglot, and Chess960 games against
# Stockfish under xboard's fischerandom (polyglot sets UCI_Chess960 in both):
# a pair from a random start and a pair from each of two positions whose one
# legal move is castling, on the h side and on the a side
# (tests/match/chess960_castling.epd), so that xboard must take the
# engine's castling on both wings. Fails on an illegal move, a crash or a
# hang by the engine, on a loss on time (the search stops itself within its
# clock), when the book game shows no book move, or when the engine did not
# castle on both wings in the Chess960 games. The match tool's own tests run
# first.
#
#   tools/match_smoke.sh [ENGINE]      ENGINE defaults to build/x64/orvast
#   SMOKE_UCI_ENGINE=FILE (the UCI binary, default ENGINE-uci; its games are
#   skipped when it does not exist), SMOKE_TC=40/0:15 (time control),
#   SMOKE_OUT=DIR (keep the logs there; otherwise they go to a scratch
#   folder, removed when every check passes and kept when one fails)
set -u
cd "$(dirname "$0")/.."
# The match tool's tests import its package, tools/matchlib: no compiled
# copies of it in the tree (the tests and tools/match also say so themselves).
export PYTHONDONTWRITEBYTECODE=1
ENGINE=${1:-build/x64/orvast}
UCI_ENGINE=${SMOKE_UCI_ENGINE:-$ENGINE-uci}
TC=${SMOKE_TC:-40/0:15}
passed=0
failed=0
skipped=0
check() { # NAME STATUS
  if [ "$2" -eq 0 ]; then
    echo "smoke-match: ok   $1"
    passed=$((passed + 1))
  else
    echo "smoke-match: FAIL $1"
    failed=$((failed + 1))
  fi
}

# Waits for the match run in the background as PID (its output in
# $OUT/NAME.txt, its files in $OUT/NAME), shows its report and checks its
# status; where it failed, says where its files are.
check_match() { # PID NAME DESCRIPTION
  wait "$1"
  local status=$?
  cat "$OUT/$2.txt"
  check "$3" "$status"
  [ "$status" -eq 0 ] || echo "smoke-match: that match's files are in $OUT/$2"
}

if [ ! -x "$ENGINE" ]; then
  echo "smoke-match: no engine at $ENGINE (build it first)" >&2
  exit 2
fi
BOOK=$(dpkg -L gnuchess-book 2>/dev/null | grep '/book\.bin$' | head -n 1)
if [ -z "$BOOK" ] || [ ! -f "$BOOK" ]; then
  echo "smoke-match: Debian's gnuchess-book is not installed" >&2
  exit 2
fi
OUT=${SMOKE_OUT:-}
own_out=0
if [ -z "$OUT" ]; then
  OUT=$(mktemp -d "${TMPDIR:-/tmp}/orvast-smoke.XXXXXX")
  own_out=1
fi
mkdir -p "$OUT"
echo "smoke-match: engine $ENGINE, time control $TC, logs in $OUT"
[ "$own_out" -eq 0 ] || echo "smoke-match: (removed at the end unless a check fails)"

python3 tests/match/test_match.py > "$OUT/match-tool-tests.txt" 2>&1
status=$?
tail -n 3 "$OUT/match-tool-tests.txt"
if [ "$status" -ne 0 ]; then
  # The first failure's header and traceback, here: the whole transcript is
  # in the logs.
  echo "smoke-match: the match tool's tests failed; all of their output is in" \
    "$OUT/match-tool-tests.txt; the first failure:"
  awk '/^(FAIL|ERROR): / { on = 1 }
       on && /^(=+|-+)$/ { if (++rules >= 2) exit }
       on { print }' "$OUT/match-tool-tests.txt" | head -n 80
fi
check "match tool tests" $status

# The pair of games, the book game and the UCI pair run side by side.
tools/match -q --engine "$ENGINE" --peer fairymax --games 2 --tc "$TC" --game-timeout 180 \
  --fail-on-time --out "$OUT/colours" > "$OUT/colours.txt" 2>&1 &
colours=$!
tools/match -q --engine "$ENGINE" --peer fairymax --games 1 --tc "$TC" --game-timeout 180 \
  --fail-on-time --book "$BOOK" --out "$OUT/book" > "$OUT/book.txt" 2>&1 &
book=$!
uci=
STOCKFISH=$(command -v stockfish || echo /usr/games/stockfish)
if [ -x "$UCI_ENGINE" ]; then
  tools/match -q --uci --engine "$UCI_ENGINE" --peer fairymax --games 2 --tc "$TC" \
    --game-timeout 180 --fail-on-time --out "$OUT/uci" > "$OUT/uci.txt" 2>&1 &
  uci=$!
  frc() { # NAME [OPTIONS...]: Chess960 games against Stockfish
    local name=$1
    shift
    tools/match -q --uci --engine "$UCI_ENGINE" --peer-uci "$STOCKFISH" --tc "$TC" \
      --game-timeout 180 --fail-on-time --xboard-arg=-variant --xboard-arg=fischerandom \
      --out "$OUT/$name" "$@" > "$OUT/$name.txt" 2>&1
  }
  frc chess960 --games 2 &
  chess960=$!
  frc chess960-castling --openings tests/match/chess960_castling.epd --games 4 &
  castling=$!
fi
check_match $colours colours "two games against fairymax, one per colour"
check_match $book book "one game with the gnuchess book"
grep -q '<first : # Bookmove:\|<second: # Bookmove:' "$OUT/book/xboard-debug.log" 2>/dev/null
check "book moves played from book.bin" $?
grep -h '# Bookmove:' "$OUT/book/xboard-debug.log" 2>/dev/null | head -n 3
if [ -n "$uci" ]; then
  check_match $uci uci "two games as a UCI engine under polyglot, one per colour"
  check_match $chess960 chess960 "two Chess960 games against Stockfish"
  check_match $castling chess960-castling "four Chess960 games from castling positions"
  # The first move of each game the engine played White: its castling, as
  # xboard took it.
  castled=$(python3 -c '
import re, sys
text = open(sys.argv[1]).read()
for game in re.split(r"\n(?=\[Event )", text):
    if re.search(r"\[White \"Orvast", game):
        moves = re.sub(r"\{[^}]*\}|\[[^\]]*\]", " ", game).split()
        print(moves[1] if len(moves) > 1 else "none")
' "$OUT/chess960-castling/games.pgn" 2>/dev/null | sort | tr '\n' ' ')
  [ "$castled" = "O-O O-O-O " ]
  check "Chess960 castling on both wings by the engine (played: ${castled:-none})" $?
else
  echo "smoke-match: skip UCI games: no UCI engine at $UCI_ENGINE (build it first)"
  skipped=$((skipped + 1))
fi

if [ "$failed" -ne 0 ] || [ "$own_out" -eq 0 ]; then
  echo "smoke-match: logs kept in $OUT"
else
  rm -rf "$OUT"
fi
if [ "$skipped" -gt 0 ]; then
  echo "smoke-match: $passed passed, $failed failed, $skipped skipped"
else
  echo "smoke-match: $passed passed, $failed failed"
fi
[ "$failed" -eq 0 ]
