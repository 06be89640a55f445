"""Time controls: the --tc text read into xboard's arguments, and the limits
derived from the clock (how long a game may last, how long an engine may owe
a move before it counts as hung)."""

import re


def parse_clock(text):
    """'1:30' -> 90 s, '2' -> 120 s (minutes), '0:05' -> 5 s. None if malformed."""
    m = re.fullmatch(r"(\d+):([0-5]\d)", text)
    if m:
        return int(m.group(1)) * 60 + int(m.group(2))
    m = re.fullmatch(r"\d+", text)
    if m:
        return int(text) * 60
    return None


def format_clock(seconds):
    return "%d:%02d" % (seconds // 60, seconds % 60)


def parse_tc(text):
    """Parse 'MOVES/TIME' (40/1:00, 40/5) or 'BASE+INC' (1+1, 0:30+0.5).

    TIME and BASE are minutes or m:ss, INC is seconds. Returns a dict with the
    xboard arguments, the seconds of one control period per side ('period')
    and the increment, or None when the text is not a time control."""
    m = re.fullmatch(r"(\d+)/([\d:]+)", text)
    if m:
        moves, secs = int(m.group(1)), parse_clock(m.group(2))
        if moves < 1 or not secs:
            return None
        return {"moves": moves, "base": secs, "inc": 0.0, "period": float(secs),
                "xboard": ["-mps", str(moves), "-tc", format_clock(secs)]}
    m = re.fullmatch(r"([\d:]+)\+(\d+(?:\.\d+)?)", text)
    if m:
        secs, inc = parse_clock(m.group(1)), float(m.group(2))
        if secs is None or (secs == 0 and inc == 0):
            return None
        inc_text = ("%g" % inc)
        return {"moves": 0, "base": secs, "inc": inc, "period": secs + 40 * inc,
                "xboard": ["-tc", format_clock(secs), "-inc", inc_text]}
    return None


def default_game_timeout(tc):
    """Wall-clock limit of one game: both clocks spent over 200 moves, plus slack."""
    if tc["moves"]:
        per_side = tc["base"] * -(-200 // tc["moves"])
    else:
        per_side = tc["base"] + 200 * tc["inc"]
    return 2 * per_side + 60


def default_stall(tc):
    """How long an engine may owe a reply (or xboard stay silent) before it hangs.

    Longer than any legal think: a whole control period of the clock, and half
    as much again, plus half a minute."""
    return 1.5 * tc["period"] + 30
