"""setoption lines. The options are the ones the engine's "uci" answer lists,
with their types and ranges; the model clamps the numbers it keeps (Threads,
MultiPV, Move Overhead) to the ranges listed there.

An option the tool knows gets the values worth sending to it (VALUES: some
cost time or memory at their largest, so they stay small there, and some
name files); any other gets values from its type and range, so an option the
engine adds is fuzzed from its first run.
"""

import os
import re
import subprocess
import tempfile

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
BOOK = os.path.join(REPO, "tests", "fuzz", "corpus", "book", "replies.bin")


class EngineOption:
    """One "option name N type T [default D] [min A max B] [var V]..." line."""

    def __init__(self, name, kind, default=None, low=None, high=None, choices=()):
        self.name, self.kind, self.default = name, kind, default
        self.low, self.high, self.choices = low, high, list(choices)

    def clamp(self, value):
        return min(max(value, self.low), self.high)


OPTION_WORDS = ("type", "default", "min", "max", "var")


def parse_options(lines):
    """The options of a "uci" answer's option lines, in their order. A name
    or value runs up to the next word of the line (names have blanks)."""
    options = []
    for line in lines:
        words = line.split()
        if len(words) < 4 or words[:2] != ["option", "name"]:
            continue
        fields, key, value = [], "name", []
        for w in words[2:]:
            if w in OPTION_WORDS:
                fields.append((key, " ".join(value)))
                key, value = w, []
            else:
                value.append(w)
        fields.append((key, " ".join(value)))
        got = dict(fields)
        if "type" not in got:
            continue
        options.append(EngineOption(got["name"], got["type"], got.get("default"),
                                    _integer(got.get("min")), _integer(got.get("max")),
                                    [v for k, v in fields if k == "var"]))
    return options


def _integer(text):
    return int(text) if text is not None and re.fullmatch(r"-?[0-9]+", text) else None


def read_options(path, timeout=10):
    """The options the engine at `path` lists after "uci" (run in a scratch
    folder); an empty list when it does not answer with uciok."""
    with tempfile.TemporaryDirectory(prefix="uci-session-fuzz-options-") as folder:
        try:
            out = subprocess.run([os.path.abspath(path)], input="uci\nquit\n", cwd=folder, capture_output=True,
                                 text=True, timeout=timeout).stdout
        except (OSError, subprocess.TimeoutExpired):
            return []
    lines = out.splitlines()
    if "uciok" not in (l.strip() for l in lines):
        return []
    return parse_options(lines)


def _numbers(choices):
    return lambda rng, option: rng.choice(choices)


# The options the tool knows, in the order of their draw (a weight of two
# draws the option twice as often), each with the values worth sending.
# None: a button, which takes no value.
VALUES = [
    ("Hash", 1, _numbers(["1", "2", "8", "16", "64", "-5", "abc", "", "0"])),
    ("Threads", 1, lambda rng, option: rng.choice(
        ["1", "1", "2", "3", "4", "0", "-1", "x"] + (["16", "300"] if rng.random() < 0.1 else []))),
    ("MultiPV", 2, _numbers(["1", "1", "2", "3", "5", "64", "0", "100", "x", "", "2.5"])),
    ("Ponder", 1, _numbers(["true", "false", "maybe"])),
    ("Move Overhead", 1, _numbers(["0", "10", "50", "100", "5000", "-3", "x"])),
    ("OwnBook", 1, _numbers(["true", "false", "1"])),
    ("BookFile", 1, _numbers([BOOK, "book.bin", "missing.bin", "<empty>", "/dev/null"])),
    ("Clear Hash", 1, None),
    ("Debug Log File", 1, _numbers(["dbg.txt", "<empty>", ""])),
    ("UCI_LimitStrength", 1, _numbers(["true", "true", "false", "yes"])),
    ("UCI_Elo", 1, _numbers(["600", "800", "1000", "1350", "1600", "1849", "1850", "0", "99999",
                             "x", ""])),
    ("Random Seed", 1, _numbers(["0", "1", "42", "2147483647", "-1", "x"])),
    # Positions set from now on castle as Chess960 does.
    ("UCI_Chess960", 1, _numbers(["true", "false", "TRUE", "1", ""])),
]

# Lines that name no option, or name one wrongly; drawn as two options are.
JUNK = ["setoption", "setoption name", "setoption name Nonsense value 3", "setoption value 5",
        "setoption name Hash", "setoption name MultiPV value 3 value 4"]
JUNK_WEIGHT = 2


def values_by_type(rng, option):
    """A value for an option the tool does not know, from its type and range;
    None for a button."""
    if option.kind == "button":
        return None
    if option.kind == "check":
        return rng.choice(["true", "false", "TRUE", "1", ""])
    if option.kind == "spin" and option.low is not None and option.high is not None:
        return rng.choice([option.default or "", str(option.low), str(option.high),
                           str(rng.randint(option.low, option.high)), str(option.low - 1),
                           str(option.high + 1), "x", ""])
    if option.kind == "combo":
        return rng.choice(option.choices + ["Nonsense", ""])
    return rng.choice([option.default or "", "<empty>", "", "x"])


def draws(options):
    """The draw of one setoption: the engine's options the tool knows in
    VALUES' order, then the others in the engine's order, then junk; each
    entry is (option, value rule), or None for junk."""
    by_name = {o.name: o for o in options}
    slots = []
    for name, weight, rule in VALUES:
        if name in by_name:
            slots += [(by_name[name], rule)] * weight
    known = {name for name, _, _ in VALUES}
    for o in options:
        if o.name not in known:
            slots.append((o, values_by_type))
    return slots + [None] * JUNK_WEIGHT


def spin_default(options, name, fallback):
    for o in options:
        if o.name == name and o.kind == "spin" and o.default is not None:
            try:
                return int(o.default)
            except ValueError:
                break
    return fallback


class OptionCommands:
    """The setoption command of a Session (session.py): self.options holds
    the engine's options and self.option_draws the draw of one line."""

    def setoption(self):
        rng = self.rng
        slot = self.option_draws[rng.randrange(len(self.option_draws))]
        if slot is None:
            self.send(rng.choice(JUNK))
            return
        option, rule = slot
        v = None if rule is None else rule(rng, option)
        if v is None:
            self.send("setoption name " + option.name)
            return
        self.send("setoption name %s value %s" % (option.name, v))
        self.keep(option, v)

    def keep(self, option, v):
        """What the model keeps of a value set."""
        ranged = option.low is not None and option.high is not None
        if option.name == "Threads" and ranged:
            try:
                self.threads = option.clamp(int(v))
            except ValueError:
                pass
        elif option.name == "MultiPV" and ranged:
            if re.fullmatch(r"[+-]?[0-9]+", v):
                self.multipv = option.clamp(int(v))
        elif option.name == "Move Overhead" and ranged:
            try:
                self.overhead = option.clamp(int(v))
            except ValueError:
                pass
        elif option.name == "UCI_Chess960":
            if v.lower() in ("true", "false"):
                self.chess960 = v.lower() == "true"
