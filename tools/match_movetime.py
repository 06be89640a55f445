#!/usr/bin/env python3
"""The time the UCI engines of tools/match folders take per move.

Reads the polyglot logs of each folder (polyglot.log for the engine under
test, polyglot-peer.log for a UCI peer, in the pair folders too) and
measures, for every "go", the time from the go that polyglot sent to the
engine's "bestmove" (polyglot's own time stamps). Prints, for each side, the
moves measured, their mean, median, shortest and longest time, and how many
took less than 10 ms.

    tools/match_movetime.py /tmp/match1 [/tmp/match2 ...]
"""
import glob
import os
import re
import statistics
import sys

LINE = re.compile(r"(\d+\.\d+) (Adapter->Engine|Engine->Adapter): (\S+)")


def move_times(path):
    """Seconds from each go to its bestmove in one polyglot log."""
    times, started = [], None
    for line in open(path, errors="replace"):
        m = LINE.match(line)
        if not m:
            continue
        stamp, direction, word = float(m.group(1)), m.group(2), m.group(3)
        if direction == "Adapter->Engine" and word == "go":
            started = stamp
        elif direction == "Engine->Adapter" and word == "bestmove" and started is not None:
            times.append(stamp - started)
            started = None
    return times


def main():
    if len(sys.argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    for folder in sys.argv[1:]:
        for side, name in (("engine", "polyglot.log"), ("peer", "polyglot-peer.log")):
            times = []
            for path in sorted(glob.glob(os.path.join(folder, "**", name), recursive=True)):
                times += move_times(path)
            if not times:
                continue
            print("%s, %s: %d moves, mean %.0f ms, median %.0f ms, %.0f .. %.0f ms, %d under 10 ms"
                  % (folder, side, len(times), 1000 * statistics.mean(times),
                     1000 * statistics.median(times), 1000 * min(times), 1000 * max(times),
                     sum(t < 0.010 for t in times)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
