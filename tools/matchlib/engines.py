"""The engines of a match: finding a program, an engine's command line as the
caller means it (paths taken from the caller's working directory), and what
known xboard engines need (KNOWN_ENGINES)."""

import os
import shlex
import shutil

# Where Debian puts games: looked in after the PATH, which for root lacks them.
EXTRA_PATH = ["/usr/games", "/usr/local/games"]

KNOWN_ENGINES = {
    # Fairy-Max crashes on xboard's "computer" command: send nothing instead.
    "fairymax": {"computer": ""},
    # Phalanx without learning and without its own books plays repeatably.
    "phalanx": {"args": ["-l-", "-b-"]},
}


def find_program(name):
    """A program's absolute path: a path (with a slash) from the caller's
    working directory; a bare name on the PATH (and in /usr/games), else in
    the working directory. None when there is none."""
    if os.sep in name:
        return os.path.abspath(name) if os.path.isfile(name) else None
    path = os.environ.get("PATH", "").split(os.pathsep) + EXTRA_PATH
    found = shutil.which(name, path=os.pathsep.join(path))
    if found is None and os.path.isfile(name) and os.access(name, os.X_OK):
        found = name
    return os.path.abspath(found) if found else None


def absolute_words(words):
    """An engine's arguments as the caller means them: a word that names an
    existing file or folder by a relative path (with a slash) is made
    absolute, since the engine runs in a working directory of its own."""
    return [os.path.abspath(w) if os.sep in w and not os.path.isabs(w) and os.path.exists(w)
            else w for w in words]


def engine_entry(text, uci=False):
    """A command line -> {'argv': [...], 'computer': str or None, 'label': str,
    'uci': bool}. Paths in it are taken from the caller's working directory.
    A UCI engine is played through polyglot, which needs none of the xboard
    engines' special cases."""
    argv = shlex.split(text)
    if not argv:
        return None, "empty engine command"
    prog = find_program(argv[0])
    if prog is None:
        return None, "engine not found: %s" % argv[0]
    base = os.path.basename(prog)
    argv = [argv[0]] + absolute_words(argv[1:])
    if uci:
        return {"argv": [prog] + argv[1:], "computer": None, "label": base, "uci": True}, None
    if base.startswith("gnuchess"):
        return None, "gnuchess's xboard mode deadlocks on a pipe; pick another peer"
    known = KNOWN_ENGINES.get(base, {})
    args = argv[1:] or list(known.get("args", []))
    return {"argv": [prog] + args, "computer": known.get("computer"), "label": base,
            "uci": False}, None
