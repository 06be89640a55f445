"""xboard's command line for one run of it (a segment of the match): the
options that make it a headless, rule-checking match runner, the engines'
command lines under the wrapper (a UCI engine through polyglot), the time
control and the opening; and the names of the files of each segment."""

import os
import shlex

from .polyglot import held_back_commands, polyglot_ini
from .wrapper import wrapper_command


def seg_name(base, seg, ext):
    return "%s%s.%s" % (base, "" if seg == 1 else ".seg%d" % seg, ext)


def xboard_pause(ms):
    """xboard's -matchPause for a pause of ms between games. xboard 4.9.1 waits
    10 s for any value under 10, so the shortest pause it is given is 10 ms."""
    return max(ms, 10)


def xboard_command(cfg, seg, n_games, engine_first, paths, opening=None):
    """The command line of segment seg, n_games games from the opening of
    that index (None: the start position), the engine under test the first
    program when engine_first; and xboard's roles -> sides
    ({'first': 'engine', 'second': 'peer'} or the other way round)."""
    first, second = (cfg.engine, cfg.peer) if engine_first else (cfg.peer, cfg.engine)
    first_dir, second_dir = ((paths["engine_dir"], paths["peer_dir"]) if engine_first
                             else (paths["peer_dir"], paths["engine_dir"]))
    roles = ("engine", "peer") if engine_first else ("peer", "engine")
    out = paths["dir"]

    def wrapper(status, stderr, drops=()):
        return wrapper_command(os.path.join(out, seg_name(status, seg, "jsonl")),
                               os.path.join(out, stderr), drops)

    def wrapped(program, role):
        argv = program["argv"]
        stderr = role + ".stderr"
        drops = ()
        if program["uci"]:
            # xboard -> wrapper -> polyglot -> wrapper -> UCI engine: the
            # inner wrapper records how the UCI engine itself ended.
            base = "polyglot" if role == "engine" else "polyglot-peer"
            options = cfg.engine_option if role == "engine" else cfg.peer_option
            inner = wrapper(role + "-uci-status", role + ".stderr") + argv
            ini = os.path.join(out, seg_name(base, seg, "ini"))
            with open(ini, "w") as f:
                f.write(polyglot_ini(" ".join(shlex.quote(w) for w in inner),
                                     paths[role + "_dir"], options))
            argv = [cfg.polyglot, ini, "-log", "true",
                    "-lf", os.path.join(out, seg_name(base, seg, "log"))]
            stderr = base + ".stderr"
            drops = held_back_commands(options)
        words = wrapper(role + "-status", stderr, drops) + argv
        return " ".join(shlex.quote(w) for w in words)

    cmd = [cfg.xboard, "-noGUI", "-popupExitMessage", "false", "-matchMode", "true",
           "-matchGames", str(n_games), "-matchPause", str(xboard_pause(cfg.pause)),
           "-autoCallFlag", "true",
           "-soundProgram", "", "-saveSettingsOnExit", "false",
           "-debugMode", "true", "-engineDebugOutput", "1",
           "-nameOfDebugFile", paths["debug"], "-saveGameFile", paths["pgn"],
           "-ruleMoves", "50", "-repeatsToDraw", "3", "-testLegality", "true",
           "-usePolyglotBook", "false", "-ponderNextMove", "false",
           "-fcp", wrapped(first, roles[0]), "-fd", first_dir,
           "-scp", wrapped(second, roles[1]), "-sd", second_dir]
    cmd += cfg.tc["xboard"]
    if opening is not None:
        # A positive index: every game of this run starts from that opening.
        if cfg.openings_kind == "pgn":
            cmd += ["-loadGameFile", cfg.openings_file, "-loadGameIndex", str(opening + 1)]
        else:
            cmd += ["-loadPositionFile", cfg.openings_file,
                    "-loadPositionIndex", str(opening + 1)]
    if first["computer"] is not None:
        cmd += ["-firstComputerString", first["computer"]]
    if second["computer"] is not None:
        cmd += ["-secondComputerString", second["computer"]]
    cmd += cfg.xboard_arg
    return cmd, {"first": roles[0], "second": roles[1]}
