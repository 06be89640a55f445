"""The command line: the options of tools/match, and set_up, which reads and
checks them and makes the match ready to play (the engines found, the
openings read, the output folder made), or says why it cannot be."""

import argparse
import os
import tempfile

from .engines import engine_entry, find_program
from .openings import read_openings, write_openings
from .report import name_sides
from .timecontrol import default_game_timeout, default_stall, parse_tc

REPO = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


class SetupError(Exception):
    """The match cannot be set up; the message says why."""


def parser():
    """The options of tools/match, as argparse reads them."""
    ap = argparse.ArgumentParser(
        prog="match", description="Play games between an engine and a peer under xboard "
        "(headless) and report every game, with the statistics of the match.",
        epilog="Exit status 1 when the engine under test made an illegal move, crashed or "
        "hung (or lost on time, with --fail-on-time); 2 when the match could not start. "
        "The outcome of --sprt does not change the exit status.")
    ap.add_argument("--engine",
                    help="engine under test: a path or command line (default "
                    "build/x64/orvast, with --uci build/x64/orvast-uci)")
    ap.add_argument("--uci", action="store_true",
                    help="the engine under test speaks UCI: xboard plays it through polyglot")
    ap.add_argument("--direct", action="store_true",
                    help="both engines speak UCI and the tool plays them itself, without "
                    "xboard or polyglot: it keeps the clocks, gives both clocks and the "
                    "increment in every go, checks each move's legality with --referee and "
                    "ends a game by the rules or a fault (no adjudication); needs --peer-uci")
    ap.add_argument("--referee", default="stockfish",
                    help="with --direct, the UCI engine whose move list decides what is legal "
                    "(default %(default)s)")
    ap.add_argument("--engine-option", action="append", default=[], metavar="NAME=VALUE",
                    help="with --uci or --direct, a UCI option set in the engine at start "
                    "(repeatable)")
    ap.add_argument("--polyglot", default="polyglot",
                    help="the polyglot program (with --uci or --peer-uci)")
    ap.add_argument("--peer",
                    help="opponent: fairymax, phalanx or any xboard engine command line "
                    "(default fairymax)")
    ap.add_argument("--peer-uci", metavar="CMD",
                    help="opponent that speaks UCI, played through polyglot: a path or "
                    "command line (instead of --peer)")
    ap.add_argument("--peer-option", action="append", default=[], metavar="NAME=VALUE",
                    help="with --peer-uci, a UCI option polyglot sets in the peer at start "
                    "(repeatable)")
    ap.add_argument("--games", "-n", type=int,
                    help="number of games, colours alternating (default 2; with --sprt "
                    "10000, the most the test may take)")
    ap.add_argument("--tc", default="40/1:00",
                    help="time control: MOVES/TIME (40/1:00, TIME in minutes or m:ss) or "
                    "BASE+INC (1+1: BASE in minutes or m:ss, INC in seconds); "
                    "default %(default)s")
    ap.add_argument("--openings", metavar="FILE",
                    help="openings, EPD or FEN lines or PGN games: each is played by a pair "
                    "of games with colours swapped, in the order of the file")
    ap.add_argument("--concurrency", "-j", type=int, default=1, metavar="N",
                    help="games played at once, each run of xboard on a display of its own "
                    "(default %(default)s)")
    ap.add_argument("--sprt", nargs=4, type=float, metavar=("ELO0", "ELO1", "ALPHA", "BETA"),
                    help="sequential probability ratio test of H0 elo0 against H1 elo1 "
                    "(normalized Elo) at error rates alpha and beta; the match stops when "
                    "the log-likelihood ratio crosses a bound")
    ap.add_argument("--book", help="Polyglot book to place as book.bin in the engine's "
                    "working directory")
    ap.add_argument("--out", help="directory for the PGN, logs and engine directories "
                    "(default: a fresh temporary directory, removed at the end unless the "
                    "match fails or --keep is given)")
    ap.add_argument("--keep", action="store_true",
                    help="keep the temporary directory of a match that passes")
    ap.add_argument("--engine-black", action="store_true",
                    help="the engine plays Black in the first game (default White)")
    ap.add_argument("--pause", type=int, default=1000, metavar="MS",
                    help="milliseconds xboard waits between games, 0 to 10000 "
                    "(default %(default)s)")
    ap.add_argument("--fail-on-time", action="store_true",
                    help="also fail when the engine loses a game on time")
    ap.add_argument("--stall", type=float,
                    help="seconds an engine may owe a reply before it counts as hung "
                    "(default: 1.5 control periods + 30)")
    ap.add_argument("--game-timeout", type=float,
                    help="wall-clock seconds one game may last before it counts as hung "
                    "(default: both clocks over 200 moves + 60)")
    ap.add_argument("--xboard", default="xboard", help="the xboard program")
    ap.add_argument("--display", help="use this X display instead of private Xvfbs")
    ap.add_argument("--xboard-arg", action="append", default=[], metavar="ARG",
                    help="extra argument for xboard (repeatable)")
    ap.add_argument("--quiet", "-q", action="store_true", help="no progress lines")
    return ap


def parse_options(texts, flag):
    """[(name, value)] of NAME=VALUE texts; raises ValueError naming the bad one."""
    options = []
    for text in texts:
        name, eq, value = text.partition("=")
        if not eq or not name.strip():
            raise ValueError("bad %s %r (use NAME=VALUE)" % (flag, text))
        options.append((name.strip(), value.strip()))
    return options


def set_up(argv):
    """The configuration the match runs by (cfg), from the command line
    argv; raises SetupError when the match cannot start. cfg.scratch says
    whether the output folder is a temporary one of this run."""
    cfg = parser().parse_args(argv)
    cfg.tc_text = cfg.tc
    cfg.tc = parse_tc(cfg.tc)
    if cfg.tc is None:
        raise SetupError("bad time control %r (use 40/1:00 or 1+1)" % cfg.tc_text)
    if cfg.games is None:
        cfg.games = 10000 if cfg.sprt else 2
    if cfg.games < 1:
        raise SetupError("--games must be at least 1")
    if not 0 <= cfg.pause <= 10000:
        raise SetupError("--pause must be 0 to 10000 ms")
    if not 1 <= cfg.concurrency <= 64:
        raise SetupError("--concurrency must be 1 to 64")
    if cfg.sprt:
        elo0, elo1, alpha, beta = cfg.sprt
        if not (0 < alpha < 1 and 0 < beta < 1 and alpha + beta < 1):
            raise SetupError("--sprt: alpha and beta must be above 0, with a sum below 1")
        if not elo0 < elo1:
            raise SetupError("--sprt: elo0 must be below elo1")
    cfg.stall = cfg.stall or default_stall(cfg.tc)
    cfg.game_timeout = cfg.game_timeout or default_game_timeout(cfg.tc)
    if cfg.direct:
        if not cfg.peer_uci:
            raise SetupError("--direct plays two UCI engines: give the peer with --peer-uci")
        cfg.uci = True
    if cfg.engine is None:
        cfg.engine = os.path.join(REPO, "build", "x64", "orvast-uci" if cfg.uci else "orvast")
    cfg.engine, err = engine_entry(cfg.engine, cfg.uci)
    if err:
        raise SetupError(err)
    if cfg.engine_option and not cfg.uci:
        raise SetupError("--engine-option is for UCI engines (--uci)")
    if cfg.peer and cfg.peer_uci:
        raise SetupError("give --peer or --peer-uci, not both")
    if cfg.peer_option and not cfg.peer_uci:
        raise SetupError("--peer-option is for a UCI peer (--peer-uci)")
    try:
        cfg.engine_option = parse_options(cfg.engine_option, "--engine-option")
        cfg.peer_option = parse_options(cfg.peer_option, "--peer-option")
    except ValueError as e:
        raise SetupError(str(e)) from None
    if cfg.direct:
        cfg.referee = find_program(cfg.referee)
        if cfg.referee is None:
            raise SetupError("the referee engine is not found (Debian package stockfish)")
    elif cfg.uci or cfg.peer_uci:
        cfg.polyglot = find_program(cfg.polyglot)
        if cfg.polyglot is None:
            raise SetupError("polyglot not found (Debian package polyglot)")
    if cfg.peer_uci:
        cfg.peer, err = engine_entry(cfg.peer_uci, True)
    else:
        cfg.peer, err = engine_entry(cfg.peer or "fairymax")
    if err:
        raise SetupError(err)
    cfg.openings_kind, cfg.openings_file = None, None
    if cfg.openings:
        cfg.openings_kind, cfg.openings, err = read_openings(cfg.openings)
        if err:
            raise SetupError(err)
    if not cfg.direct:
        xboard = find_program(cfg.xboard)
        if xboard is None:
            raise SetupError("xboard not found (Debian package xboard)")
        cfg.xboard = xboard
    if cfg.book and not os.path.isfile(cfg.book):
        raise SetupError("book not found: %s" % cfg.book)
    cfg.scratch = not cfg.out
    if cfg.out:
        cfg.out = os.path.abspath(cfg.out)
        os.makedirs(cfg.out, exist_ok=True)
        if os.listdir(cfg.out):
            raise SetupError("output directory is not empty: %s" % cfg.out)
    else:
        cfg.out = tempfile.mkdtemp(prefix="orvast-match-")
    if cfg.openings:
        cfg.openings_file = write_openings(cfg.openings_kind, cfg.openings, cfg.out)
    cfg.own_names = {"engine": cfg.engine["label"], "peer": cfg.peer["label"]}
    cfg.names = {"xboard": "tools/match" if cfg.direct else "xboard"}
    cfg.not_offered = {"engine": set(), "peer": set()}
    name_sides(cfg)
    cfg.faults = []
    cfg.sprt_result = ""
    return cfg
