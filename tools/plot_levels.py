#!/usr/bin/env python3
"""The levels' measured ratings: recorded from match summaries, and drawn
against their labels as an SVG (Python's standard library only).

    tools/plot_levels.py add RESULTS NAME LEVEL MODEL OPPONENT RATING SUMMARY
        records one match: the level (a rating, or "full"), the model it was
        played with ("previous", "retuned", "intermediate" for a step of
        a retune, "unchanged" for a level the retune left alone, or "no
        increment" for the calibration through xboard), the opponent as the table names
        it ("Stockfish 1350", or "level 1000" for a match against another
        level) and the opponent's rating (a number for Stockfish; for a level,
        "chain", which takes that level's rating from the results), and the
        match's summary.txt (W/D/L, Elo with its interval, the faults, the
        level's time a move)
    tools/plot_levels.py table RESULTS
        prints the table of the levels in docs/levels.md
    tools/plot_levels.py plot RESULTS SVG
        draws the measured ratings against the labels, with their intervals

A rating is the opponent's plus the Elo of the level's score; down a chain of
levels the intervals add up (the variances of the links summed)."""

import json
import math
import re
import sys


def read_summary(path):
    with open(path) as f:
        text = f.read()
    score = re.search(r"^Score of (.+?) vs (.+?): W (\d+), D (\d+), L (\d+)", text, re.M)
    elo = re.search(r"^Elo: ([-+]?[\d.]+|[-+]?inf) \+/- ([\d.]+)", text, re.M)
    faults = re.search(r"^Faults: (.*)$", text, re.M).group(1)
    times = {m.group(1): float(m.group(2)) for m in re.finditer(
        r"^Time a move, (.+?): mean (\d+) ms", text, re.M)}
    return {"engine": score.group(1), "peer": score.group(2), "w": int(score.group(3)),
            "d": int(score.group(4)), "l": int(score.group(5)),
            "elo": float(elo.group(1)), "margin": float(elo.group(2)), "faults": faults,
            "move_ms": times.get(score.group(1)), "peer_move_ms": times.get(score.group(2))}


def load(path):
    try:
        with open(path) as f:
            return json.load(f)
    except FileNotFoundError:
        return {"matches": []}


def ratings(results):
    """Each match with its level's rating and interval: against Stockfish
    the opponent's rating plus the Elo; against a level (a chain link) that
    level's rating of the same model with the narrower interval, direct or
    down the chain, once all of that level's matches are read."""
    by = {}
    out = []
    pending = sorted(results["matches"], key=lambda m: m["rating"] == "chain")
    while pending:
        progressed = False
        for m in list(pending):
            if m["rating"] == "chain":
                base = by.get((m["opponent_level"], m["model"]))
                if base is None or any(p["level"] == m["opponent_level"]
                                       and p["model"] == m["model"] for p in pending):
                    continue
                opp, opp_margin = base
            else:
                opp, opp_margin = float(m["rating"]), 0.0
            r = dict(m)
            r["measured"] = opp + m["elo"]
            r["interval"] = math.sqrt(opp_margin ** 2 + m["margin"] ** 2)
            key = (m["level"], m["model"])
            if key not in by or r["interval"] < by[key][1]:
                by[key] = (r["measured"], r["interval"])
            out.append(r)
            pending.remove(m)
            progressed = True
        if not progressed:
            raise SystemExit("a chain link's opponent level has no rating: %r" % pending)
    return out


def label_of(level):
    return 1850 if level == "full" else int(level)


def table(results):
    rows = ["| level | model | against | games | W / D / L | Elo of the score | rating, 95 % "
            "interval | within 100 | time a move |", "|---|---|---|---|---|---|---|---|---|"]
    order = {"retuned": 0, "unchanged": 0, "no increment": 1, "intermediate": 2, "previous": 3}
    for r in sorted(ratings(results), key=lambda r: (-label_of(r["level"]),
                                                      r["rating"] == "chain",
                                                      order.get(r["model"], 4))):
        label = label_of(r["level"])
        within = abs(r["measured"] - label) <= 100
        name = "1850 (full)" if r["level"] == "full" else str(r["level"])
        rows.append("| %s | %s | %s | %d | %d / %d / %d | %+.0f +/- %.0f | %.0f +/- %.0f "
                    "(%.0f .. %.0f) | %s | %s |" % (
                        name, r["model"], r["opponent"], r["w"] + r["d"] + r["l"], r["w"], r["d"],
                        r["l"], r["elo"], r["margin"], r["measured"], r["interval"],
                        r["measured"] - r["interval"], r["measured"] + r["interval"],
                        "yes" if within else "no",
                        "%.0f ms" % r["move_ms"] if r.get("move_ms") else "-"))
    return "\n".join(rows) + "\n"


STYLE = {  # (model, kind): colour, marker, legend
    ("previous", "direct"): ("#7f7f7f", "circle", "previous model, direct against Stockfish"),
    ("retuned", "direct"): ("#d62728", "square", "retuned model, direct against Stockfish"),
    ("intermediate", "direct"): ("#ff9896", "circle",
                                 "a step of the retune, direct against Stockfish"),
    ("no increment", "direct"): ("#98df8a", "circle",
                                 "1400 and up (unchanged), through xboard, no increment"),
    ("unchanged", "direct"): ("#2ca02c", "square",
                              "1400 and up (unchanged), direct against Stockfish"),
    ("retuned", "chain"): ("#1f77b4", "triangle", "retuned model, down the chain of levels"),
    ("previous", "chain"): ("#9ecae1", "triangle", "previous model, down the chain of levels"),
}


def plot(results):
    rs = ratings(results)
    lo, hi = 400, 2000
    # Below the plot: the axis' label, then one legend row for each kind of
    # point shown and one for the band.
    kinds = {(r["model"], "chain" if r["rating"] == "chain" else "direct") for r in rs}
    w, left, right, top = 640, 70, 20, 20
    bottom = 56 + 15 * (len(kinds) + 1)
    h = top + 430 + bottom

    def x(v):
        return left + (v - lo) / (hi - lo) * (w - left - right)

    def y(v):
        return h - bottom - (min(max(v, lo), hi) - lo) / (hi - lo) * (h - top - bottom)

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" '
             'font-family="sans-serif" font-size="12">' % (w, h),
             '<rect width="100%" height="100%" fill="white"/>']
    # The band of +/- 100 around the label, and the label itself.
    parts.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="#eeeeee"/>' % (
        x(lo), y(lo + 100), x(hi - 100), y(hi), x(hi), y(hi - 100), x(lo + 100), y(lo)))
    parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#999" '
                 'stroke-dasharray="4,3"/>' % (x(lo), y(lo), x(hi), y(hi)))
    for v in range(lo, hi + 1, 200):
        parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#000"/>' % (
            x(v), y(lo), x(v), y(lo) + 5))
        parts.append('<text x="%.1f" y="%.1f" text-anchor="middle">%d</text>' % (
            x(v), y(lo) + 18, v))
        parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="#000"/>' % (
            x(lo) - 5, y(v), x(lo), y(v)))
        parts.append('<text x="%.1f" y="%.1f" text-anchor="end">%d</text>' % (
            x(lo) - 8, y(v) + 4, v))
    parts.append('<rect x="%.1f" y="%.1f" width="%.1f" height="%.1f" fill="none" '
                 'stroke="#000"/>' % (x(lo), y(hi), x(hi) - x(lo), y(lo) - y(hi)))
    parts.append('<text x="%.1f" y="%.1f" text-anchor="middle">level (its label; 1850 is full '
                 'strength)</text>' % ((x(lo) + x(hi)) / 2, y(lo) + 36))
    parts.append('<text transform="translate(16,%.1f) rotate(-90)" text-anchor="middle">measured '
                 'rating, 95 %% interval</text>' % ((y(lo) + y(hi)) / 2))
    offsets = {("previous", "direct"): -9, ("intermediate", "direct"): -4,
               ("no increment", "direct"): -9, ("unchanged", "direct"): 0,
               ("retuned", "direct"): 0, ("retuned", "chain"): 9, ("previous", "chain"): 14}
    used = []
    for r in rs:
        kind = "chain" if r["rating"] == "chain" else "direct"
        colour, marker, _ = STYLE[(r["model"], kind)]
        if (r["model"], kind) not in used:
            used.append((r["model"], kind))
        cx, cy = x(label_of(r["level"])) + offsets[(r["model"], kind)], y(r["measured"])
        parts.append('<line x1="%.1f" y1="%.1f" x2="%.1f" y2="%.1f" stroke="%s" '
                     'stroke-width="1.5"/>' % (cx, y(r["measured"] - r["interval"]), cx,
                                              y(r["measured"] + r["interval"]), colour))
        if marker == "circle":
            parts.append('<circle cx="%.1f" cy="%.1f" r="4" fill="%s"/>' % (cx, cy, colour))
        elif marker == "square":
            parts.append('<rect x="%.1f" y="%.1f" width="8" height="8" fill="%s"/>' % (
                cx - 4, cy - 4, colour))
        else:
            parts.append('<polygon points="%.1f,%.1f %.1f,%.1f %.1f,%.1f" fill="%s"/>' % (
                cx, cy - 5, cx - 5, cy + 4, cx + 5, cy + 4, colour))
    ly = y(lo) + 56
    for key in used + [("band", "")]:
        if key[0] == "band":
            parts.append('<rect x="%.1f" y="%.1f" width="14" height="10" fill="#eeeeee" '
                         'stroke="#999"/>' % (x(lo), ly - 9))
            text = "within 100 of the label"
        else:
            colour, _, text = STYLE[key]
            parts.append('<rect x="%.1f" y="%.1f" width="14" height="10" fill="%s"/>' % (
                x(lo), ly - 9, colour))
        parts.append('<text x="%.1f" y="%.1f">%s</text>' % (x(lo) + 20, ly, text))
        ly += 15
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main(argv):
    if len(argv) >= 9 and argv[1] == "add":
        path, name, level, model, opponent, rating, summary = argv[2:9]
        results = load(path)
        m = read_summary(summary)
        m.update({"name": name, "level": level if level == "full" else int(level),
                  "model": model, "opponent": opponent, "rating": rating})
        if rating == "chain":
            m["opponent_level"] = int(opponent.split()[-1])
        else:
            m["rating"] = int(rating)
        results["matches"] = [x for x in results["matches"] if x["name"] != name] + [m]
        with open(path, "w") as f:
            json.dump(results, f, indent=1)
            f.write("\n")
        return 0
    if len(argv) == 3 and argv[1] == "table":
        sys.stdout.write(table(load(argv[2])))
        return 0
    if len(argv) == 4 and argv[1] == "plot":
        with open(argv[3], "w") as f:
            f.write(plot(load(argv[2])))
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
