#!/usr/bin/env python3
"""Tests of tools/match: its readers of xboard's output, and whole matches
under the real xboard with an engine that crashes, hangs, quits or plays an
illegal move on purpose (tests/match/faulty_engine.py, and for UCI engines
under polyglot tests/match/faulty_uci_engine.py)."""

import concurrent.futures
import json
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(REPO, "tools", "match")
FAULTY = os.path.join(HERE, "faulty_engine.py")
FAULTY_UCI = os.path.join(HERE, "faulty_uci_engine.py")

# The tool's code is its package tools/matchlib; the tests import from it
# what they check, and run tools/match itself for whole matches.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(REPO, "tools"))
from matchlib import runner, stats  # noqa: E402
from matchlib.engines import engine_entry  # noqa: E402
from matchlib.direct import clock_words  # noqa: E402
from matchlib.game import Game, classify, game_scores, judge_games  # noqa: E402
from matchlib.openings import (parse_pgn_openings, parse_position_lines,  # noqa: E402
                               pgn_opening_text, read_openings, write_openings)
from matchlib.pgn import attach_pgn, read_pgn  # noqa: E402
from matchlib.polyglot import held_back_commands  # noqa: E402
from matchlib.referee import (START_FEN, Referee, move_of_san, no_mate_possible,  # noqa: E402
                              rule_end, san)
from matchlib.segment import Cancelled  # noqa: E402
from matchlib.timecontrol import default_game_timeout, default_stall, parse_tc  # noqa: E402
from matchlib.wrapper import judge_exit, read_status  # noqa: E402
from matchlib.xboard_log import LogWatcher  # noqa: E402


class TimeControl(unittest.TestCase):
    def test_forms(self):
        cases = [
            ("40/1:00", ["-mps", "40", "-tc", "1:00"], 60, 0),
            ("40/5", ["-mps", "40", "-tc", "5:00"], 300, 0),
            ("1+1", ["-tc", "1:00", "-inc", "1"], 60 + 40, 1),
            ("0:30+0.5", ["-tc", "0:30", "-inc", "0.5"], 30 + 20, 0.5),
            ("0+2", ["-tc", "0:00", "-inc", "2"], 80, 2),
        ]
        for text, args, period, inc in cases:
            with self.subTest(text):
                tc = parse_tc(text)
                self.assertEqual(tc["xboard"], args)
                self.assertEqual(tc["period"], period)
                self.assertEqual(tc["inc"], inc)

    def test_rejected(self):
        for text in ["40", "0/1:00", "40/0", "1:75+1", "0+0", "1+", "abc", "40/1:00+1"]:
            with self.subTest(text):
                self.assertIsNone(parse_tc(text))

    def test_limits_outlast_the_clocks(self):
        # 40/1:00 over 200 moves is five periods of 60 s for each side.
        self.assertEqual(default_game_timeout(parse_tc("40/1:00")), 660)
        self.assertEqual(default_game_timeout(parse_tc("1+1")), 2 * 260 + 60)
        self.assertGreater(default_stall(parse_tc("40/0:20")), 20)


class Options(unittest.TestCase):
    def test_bad_options_are_refused_before_the_match(self):
        engine = ["--engine", "/usr/games/fairymax"]
        tmp = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, tmp)
        bad_openings = os.path.join(tmp, "bad.epd")
        with open(bad_openings, "w") as f:
            f.write("# side to move x\nrnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR x KQkq -\n")
        cases = [
            (["--pause", "-1"], "pause"),
            (["--pause", "10001"], "pause"),
            (["--pause", "abc"], "pause"),
            (["--pause", "0.5"], "pause"),
            (engine + ["--engine-option", "Hash=16"], "--uci"),
            (engine + ["--uci", "--engine-option", "Hash"], "NAME=VALUE"),
            (engine + ["--uci", "--engine-option", "=16"], "NAME=VALUE"),
            (engine + ["--uci", "--polyglot", "/nonexistent/polyglot"], "polyglot not found"),
            (engine + ["--peer-option", "Threads=1"], "--peer-uci"),
            (engine + ["--peer", "fairymax", "--peer-uci", "/usr/games/fairymax"], "not both"),
            (engine + ["--peer-uci", "/usr/games/fairymax", "--peer-option", "Threads"],
             "NAME=VALUE"),
            (engine + ["--concurrency", "0"], "--concurrency"),
            (engine + ["--sprt", "0", "5", "0.05", "0.95"], "alpha and beta"),
            (engine + ["--sprt", "5", "5", "0.05", "0.05"], "elo0 must be below elo1"),
            (engine + ["--openings", "/nonexistent/openings.epd"], "cannot read openings"),
            (engine + ["--openings", bad_openings], "line 2: side to move 'x'"),
            (engine + ["--direct"], "--peer-uci"),
            (engine + ["--direct", "--peer-uci", "/usr/games/fairymax", "--referee",
                       "/nonexistent/stockfish"], "referee"),
        ]
        for args, message in cases:
            with self.subTest(args):
                proc = subprocess.run([sys.executable, TOOL] + args +
                                      ["--xboard", "/nonexistent/xboard"], capture_output=True,
                                      text=True, timeout=30)
                self.assertEqual(proc.returncode, 2, proc.stderr)
                self.assertIn(message, proc.stderr)


class EnginePaths(unittest.TestCase):
    def test_taken_from_the_callers_directory(self):
        # The engines run in working directories of their own: a relative
        # path in an engine's command (the program or an argument naming a
        # file) is made absolute from where the tool was started; a bare
        # name is a program on the PATH first, else one in that directory.
        tmp = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, tmp)
        os.makedirs(os.path.join(tmp, "sub"))
        for name in ("eng", os.path.join("sub", "eng2")):
            with open(os.path.join(tmp, name), "w") as f:
                f.write("#!/bin/sh\n")
            os.chmod(os.path.join(tmp, name), 0o755)
        open(os.path.join(tmp, "sub", "book.bin"), "w").close()
        old = os.getcwd()
        os.chdir(tmp)
        self.addCleanup(os.chdir, old)
        cases = [
            ("eng", [os.path.join(tmp, "eng")]),
            ("sub/eng2 --book sub/book.bin 1 sub/missing", [
                os.path.join(tmp, "sub", "eng2"), "--book",
                os.path.join(tmp, "sub", "book.bin"), "1", "sub/missing"]),
            ("./eng /etc/hostname", [os.path.join(tmp, "eng"), "/etc/hostname"]),
            ("sh -c true", [shutil.which("sh"), "-c", "true"]),
        ]
        for text, argv in cases:
            for uci in (False, True):
                with self.subTest(text=text, uci=uci):
                    entry, err = engine_entry(text, uci)
                    self.assertIsNone(err)
                    self.assertEqual(entry["argv"], argv)
        self.assertEqual(engine_entry("sub/nothing")[1], "engine not found: sub/nothing")


class Termination(unittest.TestCase):
    def test_xboard_texts(self):
        # Texts xboard 4.9.1 writes as the reason of a game's end.
        cases = [
            ("Xboard adjudication: Checkmate", "mate"),
            ("Black mates", "mate"),
            ("White wins on time", "time"),
            ("Black's flag fell", "time"),
            ("Xboard: Forfeit due to invalid move: e1e3 (e1e3 via `0, `0) res=24", "illegal move"),
            ('Illegal move "e2e5" from white machine', "illegal move"),
            ("White resigns", "resign"),
            ("Xboard adjudication: Insufficient mating material", "draw rule"),
            ("Xboard adjudication: 50-move rule", "draw rule"),
            ("Xboard adjudication: repetition draw", "draw rule"),
            ("Draw claim: 3-fold repetition", "draw rule"),
            ("Xboard adjudication: Stalemate", "draw rule"),
            ("False draw claim: 'Draw by repetition'", "false claim"),
            ("polyglot: resign (illegal engine move by white: e1e3)", "illegal move"),
            ("Error writing to first chess program", "crash/disconnect"),
            ("Error: first chess program (orvast) exited unexpectedly", "crash/disconnect"),
            ("Draw agreed", "draw agreed"),
            ("Xboard adjudication: long game", "adjudication"),
            ("something new", "other"),
        ]
        for text, category in cases:
            with self.subTest(text):
                self.assertEqual(classify(text), category)

    def test_engine_ends(self):
        def rec(code=0, sig=None, forwarded=()):
            return {"code": code, "signal": sig, "forwarded": list(forwarded)}

        cases = [
            (rec(0), True, None),
            (rec(sig="SIGTERM", forwarded=["SIGINT", "SIGTERM"]), True, None),
            (rec(sig="SIGKILL", forwarded=["SIGTERM", "SIGKILL"]), True, None),
            (rec(0, forwarded=["SIGTERM"]), False, None),
            (rec(sig="SIGSEGV", forwarded=["SIGINT"]), True, "killed by SIGSEGV"),
            (rec(sig="SIGINT", forwarded=["SIGINT"]), False,
             "killed by SIGINT from the front end"),
            (rec(1), True, "exit status 1"),
            (rec(0, forwarded=["SIGINT"]), False, "exited (status 0) in mid-match, without quit"),
            # Writing after the front end closed its pipes on quit.
            (rec(sig="SIGPIPE"), True, None),
            (rec(sig="SIGPIPE"), False, "killed by SIGPIPE"),
        ]
        for r, quit_sent, fault in cases:
            with self.subTest(r=r, quit_sent=quit_sent):
                self.assertEqual(judge_exit(r, quit_sent), fault)



class Statistics(unittest.TestCase):
    # Worked by hand (E(s) = -400 log10(1/s - 1), z = 1.95996):
    #  W 6, D 2, L 2, by games: s = 7/10 = 0.7, E = 147.19. Variance per game
    #   0.6*0.3^2 + 0.2*0.2^2 + 0.2*0.7^2 = 0.16, standard error sqrt(0.016) =
    #   0.126491; s -/+ z*se = 0.452082 .. 0.947918, E = -33.40 .. +504.03,
    #   margin (504.03 + 33.40)/2 = 268.72. nElo = 0.2/0.4 * 347.436 = 173.72,
    #   its margin z*se/0.4 * 347.436 = 215.34.
    #  Pairs [1, 2, 4, 2, 1] (LL .. WW; 20 games, W 4, D 12, L 4): pair scores
    #   0, .25, .5, .75, 1 at .1, .2, .4, .2, .1: s = 0.5, variance
    #   2*(.1*.25 + .2*.0625) = 0.075, se = sqrt(0.0075) = 0.086603,
    #   0.5 + z*se = 0.669741, E = 122.82 = the margin (symmetric).
    #  Pairs [0, 1, 3, 4, 2] (W 10, D 7, L 3): s = (.25 + 1.5 + 3 + 2)/10 =
    #   0.675, E = 126.97; variance (.425^2 + 3*.175^2 + 4*.075^2 + 2*.325^2)/10
    #   = 0.050625, se = 0.0711512, bounds 0.535546 .. 0.814454, E = 24.74 ..
    #   256.97, margin 116.11; nElo = 0.175/sqrt(2*0.050625) * 347.436 = 191.08.
    def test_elo_and_interval(self):
        cases = [
            ((6, 2, 2), None, "trinomial", 147.19, 268.72, -33.40, 504.03, 173.72, 215.34),
            ((4, 12, 4), [1, 2, 4, 2, 1], "pentanomial", 0.0, 122.82, -122.82, 122.82, 0.0,
             None),
            ((10, 7, 3), [0, 1, 3, 4, 2], "pentanomial", 126.97, 116.11, 24.74, 256.97,
             191.08, None),
            # An unpaired game makes it a count of games again.
            ((6, 2, 2), [1, 1, 2, 0, 0], "trinomial", 147.19, 268.72, -33.40, 504.03, 173.72,
             None),
        ]
        for wdl, penta, model, elo, margin, low, high, nelo, nelo_margin in cases:
            with self.subTest(wdl=wdl, penta=penta):
                est = stats.estimate(*wdl, penta)
                self.assertEqual(est["model"], model)
                self.assertAlmostEqual(est["elo"], elo, delta=0.01)
                self.assertAlmostEqual(est["elo_margin"], margin, delta=0.01)
                self.assertAlmostEqual(est["elo_low"], low, delta=0.01)
                self.assertAlmostEqual(est["elo_high"], high, delta=0.01)
                self.assertAlmostEqual(est["nelo"], nelo, delta=0.01)
                if nelo_margin is not None:
                    self.assertAlmostEqual(est["nelo_margin"], nelo_margin, delta=0.01)
        # Without spread there is no interval; a clean sweep is infinitely strong.
        draws = stats.estimate(0, 10, 0, [0, 0, 5, 0, 0])
        self.assertEqual((draws["elo"], draws["elo_margin"], draws["nelo"]), (0.0, None, None))
        self.assertEqual(stats.estimate(2, 0, 0, [0, 0, 0, 0, 1])["elo"], float("inf"))
        self.assertIsNone(stats.estimate(0, 0, 0, [0] * 5))
        self.assertEqual(stats.report_lines(6, 2, 2, [1, 1, 2, 0, 0])[0],
                         "Elo: +147.2 +/- 268.7 (95 %, trinomial over 10 games; "
                         "interval -33.4 .. +504.0), nElo: +173.7 +/- 215.3")

    def test_pentanomial_counts(self):
        # Pairs WW, WD, WL, DD, LD, LL; a pair with an unfinished game and an
        # odd last game are not counted.
        scores = [1, 1, 1, 0.5, 1, 0, 0.5, 0.5, 0.5, 0, 0, 0, None, 1, 1]
        self.assertEqual(stats.pentanomial(scores), [1, 1, 2, 1, 1])
        self.assertEqual(stats.wdl(scores), (6, 4, 4))
        # The engine's score is taken from its side, whatever its colour.
        games = []
        for number, (white, result) in enumerate([("engine", "1-0"), ("peer", "1-0"),
                                                  ("engine", "1/2-1/2"), ("peer", "0-1")], 1):
            g = Game(number)
            g.white, g.black = white, "peer" if white == "engine" else "engine"
            g.result = result
            games.append(g)
        judge_games(games)
        self.assertEqual(game_scores(games), [1.0, 0.0, 0.5, 1.0])

    def test_sprt(self):
        # Bounds ln(beta/(1-alpha)) and ln((1-beta)/alpha).
        self.assertAlmostEqual(stats.sprt_bounds(0.05, 0.05)[0], -2.944439, places=5)
        self.assertAlmostEqual(stats.sprt_bounds(0.05, 0.05)[1], 2.944439, places=5)
        self.assertAlmostEqual(stats.sprt_bounds(0.05, 0.1)[0], -2.251292, places=5)
        self.assertAlmostEqual(stats.sprt_bounds(0.05, 0.1)[1], 2.890372, places=5)
        # LLR = N/2 ln(v0/v1), v_i = v + (s - s_i)^2 (the squared distances of
        # the pair scores from s_i), s_i = 0.5 + nelo_i * sqrt(2v) / 347.436.
        #  [0, 20, 60, 80, 40] (scores as [0, 1, 3, 4, 2] above: s = 0.675,
        #   v = 0.050625, sqrt(2v) = 0.318198), [0, 10]: s0 = 0.5, s1 = 0.509158,
        #   v0 = 0.08125, v1 = 0.078128, LLR = 100 * ln(1.039962) = 3.918: H1.
        #  The first tenth of it: 0.392, between the bounds.
        #  [400, 800, 1600, 800, 400]: s = 0.5, v = 0.075, sqrt(2v) = 0.387298,
        #   [0, 10]: s1 = 0.511147, v1 = 0.075124, LLR = 2000 * ln(0.075 /
        #   0.075124) = -3.311: H0.
        #  [80, 160, 120, 40, 0] (s = 0.325, v = 0.050625), [0, 5]: s1 =
        #   0.504579, v0 = 0.08125, v1 = 0.082874, LLR = 200 * ln(0.98040) =
        #   -3.957: H0.
        cases = [
            ([0, 20, 60, 80, 40], (0, 10), 3.918, "H1"),
            ([0, 2, 6, 8, 4], (0, 10), 0.392, None),
            ([400, 800, 1600, 800, 400], (0, 10), -3.311, "H0"),
            ([80, 160, 120, 40, 0], (0, 5), -3.957, "H0"),
            ([0, 0, 7, 0, 0], (0, 5), 0.0, None),
        ]
        for penta, (elo0, elo1), llr, verdict in cases:
            with self.subTest(penta=penta):
                value, lower, upper, got = stats.sprt_status(penta, elo0, elo1, 0.05, 0.05)
                self.assertAlmostEqual(value, llr, delta=0.002)
                self.assertEqual(got, verdict)
        self.assertEqual(stats.sprt_line([0, 20, 60, 80, 40], 0, 10, 0.05, 0.05),
                         "LLR: 3.92 (-2.94, 2.94) [0.00, 10.00]: H1 accepted")


EPD = """# two positions and a comment
rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - hmvc 2; fmvn 3; id "Petrov; 2...Nf6";

r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3
rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq -
rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP2PPP/RNBQKBNR b KQkq d3 c0 "d4 e5"; bm exd4;
"""

OPENINGS_PGN = """[Event "one"]
[Opening "Ruy Lopez"]

1. e4 e5 {the main line} 2. Nf3 (2. f4 exf4 3. Nf3) Nc6 $1 3. Bb5 *

[Event "two"]
[SetUp "1"]
[FEN "rnbqkbnr/pppp1ppp/8/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - 1 2"]

2... Nc6 3. Bc4 Bc5 1/2-1/2
1. d4 d5 2. c4 *
"""


class Openings(unittest.TestCase):
    def test_epd_and_fen_lines(self):
        openings, errors = parse_position_lines(EPD)
        self.assertEqual(errors, [])
        self.assertEqual([(o["fen"], o["label"]) for o in openings], [
            ("rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3",
             "Petrov; 2...Nf6"),
            ("r1bqkbnr/pppp1ppp/2n5/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - 2 3", "line 4"),
            ("rnbqkbnr/ppp1pppp/8/3pP3/8/8/PPPP1PPP/RNBQKBNR b KQkq - 0 1", "line 5"),
            ("rnbqkbnr/pppp1ppp/8/4p3/3P4/8/PPP2PPP/RNBQKBNR b KQkq d3 0 1", "d4 e5")])

    def test_bad_positions(self):
        start = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR"
        cases = [
            ("rnbqkbnr/pppppppp/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "7 ranks, not 8"),
            ("rnbqkbnr/pppppppp/9/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "unknown letters"),
            ("rnbqkbnr/ppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "rank 7 is not 8 squares"),
            ("rnbqqbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq -", "not one king a side"),
            ("rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNp w KQkq -", "first or last rank"),
            (start + " w KQkx -", "castling rights"),
            (start + " w KQkq e3", "en-passant square"),
            (start + " w KQkq - 0 0", "move counters"),
            (start + " w KQkq - bm e4", "unreadable EPD operations"),
            (start + " w", "not a FEN or EPD position"),
        ]
        for line, message in cases:
            with self.subTest(line):
                openings, errors = parse_position_lines("\n" + line + "\n")
                self.assertEqual(openings, [])
                self.assertEqual(len(errors), 1)
                self.assertTrue(errors[0].startswith("line 2: "), errors)
                self.assertIn(message, errors[0])

    def test_pgn_games(self):
        openings, errors = parse_pgn_openings(OPENINGS_PGN)
        self.assertEqual(errors, [])
        self.assertEqual([o["moves"] for o in openings],
                         [["e4", "e5", "Nf3", "Nc6", "Bb5"], ["Nc6", "Bc4", "Bc5"],
                          ["d4", "d5", "c4"]])
        self.assertEqual([o["label"] for o in openings], ["Ruy Lopez", "Nc6 Bc4 Bc5", "d4 d5 c4"])
        # What xboard is given: plain games, numbered from the FEN's move.
        self.assertEqual(pgn_opening_text(openings[1], 2),
                         '[Event "Opening 2"]\n[SetUp "1"]\n[FEN "%s"]\n[Result "*"]\n\n'
                         '2... Nc6 3. Bc4 Bc5 *\n\n' % openings[1]["fen"])
        self.assertIn("\n1. e4 e5 2. Nf3 Nc6 3. Bb5 *\n", pgn_opening_text(openings[0], 1))
        _, errors = parse_pgn_openings("1. e4 e5 2. Nf3 Nc9 *\n")
        self.assertEqual(errors, ["game 1: 'Nc9' is not a move"])

    def test_files(self):
        # The kind of file is told from its name or first line; the project's
        # own file reads without error, every position once.
        kind, openings, err = read_openings(os.path.join(REPO, "tools", "openings.epd"))
        self.assertEqual((kind, err), ("fen", None))
        self.assertGreaterEqual(len(openings), 40)
        self.assertEqual(len({o["fen"] for o in openings}), len(openings))
        tmp = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, tmp)
        for name, text, kind, count in [("a.txt", OPENINGS_PGN, "pgn", 3),
                                        ("b.pgn", "1. e4 *\n", "pgn", 1),
                                        ("c.epd", EPD, "fen", 4)]:
            path = os.path.join(tmp, name)
            with open(path, "w") as f:
                f.write(text)
            got_kind, openings, err = read_openings(path)
            self.assertEqual((got_kind, len(openings), err), (kind, count, None))
            written = write_openings(kind, openings, tmp)
            # xboard's index N is the N-th opening of the file written.
            if kind == "fen":
                with open(written) as f:
                    self.assertEqual(f.read().splitlines(), [o["fen"] for o in openings])
            else:
                self.assertEqual(len(read_pgn(written)), count)


class Scheduling(unittest.TestCase):
    """Pairs played side by side join the match in game order, whatever order
    they end in; once the match is decided the pairs still playing stop."""

    def run_pairs(self, games, concurrency, decide_after=None):
        cfg = type("Cfg", (), {})()
        cfg.games, cfg.concurrency, cfg.openings = games, concurrency, [{"label": "a"}] * 3
        cfg.out = "/nonexistent"
        in_use, seen, merged, lock = set(), [], [], threading.Lock()

        def fake_unit(cfg_, unit, display, log, cancel):
            with lock:
                self.assertNotIn(display, in_use)
                in_use.add(display)
                seen.append(unit["index"])
            try:
                # Pair k ends after (3 - k % 3) tenths of a second: later pairs first.
                deadline = time.time() + 0.1 * (3 - unit["index"] % 3)
                while time.time() < deadline:
                    if cancel.is_set():
                        raise Cancelled()
                    time.sleep(0.01)
                result = []
                for n in range(unit["first"], unit["first"] + unit["count"]):
                    g = Game(n)
                    g.opening = unit["opening"]
                    result.append(g)
                return result, [("peer", "fault in pair %d" % unit["index"])]
            finally:
                with lock:
                    in_use.discard(display)

        def on_merged(unit_games, faults):
            merged.append(([g.number for g in unit_games], unit_games[0].opening, faults))
            return decide_after is not None and len(merged) == decide_after

        # play_pairs plays each unit through runner.play_unit.
        original = runner.play_unit
        runner.play_unit = fake_unit
        try:
            dropped = runner.play_pairs(cfg, [":1", ":2", ":3"][:concurrency], None, on_merged)
        finally:
            runner.play_unit = original
        return merged, dropped, seen

    def test_order_and_stop(self):
        merged, dropped, seen = self.run_pairs(7, 3)
        self.assertEqual([m[0] for m in merged], [[1, 2], [3, 4], [5, 6], [7]])
        self.assertEqual([m[1] for m in merged], [0, 1, 2, 0])  # openings in turn
        self.assertEqual(merged[1][2], [("peer", "fault in pair 1")])
        self.assertEqual(dropped, 0)
        # Decided at the second pair: pairs 3 and 4, begun by then, are not counted.
        merged, dropped, seen = self.run_pairs(20, 3, decide_after=2)
        self.assertEqual([m[0] for m in merged], [[1, 2], [3, 4]])
        self.assertEqual(dropped, len(seen) * 2 - 4)
        self.assertLessEqual(len(seen), 5)


PGN = """[Event "Computer Chess Game"]
[Round "1"]
[White "Orvast 0171"]
[Black "Fairy-Max 5.0b"]
[Result "0-1"]

1. e4 {+0.30/9 0.2} e5 $1 2. Nf3 (2. f4 exf4) Nc6 {+0.1/7} 3. Bb5 {book}
a6 4... Nf6 {Black wins on time} 0-1

[Event "Computer Chess Game"]
[Round "2"]
[White "Fairy-Max 5.0b"]
[Black "Orvast 0171"]
[Result "1/2-1/2"]

1. d4 d5 {Xboard adjudication: repetition draw} 1/2-1/2
"""


def wait_taken(pid, signum, timeout=60):
    """Waits until the process has taken the signal (no longer pending) and
    sleeps again; False after the timeout."""
    bit = 1 << (signum - 1)
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        with open("/proc/%d/status" % pid) as f:
            fields = dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)
        pending = int(fields["SigPnd"], 16) | int(fields["ShdPnd"], 16)
        if not pending & bit and fields["State"].startswith("S"):
            return True
        time.sleep(0.01)
    return False


class Wrapper(unittest.TestCase):
    def test_a_signal_during_a_record_is_survived(self):
        # xboard sends interrupts in quick pairs. A second signal that arrives
        # while the handler of the first is still writing its record must not
        # kill the wrapper (and the engine with it). The record file is a full
        # pipe here, so the first record blocks until the test drains it.
        with tempfile.TemporaryDirectory() as tmp:
            status = os.path.join(tmp, "status")
            os.mkfifo(status)
            reader = os.open(status, os.O_RDONLY | os.O_NONBLOCK)
            engine = ("import signal, sys\n"
                      "signal.signal(signal.SIGINT, lambda *_: None)\n"
                      "print('ready', flush=True)\n"
                      "sys.stdin.readline()\n")
            proc = subprocess.Popen(
                [sys.executable, TOOL, "--wrap", status, os.path.join(tmp, "err"), "--",
                 sys.executable, "-c", engine],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True)
            self.assertEqual(proc.stdout.readline().strip(), "ready")
            filler = os.open(status, os.O_WRONLY | os.O_NONBLOCK)
            try:
                while True:
                    os.write(filler, b" " * 4096)
            except BlockingIOError:
                pass
            os.close(filler)
            for _ in range(3):
                proc.send_signal(signal.SIGINT)
                # Two signals the wrapper has not yet taken would merge into
                # one: each is sent once the one before has been taken and
                # its handler is blocked in its record again.
                self.assertTrue(wait_taken(proc.pid, signal.SIGINT), "signal not taken")
            received = b""
            deadline = time.time() + 2
            while time.time() < deadline:
                try:
                    received += os.read(reader, 65536)
                except BlockingIOError:
                    time.sleep(0.05)
            proc.stdin.write("quit\n")
            proc.stdin.close()
            code = proc.wait(timeout=30)
            try:
                received += os.read(reader, 65536)
            except BlockingIOError:
                pass
            os.close(reader)
        self.assertEqual(code, 0)
        records = [json.loads(line) for line in received.decode().split("\n")
                   if line.strip().startswith("{")]
        self.assertEqual([r["sig"] for r in records if r["ev"] == "signal"], ["SIGINT"] * 3)
        self.assertEqual(records[-1]["ev"], "exit")
        self.assertEqual(records[-1]["code"], 0)


    def test_held_back_commands(self):
        # In front of polyglot the wrapper keeps the commands given with
        # --drop from the engine and passes every other line on, in order.
        with tempfile.TemporaryDirectory() as tmp:
            status = os.path.join(tmp, "status")
            engine = "import sys\nfor line in sys.stdin: print('got ' + line.strip(), flush=True)\n"
            proc = subprocess.run(
                [sys.executable, TOOL, "--wrap", status, os.path.join(tmp, "err"),
                 "--drop", "memory", "--drop", "cores", "--", sys.executable, "-c", engine],
                input="protover 2\nmemory 68\ncores 1\ncoresx 2\nnew\n", capture_output=True,
                text=True, timeout=30)
            with open(status) as f:
                records = [json.loads(line) for line in f]
        self.assertEqual(proc.stdout.splitlines(), ["got protover 2", "got coresx 2", "got new"])
        self.assertEqual([r["line"] for r in records if r["ev"] == "dropped"],
                         ["memory 68", "cores 1"])
        self.assertEqual(records[-1]["code"], 0)
        # Which commands are held back follows from the options given.
        self.assertEqual(held_back_commands([("Threads", "4"), ("OwnBook", "false")]),
                         ["cores"])
        self.assertEqual(held_back_commands([("hash", "16"), ("THREADS", "2")]),
                         ["cores", "memory"])
        self.assertEqual(held_back_commands([]), [])


class Pgn(unittest.TestCase):
    def test_games_moves_and_last_comment(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "g.pgn")
            with open(path, "w") as f:
                f.write(PGN)
            games = read_pgn(path)
        self.assertEqual(len(games), 2)
        self.assertEqual(games[0]["moves"], ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Nf6"])
        self.assertEqual(games[0]["headers"]["Result"], "0-1")
        self.assertEqual(games[0]["end"], "Black wins on time")
        self.assertEqual(games[1]["moves"], ["d4", "d5"])
        self.assertEqual(read_pgn(os.path.join(REPO, "no-such.pgn")), [])

    def test_records_found_by_round(self):
        # Games 5-7 in one run of xboard: game 6 ended on time before a move
        # was made, so xboard saved no record for it.
        games = [Game(n) for n in (5, 6, 7)]
        pgn = [{"headers": {"Round": r, "Result": res}, "moves": ["e4"] * n}
               for r, res, n in (("1", "1-0", 30), ("3", "0-1", 12))]
        attach_pgn(games, pgn, 5)
        self.assertEqual([(g.plies, g.result) for g in games], [(30, "1-0"), (0, "*"), (12, "0-1")])


# Two games as xboard 4.9.1 logs them (trimmed): the engine under test is the
# first program; in game 2 it plays Black. Sends of one command in two writes
# ("usermove " then the move) share one line.
DEBUG_LOG = """StartChildProcess (dir="/x/engine") /x/orvast
10 >first : xboard
protover 2
12 <first : feature myname="Orvast 0171"
12 <first : feature done=1
20 >first : new
random
20 >first : force
New game (1): Orvast 0171-Fairy-Max 5.0b (w)
410 >first : computer
410 >second: 410 >first : black
410 >first : white
410 >first : go
415 <first : # Bookmove:move e2e4
415 <first : move e2e4
420 >second: e2e4
900 <second: move e7e5
900 >first : usermove 900 >first : e7e5
1500 <first : move g1f3
1600 <second: move d8h4
1601 >first : usermove 1601 >first : d8h4
GameEnds(27, Xboard adjudication: Checkmate, 4)
1602 >first : result 0-1 {Xboard adjudication: Checkmate}
1602 >first : force
GameEnds(0, (null), 2)
1700 >first : new
random
1700 >first : force
New game (2): Orvast 0171-Fairy-Max 5.0b (b)
2700 >second: go
2800 <second: move d2d4
2800 >first : time 2000
2800 >first : usermove 2800 >first : d2d4
2800 >first : black
2800 >first : go
GameEnds(26, Black wins on time, 4)
5000 >first : result 1-0 {Black wins on time}
GameEnds(26, Black wins on time, 2)
5001 >first : quit
5001 >second: quit
"""


class DebugLog(unittest.TestCase):
    def watch(self, text):
        d = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, d)
        path = os.path.join(d, "debug.log")
        self.now = 100.0
        w = LogWatcher(path, {"first": "engine", "second": "peer"}, 1,
                       clock=lambda: self.now)
        with open(path, "w") as f:
            f.write(text)
        return w

    def test_two_games(self):
        w = self.watch(DEBUG_LOG)
        w.poll()
        w.finish_current()
        self.assertEqual(len(w.games), 2)
        g1, g2 = w.games
        self.assertEqual((g1.number, g1.white, g1.black), (1, "engine", "peer"))
        self.assertEqual((g1.result, g1.category, g1.loser), ("0-1", "mate", None))
        self.assertEqual(g1.plies, 4)  # the mating move came from the peer's side
        self.assertEqual(g1.book, 1)
        self.assertAlmostEqual(g1.seconds, (1602 - 410) / 1000.0)
        self.assertEqual((g2.white, g2.black), ("peer", "engine"))
        self.assertEqual((g2.result, g2.category), ("1-0", "time"))
        self.assertEqual(w.roles["first"].myname, "Orvast 0171")
        self.assertEqual(w.roles["first"].quit_ms, 5001)

    def test_owed_replies(self):
        lines = DEBUG_LOG.splitlines(keepends=True)
        cut = next(i for i, line in enumerate(lines) if line.startswith("1601 "))
        w = self.watch("".join(lines[: cut + 1]))
        w.poll()
        # Sent the mating move, the engine owes a reply ...
        self.assertEqual(w.roles["first"].owing, 100.0)
        self.assertIsNone(w.roles["second"].owing)
        # ... which it never has to give once the game is over by mate.
        with open(w.path, "a") as f:
            f.writelines(lines[cut + 1: cut + 3])
        w.poll()
        self.assertIsNone(w.roles["first"].owing)

    def test_book_moves_of_a_uci_engine(self):
        # Under polyglot a UCI engine's "info string" arrives as a thinking
        # line; one that announces a book move makes the next move a book move,
        # once however often it is repeated; a note that there is no book file
        # does not.
        w = self.watch("""New game (1): Orvast 0171-Fairy-Max 5.0b (w)
10 >first : go
11 <first : 1 +0 0 0 info Book move e2e4 (weight 120)
11 <first : 1 +0 0 0 info Book move e2e4 (weight 120)
11 <first : move e2e4
20 <second: move e7e5
21 >first : usermove 21 >first : e7e5
22 <first : 1 +0 0 0 info string no book file book.bin
30 <first : 1 +15 0 40 Nf3
30 <first : move g1f3
40 <second: move d8h4
GameEnds(27, Xboard adjudication: Checkmate, 4)
41 >first : result 0-1 {Xboard adjudication: Checkmate}
""")
        w.poll()
        w.finish_current()
        self.assertEqual((w.games[0].plies, w.games[0].book), (4, 1))

    def test_time_loss_keeps_the_debt(self):
        # An engine that lost on time while thinking still owes its move: if
        # it never sends one, it is hung, not merely slow.
        lines = DEBUG_LOG.splitlines(keepends=True)
        cut = next(i for i, line in enumerate(lines) if line.startswith("5000 "))
        w = self.watch("".join(lines[: cut + 1]))
        w.poll()
        self.assertIsNotNone(w.roles["first"].owing)
        self.assertIsNone(w.roles["second"].owing)


# The engine (first) plays Black in game 1 and thinks on past its clock; the
# move it ends with arrives in game 2, where it plays White, and xboard takes
# it as White's first move there.
OVERRUN_LOG = """New game (1): Orvast 0171-Fairy-Max 5.0b (b)
100 >second: go
150 <second: move e2e4
150 >first : usermove 150 >first : e2e4
GameEnds(26, White wins on time, 4)
60200 >first : result 1-0 {White wins on time}
60200 >first : force
New game (2): Orvast 0171-Fairy-Max 5.0b (w)
61300 >first : go
75000 <first : move e7e5
GameEnds(27, Illegal move "e7e5" from white machine, 4)
75000 >first : result 0-1 {Illegal move "e7e5" from white machine}
"""


class Overrun(unittest.TestCase):
    def test_late_move_is_a_time_fault(self):
        d = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, d)
        path = os.path.join(d, "debug.log")
        with open(path, "w") as f:
            f.write(OVERRUN_LOG)
        w = LogWatcher(path, {"first": "engine", "second": "peer"}, 1)
        w.poll()
        w.finish_current(final=True)
        judge_games(w.games)
        g1, g2 = w.games
        self.assertEqual((g1.category, g1.loser), ("time", "engine"))
        self.assertEqual(g2.notes, ["engine still thinking from game 1"])
        self.assertEqual(g2.loser, "engine")
        self.assertEqual(g2.category, "time")
        self.assertTrue(g2.text.startswith("late move e7e5 from its search in game 1; xboard: "))
        self.assertIsNone(w.roles["first"].overrun)

    def test_illegal_move_without_overrun_stays_illegal(self):
        g = Game(1)
        g.white, g.black, g.result = "engine", "peer", "0-1"
        g.category = "illegal move"
        g.late = [("peer", "e7e5", 1)]
        judge_games([g])
        self.assertEqual((g.loser, g.category), ("engine", "illegal move"))


def xboard_available():
    return (shutil.which("xboard", path="/usr/games:" + os.environ.get("PATH", ""))
            and shutil.which("Xvfb") and os.path.exists("/usr/games/fairymax")
            and os.path.exists("/usr/games/phalanx"))


@unittest.skipUnless(xboard_available(), "needs xboard, Xvfb, fairymax and phalanx")
class RealMatches(unittest.TestCase):
    def run_match(self, engine, *args):
        out = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, out, True)
        proc = subprocess.run(
            [sys.executable, TOOL, "-q", "--engine", engine, "--peer", "phalanx", "--out", out]
            + list(args), capture_output=True, text=True, timeout=240)
        return proc, out

    def run_matches(self, runs):
        """Several matches [(engine, args)] side by side: [(proc, out)]."""
        with concurrent.futures.ThreadPoolExecutor(len(runs)) as pool:
            return list(pool.map(lambda run: self.run_match(run[0], *run[1]), runs))

    def test_clean_match_with_book_in_engine_directory(self):
        with tempfile.NamedTemporaryFile(suffix=".bin") as book:
            book.write(b"\0" * 16)
            book.flush()
            proc, out = self.run_match("fairymax", "--games", "1", "--tc", "0:05+0",
                                       "--book", book.name)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        self.assertRegex(proc.stdout, r"\n1 +Fairy-Max 5.0b +Phalanx XXV +(1-0|0-1|1/2-1/2) ")
        self.assertRegex(proc.stdout, r"Score of Fairy-Max 5.0b vs Phalanx XXV: W \d, D \d, L \d")
        self.assertEqual(len(read_pgn(os.path.join(out, "games.pgn"))), 1)
        with open(os.path.join(out, "engine-status.jsonl")) as f:
            start = json.loads(f.readline())
        self.assertEqual(start["cwd"], os.path.join(out, "engine"))
        self.assertTrue(os.path.isfile(os.path.join(start["cwd"], "book.bin")))
        with open(os.path.join(out, "xboard-debug.log")) as f:
            self.assertIn(">first : quit", f.read())

    def test_faults_of_the_engine(self):
        cases = [
            ("crash", [], "crash/disconnect", "killed by SIGSEGV"),
            ("exit", [], "crash/disconnect", "without quit"),
            ("illegal", [], "illegal move", "invalid move: e1e3"),
            ("hang", ["--stall", "4"], "hang", r"no reply for \d+ s \(process waiting, "),
        ]
        results = self.run_matches([("%s %s 1 /usr/games/fairymax" % (FAULTY, mode),
                                     ["--games", "2", "--tc", "0:10+0"] + extra)
                                    for mode, extra, _, _ in cases])
        for (mode, extra, category, detail), (proc, out) in zip(cases, results):
            with self.subTest(mode):
                self.assertEqual(proc.returncode, 1, proc.stdout + proc.stderr)
                rows = [line for line in proc.stdout.splitlines() if line[:2] in ("1 ", "2 ")]
                self.assertEqual(len(rows), 2, proc.stdout)
                # Game 1: the engine is White and loses by its fault.
                self.assertRegex(rows[0], r"^1 +Fairy-Max 5.0b +Phalanx XXV +0-1 +L ")
                self.assertIn("%s (" % category, rows[0])
                self.assertRegex(rows[0], detail)
                self.assertIn("FAIL: game 1: ", proc.stdout)
                self.assertRegex(proc.stdout, r"\nFaults: Fairy-Max 5.0b: (\d+ [a-z/ ]+, )*"
                                 r"\d+ %s(, |\n)" % category)
                # Game 2 is still played, by a fresh engine after a crash or hang.
                self.assertRegex(rows[1], r"^2 +Phalanx XXV +Fairy-Max 5.0b ")

    def test_thinking_past_the_clock_is_no_hang(self):
        # The engine's second move takes 12 s of CPU on a 5 s clock: game 1 is
        # lost on time, and the engine, still busy, is not taken for hung
        # although it owes a move for longer than --stall (7 s).
        engine = "%s slow 1 /usr/games/fairymax" % FAULTY
        proc, out = self.run_match(engine, "--games", "2", "--tc", "0:05+0", "--stall", "7")
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        rows = [line for line in proc.stdout.splitlines() if line[:2] in ("1 ", "2 ")]
        self.assertRegex(rows[0], r"^1 +Fairy-Max 5.0b +Phalanx XXV +0-1 +L .*time \(")
        # xboard waits for the busy engine's reply to its ping, then plays game 2.
        self.assertRegex(rows[1], r"^2 +Phalanx XXV +Fairy-Max 5.0b +(1-0|0-1|1/2-1/2) ")
        proc, out = self.run_match(engine, "--games", "2", "--tc", "0:05+0", "--stall", "7",
                                   "--fail-on-time")
        self.assertEqual(proc.returncode, 1, proc.stdout + proc.stderr)
        self.assertIn("FAIL: game 1: Fairy-Max 5.0b lost on time", proc.stdout)

    def test_temporary_folder_goes_unless_the_match_fails(self):
        # Without --out the files go to a temporary folder: removed after a
        # match that passes, kept (and named) after one that fails.
        tmp = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, tmp, True)
        runs = [(kind, os.path.join(tmp, kind)) for kind in ("pass", "fail")]
        for _, folder in runs:
            os.makedirs(folder)
        engines = {"pass": "fairymax", "fail": "%s exit 0 /usr/games/fairymax" % FAULTY}

        def run(run):
            kind, folder = run
            return subprocess.run(
                [sys.executable, TOOL, "-q", "--engine", engines[kind], "--peer", "phalanx",
                 "--games", "1", "--tc", "0:03+0"], capture_output=True, text=True,
                timeout=240, env=dict(os.environ, TMPDIR=folder))

        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            passed, failed = pool.map(run, runs)
        self.assertEqual(passed.returncode, 0, passed.stdout + passed.stderr)
        self.assertIn("\nfiles removed (--out DIR or --keep keeps them)\n", passed.stdout)
        self.assertEqual(os.listdir(runs[0][1]), [])
        self.assertEqual(failed.returncode, 1, failed.stdout + failed.stderr)
        kept = os.listdir(runs[1][1])
        self.assertEqual(len(kept), 1)
        self.assertIn("\nfiles kept in %s\n" % os.path.join(runs[1][1], kept[0]), failed.stdout)
        self.assertTrue(os.path.isfile(os.path.join(runs[1][1], kept[0], "summary.txt")))

    def test_pause_between_games(self):
        # xboard waits --pause ms after a game's end before it starts the next
        # one; by default a second, with --pause 0 at once.
        proc, out = self.run_match("fairymax", "--games", "2", "--tc", "0:02+0", "--pause", "0")
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        w = LogWatcher(os.path.join(out, "xboard-debug.log"),
                       {"first": "engine", "second": "peer"}, 1)
        w.poll()
        w.finish_current(final=True)
        g1, g2 = w.games
        self.assertLess(g2.start_ms - g1.end_ms, 500)

    def test_uci_engine_under_polyglot(self):
        # The UCI engine runs in engine/ with book.bin, gets the options given
        # (names with spaces, values with polyglot's special characters), and
        # polyglot's log is kept in the output folder.
        with tempfile.NamedTemporaryFile(suffix=".bin") as book:
            book.write(b"\0" * 16)
            book.flush()
            proc, out = self.run_match(
                "%s none 0 /usr/games/fairymax" % FAULTY_UCI, "--uci", "--games", "1",
                "--tc", "0:05+0", "--book", book.name, "--engine-option", "Move Overhead=250",
                "--engine-option", "BookFile=a;b#c[1]=\\.bin", "--engine-option", "Ponder=x")
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        self.assertRegex(proc.stdout, r"\n1 +Faulty UCI +Phalanx XXV +(1-0|0-1|1/2-1/2) ")
        self.assertIn("note: Faulty UCI offers no option 'Ponder', so it was not set",
                      proc.stdout)
        engine_dir = os.path.join(out, "engine")
        with open(os.path.join(out, "engine-uci-status.jsonl")) as f:
            start = json.loads(f.readline())
        self.assertEqual(start["cwd"], engine_dir)
        self.assertEqual(sorted(os.listdir(engine_dir)), ["book.bin", "uci-input.log"])
        with open(os.path.join(engine_dir, "uci-input.log")) as f:
            received = f.read().splitlines()
        self.assertIn("setoption name Move Overhead value 250", received)
        self.assertIn("setoption name BookFile value a;b#c[1]=\\.bin", received)
        self.assertEqual(received[-1], "quit")
        with open(os.path.join(out, "polyglot.log")) as f:
            self.assertIn("Engine->Adapter: bestmove ", f.read())

    def test_faults_of_a_uci_engine(self):
        # The UCI engine is polyglot's child: its own crash, exit or silence is
        # what the table reports, not polyglot's reaction to it.
        cases = [
            ("crash", 2, [], "crash/disconnect", "UCI engine killed by SIGSEGV"),
            ("exit", 1, [], "crash/disconnect", "UCI engine exited .* without quit"),
            ("illegal", 1, [], "illegal move", "illegal engine move by white: e1e3"),
            ("hang", 1, ["--stall", "4"], "hang",
             r"no reply for \d+ s \(UCI engine process waiting, "),
        ]
        results = self.run_matches([("%s %s 1 /usr/games/fairymax" % (FAULTY_UCI, mode),
                                     ["--uci", "--games", str(games), "--tc", "0:10+0"] + extra)
                                    for mode, games, extra, _, _ in cases])
        for (mode, games, extra, category, detail), (proc, out) in zip(cases, results):
            with self.subTest(mode):
                self.assertEqual(proc.returncode, 1, proc.stdout + proc.stderr)
                rows = [line for line in proc.stdout.splitlines() if line[:2] in ("1 ", "2 ")]
                self.assertEqual(len(rows), games, proc.stdout)
                self.assertRegex(rows[0], r"^1 +Faulty UCI +Phalanx XXV +0-1 +L ")
                self.assertIn("%s (" % category, rows[0])
                self.assertRegex(rows[0], detail)
                self.assertIn("FAIL: game 1: ", proc.stdout)
                if games == 2:
                    # A fresh polyglot and engine play game 2 (and crash too).
                    self.assertRegex(rows[1], r"^2 +Phalanx XXV +Faulty UCI .*" + detail)

    def test_crash_of_the_peer_is_reported_but_does_not_fail(self):
        # An xboard peer, and a UCI peer under its own polyglot, whose own
        # crash is what the row reports.
        cases = [
            (["--peer", "%s crash 1 /usr/games/fairymax" % FAULTY],
             r"\n1 +Phalanx XXV +Fairy-Max 5.0b +1-0 +W .*crash/disconnect"),
            (["--peer-uci", "%s crash 1 /usr/games/fairymax" % FAULTY_UCI],
             r"\n1 +Phalanx XXV +Faulty UCI +1-0 +W .*crash/disconnect "
             r"\(Faulty UCI: UCI engine killed by SIGSEGV"),
        ]

        def run(peer):
            out = tempfile.mkdtemp(prefix="match-test-")
            self.addCleanup(shutil.rmtree, out, True)
            return subprocess.run(
                [sys.executable, TOOL, "-q", "--engine", "phalanx", "--out", out, "--games", "1",
                 "--tc", "0:10+0"] + peer, capture_output=True, text=True, timeout=240)

        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            procs = list(pool.map(lambda case: run(case[0]), cases))
        for (peer, row), proc in zip(cases, procs):
            with self.subTest(peer[0]):
                self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
                self.assertRegex(proc.stdout, row)
                self.assertNotIn("FAIL", proc.stdout)


STOCKFISH = "/usr/games/stockfish"


class DirectClock(unittest.TestCase):
    def test_clock_words(self):
        # Both clocks and both increments in ms; the moves to go of a
        # MOVES/TIME control for the side to move (41 moves made of 40/1:00:
        # the second period, 39 to go).
        self.assertEqual(clock_words(parse_tc("0:10+0.1"), {"w": 9500, "b": 10000}, 3),
                         [("wtime", 9500), ("btime", 10000), ("winc", 100), ("binc", 100)])
        self.assertEqual(clock_words(parse_tc("40/1:00"), {"w": 61000, "b": 30}, 41),
                         [("wtime", 61000), ("btime", 30), ("winc", 0), ("binc", 0),
                          ("movestogo", 39)])
        self.assertEqual(clock_words(parse_tc("0:05+0"), {"w": -20, "b": 10}, 0)[0],
                         ("wtime", 0))


@unittest.skipUnless(os.access(STOCKFISH, os.X_OK), "needs Stockfish")
class DirectRules(unittest.TestCase):
    def setUp(self):
        self.referee = Referee(STOCKFISH)
        self.addCleanup(self.referee.close)

    def test_san_of_moves(self):
        # (FEN, moves before, move, its SAN), each worked out by hand.
        cases = [
            (START_FEN, [], "e2e4", "e4"),
            (START_FEN, [], "g1f3", "Nf3"),
            ("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", [], "e1g1", "O-O"),
            ("r3k2r/8/8/8/8/8/8/R3K2R w KQkq - 0 1", [], "e1c1", "O-O-O"),
            ("4k3/8/8/8/8/8/8/1N2KN2 w - - 0 1", [], "b1d2", "Nbd2"),
            ("4k3/8/8/R7/8/8/8/R3K3 w - - 0 1", [], "a1a3", "R1a3"),
            ("4k3/8/8/8/8/Q7/8/Q1Q1K3 w - - 0 1", [], "a1b2", "Qa1b2"),
            ("3r2k1/4P3/8/8/8/8/8/4K3 w - - 0 1", [], "e7d8q", "exd8=Q+"),
            ("4k3/8/8/3pP3/8/8/8/4K3 w - d6 0 1", [], "e5d6", "exd6"),
            (START_FEN, ["f2f3", "e7e5", "g2g4"], "d8h4", "Qh4#"),
        ]
        for fen, before, move, text in cases:
            with self.subTest(text):
                pos = self.referee.position(fen, before)
                self.assertIn(move, pos.legal)
                self.assertEqual(san(pos, move, self.referee.position(pos.fen, [move])), text)
                self.assertEqual(move_of_san(pos, text), move)
        pos = self.referee.position(START_FEN)
        self.assertEqual(len(pos.legal), 20)
        self.assertIsNone(move_of_san(pos, "e5"))

    def test_ends_by_the_rules(self):
        mated = self.referee.position(START_FEN, ["f2f3", "e7e5", "g2g4", "d8h4"])
        cases = [
            (mated, 1, ("0-1", "Black mates")),
            (self.referee.position("7k/5Q2/6K1/8/8/8/8/8 b - - 0 1"), 1,
             ("1/2-1/2", "stalemate")),
            (self.referee.position("4k3/8/8/8/8/8/8/R3K3 w - - 100 80"), 1,
             ("1/2-1/2", "draw by the 50-move rule")),
            (self.referee.position("4k3/8/8/8/8/8/8/R3K3 w - - 99 80"), 1, None),
            (self.referee.position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), 3,
             ("1/2-1/2", "draw by repetition")),
            (self.referee.position("4k3/8/8/8/8/8/8/R3K3 w - - 0 1"), 2, None),
            (self.referee.position("4k3/8/8/8/8/8/8/4KN2 w - - 0 1"), 1,
             ("1/2-1/2", "draw: insufficient material")),
        ]
        for pos, times, end in cases:
            with self.subTest(fen=pos.fen, times=times):
                self.assertEqual(rule_end(pos, {pos.key: times}), end)

    def test_no_mate_possible(self):
        cases = [
            ("4k3/8/8/8/8/8/8/4K3 w - - 0 1", True),
            ("4k3/8/8/8/8/8/8/4KB2 w - - 0 1", True),
            ("2b1k3/8/8/8/8/8/8/4KB2 w - - 0 1", True),  # bishops on light squares
            ("1b2k3/8/8/8/8/8/8/4KB2 w - - 0 1", False),  # of both colours
            ("4k3/8/8/8/8/8/8/3NKN2 w - - 0 1", False),
            ("4k3/8/8/8/8/8/7p/4K3 w - - 0 1", False),
        ]
        for fen, dead in cases:
            with self.subTest(fen):
                self.assertEqual(no_mate_possible(fen), dead)


@unittest.skipUnless(os.access(STOCKFISH, os.X_OK) and os.path.exists("/usr/games/fairymax"),
                     "needs Stockfish and fairymax")
class DirectMatches(unittest.TestCase):
    WEAK_STOCKFISH = ["--peer-option", "UCI_LimitStrength=true", "--peer-option",
                      "UCI_Elo=1350", "--peer-option", "Threads=1", "--peer-option", "Hash=16"]

    def run_match(self, args):
        out = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, out, True)
        proc = subprocess.run([sys.executable, TOOL, "-q", "--direct", "--out", out] + args,
                              capture_output=True, text=True, timeout=240)
        return proc, out

    def test_two_uci_engines_from_openings(self):
        # Stockfish against itself at two levels, two pairs at once, each
        # pair from its opening with colours swapped.
        tmp = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, tmp)
        openings = os.path.join(tmp, "two.epd")
        with open(openings, "w") as f:
            f.write(TWO_OPENINGS)
        both = []
        for flag in ("--engine-option", "--peer-option"):
            both += [flag, "Move Overhead=250", flag, "NoSuch=1", flag, "Threads=1", flag,
                     "UCI_LimitStrength=true"]
        proc, out = self.run_match(
            ["--engine", STOCKFISH, "--peer-uci", STOCKFISH, "--engine-option", "UCI_Elo=1350",
             "--peer-option", "UCI_Elo=1400"] + both + [
                "--openings", openings, "--games", "4", "--concurrency", "2", "--tc",
                "0:03+0.1"])
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        rows = [line for line in proc.stdout.splitlines() if re.match(r"[1-4] ", line)]
        self.assertEqual(len(rows), 4, proc.stdout)
        a, b = r"Stockfish 15.1 \(UCI_Elo=1350\)", r"Stockfish 15.1 \(UCI_Elo=1400\)"
        for row, (white, black, opening) in zip(rows, [(a, b, 1), (b, a, 1), (a, b, 2),
                                                       (b, a, 2)]):
            self.assertRegex(row, r"^\d +%s +%s +(1-0|0-1|1/2-1/2) +[WDL] +\d+ +[\d.]+ +0 +%d +"
                             r"(mate|draw rule) " % (white, black, opening))
        self.assertRegex(proc.stdout, r"\nPtnml\(0-2\): \[\d, \d, \d, \d, \d\]")
        self.assertIn("\nFaults: none\n", proc.stdout)
        self.assertRegex(proc.stdout, r"\nTime a move, %s: mean \d+ ms, " % a)
        self.assertRegex(proc.stdout, r"note: %s offers no option 'NoSuch', so it was not set"
                         % a)
        # The record: each game from its opening's FEN, as many SAN moves as
        # the table's plies, the rules' end as the last comment.
        pgn = read_pgn(os.path.join(out, "games.pgn"))
        self.assertEqual([p["headers"]["Round"] for p in pgn], ["1", "2", "3", "4"])
        fens = [line.split(" hmvc")[0] for line in TWO_OPENINGS.splitlines()]
        for i, p in enumerate(pgn):
            self.assertEqual(" ".join(p["headers"]["FEN"].split()[:4]), fens[i // 2])
            self.assertEqual(p["headers"]["TimeControl"], "3+0.1")
            plies = re.search(r" (?:1-0|0-1|1/2-1/2) +[WDL] +(\d+) ", rows[i]).group(1)
            self.assertEqual(len(p["moves"]), int(plies))
            self.assertRegex(p["end"], r"mates|stalemate|repetition|50-move|insufficient")
        # What the tool told the engines: the option given (and not the one
        # not offered); in the first go of a game the full clocks of both and
        # both increments, in every go both increments.
        with open(os.path.join(out, "pair-001", "uci.log")) as f:
            told = [line.split(" ", 1)[1] for line in f.read().splitlines()]
        self.assertIn("engine> setoption name Move Overhead value 250", told)
        self.assertFalse(any("NoSuch" in line for line in told))
        gos = [line for line in told if re.match(r"(engine|peer)> go ", line)]
        self.assertEqual(gos[0], "engine> go wtime 3000 btime 3000 winc 100 binc 100")
        self.assertTrue(all(re.fullmatch(r"\w+> go wtime \d+ btime \d+ winc 100 binc 100", g)
                            for g in gos), gos)
        self.assertEqual(told.count("engine> quit") + told.count("peer> quit"), 4)
        self.assertFalse(any(name.startswith("xboard") or name.startswith("polyglot")
                             for _, _, files in os.walk(out) for name in files))

    def test_faults(self):
        # The faulty engine errs at its second move; as the engine under test
        # its fault fails the match, as the peer it is reported only.
        faulty = "%s %s 1 /usr/games/fairymax"
        cases = [
            ("crash", "engine", 2, [], "crash/disconnect", "killed by SIGSEGV"),
            ("exit", "engine", 1, [], "crash/disconnect", r"exited \(status 0\) in mid-match"),
            ("illegal", "engine", 1, [], "illegal move", "illegal move 'e1e3' by Faulty UCI"),
            ("hang", "engine", 1, ["--stall", "3", "--tc", "0:04+0"], "hang",
             r"no reply for \d+ s \(process waiting, "),
            ("overrun", "engine", 1, ["--tc", "0:02+0", "--fail-on-time"], "time",
             r"Faulty UCI loses on time \(\d+ ms over\)"),
            ("crash", "peer", 1, [], "crash/disconnect", "killed by SIGSEGV"),
        ]

        def args(case):
            mode, side, games, extra = case[:4]
            sides = (["--engine", faulty % (FAULTY_UCI, mode), "--peer-uci", STOCKFISH]
                     + self.WEAK_STOCKFISH if side == "engine" else
                     ["--engine", STOCKFISH, "--peer-uci", faulty % (FAULTY_UCI, mode)])
            return sides + ["--games", str(games), "--tc", "0:10+0"] + extra

        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            results = list(pool.map(lambda case: self.run_match(args(case)), cases))
        for (mode, side, games, _, category, detail), (proc, out) in zip(cases, results):
            with self.subTest(mode=mode, side=side):
                rows = [line for line in proc.stdout.splitlines() if line[:2] in ("1 ", "2 ")]
                self.assertEqual(len(rows), games, proc.stdout + proc.stderr)
                self.assertIn("%s (" % category, rows[0])
                self.assertRegex(rows[0], detail)
                self.assertRegex(proc.stdout, r"\nFaults: [^\n]*Faulty UCI: \d+ %s" % category)
                if side == "engine":
                    self.assertEqual(proc.returncode, 1, proc.stdout + proc.stderr)
                    self.assertRegex(rows[0], r"^1 +Faulty UCI +Stockfish 15.1 +0-1 +L ")
                    self.assertIn("FAIL: game 1: ", proc.stdout)
                else:
                    self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
                    self.assertRegex(rows[0], r"^1 +Stockfish 15.1 +Faulty UCI +1-0 +W ")
                if games == 2:
                    # A fresh engine plays game 2 (and crashes there too).
                    self.assertRegex(rows[1], r"^2 +Stockfish 15.1 +Faulty UCI +1-0 +L .*"
                                     + detail)


ORVAST_UCI = os.path.join(REPO, "build", "x64", "orvast-uci")
# Two openings; in the second Black is to move.
TWO_OPENINGS = """rnbqkb1r/pppp1ppp/5n2/4p3/4P3/5N2/PPPP1PPP/RNBQKB1R w KQkq - hmvc 2; fmvn 3;
rnbqkbnr/pp1ppppp/8/2p5/4P3/5N2/PPPP1PPP/RNBQKB1R b KQkq - hmvc 1; fmvn 2;
"""


@unittest.skipUnless(xboard_available() and os.access(ORVAST_UCI, os.X_OK)
                     and shutil.which("polyglot", path="/usr/games:" + os.environ.get("PATH", "")),
                     "needs xboard, Xvfb, polyglot and build/x64/orvast-uci")
class PairsSideBySide(unittest.TestCase):
    def test_uci_against_uci_from_openings(self):
        # Four games of orvast-uci against itself, two pairs at once, each pair
        # from its opening with colours swapped; the Hash options of the two
        # sides are what each engine uses (xboard's own "memory" held back).
        tmp = tempfile.mkdtemp(prefix="match-test-")
        openings = os.path.join(tmp, "two.epd")
        with open(openings, "w") as f:
            f.write(TWO_OPENINGS)
        out = os.path.join(tmp, "out")
        proc = subprocess.run(
            [sys.executable, TOOL, "-q", "--uci", "--engine", ORVAST_UCI, "--engine-option",
             "Hash=16", "--peer-uci", ORVAST_UCI, "--peer-option", "Hash=8", "--openings",
             openings, "--games", "4", "--concurrency", "2", "--tc", "0:01+0.05", "--pause", "0",
             "--sprt", "0", "10", "0.05", "0.05", "--out", out],
            capture_output=True, text=True, timeout=240)
        keep = True
        try:
            self.check_pairs(proc, out)
            keep = False
        finally:
            if keep:
                print("\nkept for inspection: %s" % tmp, file=sys.stderr)
            else:
                shutil.rmtree(tmp, True)

    def check_pairs(self, proc, out):
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        a, b = "Orvast [^ ]+ \\(Hash=16\\)", "Orvast [^ ]+ \\(Hash=8\\)"
        rows = [line for line in proc.stdout.splitlines() if re.match(r"[1-4] ", line)]
        self.assertEqual(len(rows), 4, proc.stdout)
        for row, (white, black, opening) in zip(rows, [(a, b, 1), (b, a, 1), (a, b, 2),
                                                       (b, a, 2)]):
            self.assertRegex(row, r"^\d +%s +%s +(1-0|0-1|1/2-1/2) +[WDL] +\d+ +[\d.]+ +0 +%d  "
                             % (white, black, opening))
        self.assertRegex(proc.stdout, r"\nPtnml\(0-2\): \[\d, \d, \d, \d, \d\]")
        penta = re.search(r"\nPtnml\(0-2\): \[([\d, ]+)\]", proc.stdout).group(1)
        self.assertEqual(sum(int(c) for c in penta.split(",")), 2)
        self.assertRegex(proc.stdout, r"\nLLR: -?\d+\.\d\d \(-2\.94, 2\.94\) \[0\.00, 10\.00\]\n")
        self.assertIn("\nSPRT: no decision after 4 games\n", proc.stdout)
        # A game of a second a side may be lost on time on a busy machine;
        # no other fault is allowed.
        faults = re.search(r"\nFaults: ([^\n]*)\n", proc.stdout).group(1)
        self.assertNotRegex(faults, r"illegal|crash|hang", proc.stdout)
        # The merged PGN: games in order, each pair from its FEN (xboard keeps
        # all but the move number).
        fens = [line.split(" hmvc")[0] for line in TWO_OPENINGS.splitlines()]
        halfmoves = ["2", "1"]
        pgn = read_pgn(os.path.join(out, "games.pgn"))
        self.assertEqual([p["headers"]["Round"] for p in pgn], ["1", "2", "3", "4"])
        for i, p in enumerate(pgn):
            fen = p["headers"]["FEN"].split()
            self.assertEqual((" ".join(fen[:4]), fen[4]), (fens[i // 2], halfmoves[i // 2]))
        self.assertRegex(pgn[1]["headers"]["White"], b)
        spans = []
        for pair, fen in ((1, fens[0]), (2, fens[1])):
            folder = os.path.join(out, "pair-%03d" % pair)
            with open(os.path.join(folder, "xboard-debug.log")) as f:
                log = f.read()
            for role in ("first ", "second"):
                self.assertEqual(log.count(">%s: setboard %s " % (role, fen)), 2)
            for name, hash_mb in (("polyglot.log", 16), ("polyglot-peer.log", 8)):
                with open(os.path.join(folder, name)) as f:
                    text = f.read()
                self.assertIn("Adapter->Engine: position fen %s " % fen, text)
                self.assertIn("Adapter->Engine: setoption name Hash value %d\n" % hash_mb, text)
                self.assertNotIn("setting the amount of memory", text)
            with open(os.path.join(folder, "xboard-command.txt")) as f:
                display = f.read().split()[0]
            times = [r["t"] for r in read_status(os.path.join(folder, "peer-status.jsonl"))
                     if r["ev"] in ("start", "exit")]
            spans.append((display, min(times), max(times)))
        # Two displays, and the two pairs were played at the same time.
        self.assertNotEqual(spans[0][0], spans[1][0])
        self.assertLess(spans[1][1], spans[0][2])
        self.assertLess(spans[0][1], spans[1][2])


if __name__ == "__main__":
    unittest.main()
