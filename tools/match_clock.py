#!/usr/bin/env python3
"""The lowest clocks of the UCI engines of a tools/match folder.

Reads every polyglot log of the folder (polyglot.log, polyglot-peer.log, in
the pair folders too) and takes, at each "go", the clock of the side the
engine plays (what polyglot passed on from xboard's "time" command). Prints,
for each control a game reached, the lowest and the median clock before the
control's last move (the go with "movestogo 1"), and the lowest clock of each
game.

    tools/match_clock.py /tmp/match1 [/tmp/match2 ...]
"""
import glob
import os
import re
import sys


def games_of(path):
    """The (movestogo, clock) of every go of each game in one log."""
    games, current, side = [], None, 0
    for line in open(path, errors="replace"):
        m = re.match(r"\d+\.\d+ Adapter->Engine: (.*)", line)
        if not m:
            continue
        cmd = m.group(1).split()
        if not cmd:
            continue
        if cmd[0] == "ucinewgame":
            current = []
            games.append(current)
        elif cmd[0] == "position" and len(cmd) > 1:
            moves = cmd[cmd.index("moves") + 1:] if "moves" in cmd else []
            first = 1 if cmd[1] == "fen" and len(cmd) > 3 and cmd[3] == "b" else 0
            side = (first + len(moves)) % 2
        elif cmd[0] == "go" and current is not None:
            fields = {cmd[i]: cmd[i + 1] for i in range(1, len(cmd) - 1)}
            clock = fields.get("wtime" if side == 0 else "btime")
            if clock is not None and re.fullmatch(r"-?\d+", clock):
                current.append((int(fields.get("movestogo", "0")), int(clock)))
    return [g for g in games if g]


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for folder in sys.argv[1:]:
        logs = sorted(glob.glob(os.path.join(folder, "**", "polyglot*.log"), recursive=True))
        before_last, lowest, count = {}, [], 0
        for path in logs:
            for game in games_of(path):
                count += 1
                control = 0
                for moves_to_go, clock in game:
                    if moves_to_go == 1:
                        control += 1
                        before_last.setdefault(control, []).append(clock)
                lowest.append(min(clock for _, clock in game))
        print("%s: %d games of a UCI engine" % (folder, count))
        for control in sorted(before_last):
            v = sorted(before_last[control])
            print("  before the last move of control %d: %d games, lowest %d ms, median %d ms"
                  % (control, len(v), v[0], v[len(v) // 2]))
        if lowest:
            v = sorted(lowest)
            print("  lowest clock of a game: lowest %d ms, median %d ms" % (v[0], v[len(v) // 2]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
