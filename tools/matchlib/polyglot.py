"""polyglot, the adapter that plays a UCI engine for xboard: its ini file
with the engine's options, the options the engine offered (read from its
logs), and the xboard commands the wrapper in front of it holds back so that
an option given stays in force."""

import os
import re


def ini_escape(text):
    """A value for polyglot's ini file: its special characters take a backslash."""
    return re.sub(r"([;#\[\]=\\])", r"\\\1", text)


def polyglot_ini(engine_command, engine_dir, options):
    """The ini file that has polyglot run a UCI engine for xboard: the engine's
    command and working directory, polyglot's own book off (a UCI engine reads
    its own book, if any), and the engine's options [(name, value)], sent to
    it as setoption at start. (The log goes on polyglot's command line: set
    here, polyglot first opens a stray polyglot.log in its working directory.)"""
    lines = ["[PolyGlot]",
             "EngineCommand = " + ini_escape(engine_command),
             "EngineDir = " + ini_escape(engine_dir),
             "Book = false",
             "Resign = false",
             "ScoreWhite = false",
             "[Engine]"]
    lines += ["%s = %s" % (ini_escape(name), ini_escape(value)) for name, value in options]
    return "\n".join(lines) + "\n"


def offered_options(out, base="polyglot"):
    """The names (lower case, as UCI compares them) of the options the UCI
    engine announced, from polyglot's logs base.log, base.seg2.log, ... in out
    and its sub-folders; None if there is no log."""
    names, found = set(), False
    for folder, _, files in os.walk(out):
        for name in sorted(files):
            if not re.fullmatch(re.escape(base) + r"(\.seg\d+)?\.log", name):
                continue
            found = True
            with open(os.path.join(folder, name), encoding="utf-8", errors="replace") as f:
                for line in f:
                    m = re.search(r"Engine->Adapter: option name (.+?) type ", line)
                    if m:
                        names.add(m.group(1).strip().lower())
    return names if found else None


# xboard's commands that polyglot turns into a UCI option: "memory" (its hash
# size, 64 MB and 4 MB of tablebase cache by default) becomes Hash, "cores"
# (1 by default) Threads. xboard sends them before every game, to both
# engines alike; where an option of the engine's own is given, the wrapper in
# front of polyglot holds them back, so that the value given stays in force.
XBOARD_OPTION_COMMANDS = {"hash": "memory", "threads": "cores"}


def held_back_commands(options):
    """The xboard commands to hold back from polyglot for the options [(name, value)]."""
    return sorted({XBOARD_OPTION_COMMANDS[n.lower()] for n, _ in options
                   if n.lower() in XBOARD_OPTION_COMMANDS})
