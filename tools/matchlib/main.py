"""tools/match from start to end: the command line read (cli.py), the X
servers started, the games played (runner.py), their progress told, the
summary written and printed, the exit status. Also the entry of the wrapper
(match --wrap, wrapper.py)."""

import os
import shutil
import signal
import sys
import threading

from . import cli
from .pgn import merged_pgn
from .processes import start_xvfb, stop_xvfbs
from .report import failures, progress_line, span_of, summary
from .direct import play_direct_unit
from .runner import play_pairs, play_unit
from .wrapper import wrap_main


def interrupted(signum, _frame):
    raise KeyboardInterrupt("signal %d" % signum)


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if argv and argv[0] == "--wrap":
        return wrap_main(argv[1:])

    def fail_setup(msg):
        print("match: %s" % msg, file=sys.stderr)
        return 2

    try:
        cfg = cli.set_up(argv)
    except cli.SetupError as e:
        return fail_setup(str(e))
    # Direct games are always played in pairs, with no X server.
    pairs = bool(cfg.openings or cfg.concurrency > 1 or cfg.sprt or cfg.direct)
    print_lock = threading.Lock()

    def log(msg):
        if not cfg.quiet:
            with print_lock:
                print("match: " + msg, flush=True)

    def uci_note(program):
        if cfg.direct:
            return " (UCI)"
        return " (UCI, through polyglot)" if program["uci"] else ""

    log("output in %s%s" % (cfg.out, " (removed at the end unless the match fails or --keep "
                                     "is given)" if cfg.scratch and not cfg.keep else ""))
    log("%s%s vs %s%s, %d games at %s%s%s%s%s" % (
        " ".join(cfg.engine["argv"]), uci_note(cfg.engine), " ".join(cfg.peer["argv"]),
        uci_note(cfg.peer), cfg.games, cfg.tc_text, ", book " + cfg.book if cfg.book else "",
        ", %d openings" % len(cfg.openings) if cfg.openings else "",
        ", %d at once" % cfg.concurrency if cfg.concurrency > 1 else "",
        ", played directly, the rules by " + cfg.referee if cfg.direct else ""))
    signal.signal(signal.SIGTERM, interrupted)
    signal.signal(signal.SIGHUP, interrupted)
    xvfbs = []
    games = []
    try:
        displays = [cfg.display] * cfg.concurrency if cfg.display or cfg.direct else []
        while len(displays) < (cfg.concurrency if pairs else 1):
            xvfb, display, err = start_xvfb(
                cfg.out, "xvfb-%d.log" % (len(displays) + 1) if pairs else "xvfb.log")
            if err:
                return fail_setup("%s; files kept in %s" % (err, cfg.out))
            xvfbs.append(xvfb)
            displays.append(display)
        if not pairs:
            games, cfg.faults = play_unit(
                cfg, {"first": 1, "count": cfg.games, "opening": None, "dir": cfg.out},
                displays[0], log)
        else:
            def merged(unit_games, faults):
                games.extend(unit_games)
                span = span_of(unit_games)
                cfg.faults += [(side, "%s (%s)" % (f, span)) for side, f in faults]
                line, decision = progress_line(cfg, games, unit_games, span)
                if decision:
                    cfg.sprt_result = decision
                log(line)
                return decision is not None

            dropped = play_pairs(cfg, displays, log, merged,
                                 play_direct_unit if cfg.direct else play_unit)
            if cfg.sprt and not cfg.sprt_result:
                cfg.sprt_result = "SPRT: no decision after %d games" % len(games)
            if dropped:
                cfg.sprt_result += "; %d games begun after the decision are not counted" % (
                    dropped)
            with open(os.path.join(cfg.out, "games.pgn"), "w") as f:
                f.write(merged_pgn(games, cfg))
    except KeyboardInterrupt:
        # Every xboard and engine has been stopped on the way out.
        print("match: interrupted; the files so far are in %s" % cfg.out, file=sys.stderr)
        return 130
    finally:
        stop_xvfbs(xvfbs)
    fails = failures(games, cfg)
    # A temporary folder goes unless something in it is wanted: a failure
    # keeps it, and says so.
    remove = cfg.scratch and not cfg.keep and not fails
    text = summary(games, cfg, fails, pairs, remove)
    with open(os.path.join(cfg.out, "summary.txt"), "w") as f:
        f.write(text)
    print(text, end="")
    if remove:
        shutil.rmtree(cfg.out, ignore_errors=True)
    return 1 if fails else 0
