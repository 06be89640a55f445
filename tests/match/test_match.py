#!/usr/bin/env python3
"""Tests of tools/match: its readers of xboard's output, and whole matches
under the real xboard with an engine that crashes, hangs, quits or plays an
illegal move on purpose (tests/match/faulty_engine.py, and for UCI engines
under polyglot tests/match/faulty_uci_engine.py)."""

import concurrent.futures
import importlib.machinery
import importlib.util
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))
TOOL = os.path.join(REPO, "tools", "match")
FAULTY = os.path.join(HERE, "faulty_engine.py")
FAULTY_UCI = os.path.join(HERE, "faulty_uci_engine.py")

_loader = importlib.machinery.SourceFileLoader("match_tool", TOOL)
_spec = importlib.util.spec_from_loader("match_tool", _loader)
match = importlib.util.module_from_spec(_spec)
_loader.exec_module(match)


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
                tc = match.parse_tc(text)
                self.assertEqual(tc["xboard"], args)
                self.assertEqual(tc["period"], period)
                self.assertEqual(tc["inc"], inc)

    def test_rejected(self):
        for text in ["40", "0/1:00", "40/0", "1:75+1", "0+0", "1+", "abc", "40/1:00+1"]:
            with self.subTest(text):
                self.assertIsNone(match.parse_tc(text))

    def test_limits_outlast_the_clocks(self):
        # 40/1:00 over 200 moves is five periods of 60 s for each side.
        self.assertEqual(match.default_game_timeout(match.parse_tc("40/1:00")), 660)
        self.assertEqual(match.default_game_timeout(match.parse_tc("1+1")), 2 * 260 + 60)
        self.assertGreater(match.default_stall(match.parse_tc("40/0:20")), 20)


class Options(unittest.TestCase):
    def test_bad_options_are_refused_before_the_match(self):
        engine = ["--engine", "/usr/games/fairymax"]
        cases = [
            (["--pause", "-1"], "pause"),
            (["--pause", "10001"], "pause"),
            (["--pause", "abc"], "pause"),
            (["--pause", "0.5"], "pause"),
            (engine + ["--engine-option", "Hash=16"], "--uci"),
            (engine + ["--uci", "--engine-option", "Hash"], "NAME=VALUE"),
            (engine + ["--uci", "--engine-option", "=16"], "NAME=VALUE"),
            (engine + ["--uci", "--polyglot", "/nonexistent/polyglot"], "polyglot not found"),
        ]
        for args, message in cases:
            with self.subTest(args):
                proc = subprocess.run([sys.executable, TOOL] + args +
                                      ["--xboard", "/nonexistent/xboard"], capture_output=True,
                                      text=True, timeout=30)
                self.assertEqual(proc.returncode, 2, proc.stderr)
                self.assertIn(message, proc.stderr)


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
                self.assertEqual(match.classify(text), category)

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
        ]
        for r, quit_sent, fault in cases:
            with self.subTest(r=r, quit_sent=quit_sent):
                self.assertEqual(match.judge_exit(r, quit_sent), fault)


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
                time.sleep(0.2)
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


class Pgn(unittest.TestCase):
    def test_games_moves_and_last_comment(self):
        with tempfile.TemporaryDirectory() as d:
            path = os.path.join(d, "g.pgn")
            with open(path, "w") as f:
                f.write(PGN)
            games = match.read_pgn(path)
        self.assertEqual(len(games), 2)
        self.assertEqual(games[0]["moves"], ["e4", "e5", "Nf3", "Nc6", "Bb5", "a6", "Nf6"])
        self.assertEqual(games[0]["headers"]["Result"], "0-1")
        self.assertEqual(games[0]["end"], "Black wins on time")
        self.assertEqual(games[1]["moves"], ["d4", "d5"])
        self.assertEqual(match.read_pgn(os.path.join(REPO, "no-such.pgn")), [])

    def test_records_found_by_round(self):
        # Games 5-7 in one run of xboard: game 6 ended on time before a move
        # was made, so xboard saved no record for it.
        games = [match.Game(n) for n in (5, 6, 7)]
        pgn = [{"headers": {"Round": r, "Result": res}, "moves": ["e4"] * n}
               for r, res, n in (("1", "1-0", 30), ("3", "0-1", 12))]
        match.attach_pgn(games, pgn, 5)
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
        w = match.LogWatcher(path, {"first": "engine", "second": "peer"}, 1,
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
        w = match.LogWatcher(path, {"first": "engine", "second": "peer"}, 1)
        w.poll()
        w.finish_current(final=True)
        match.judge_games(w.games)
        g1, g2 = w.games
        self.assertEqual((g1.category, g1.loser), ("time", "engine"))
        self.assertEqual(g2.notes, ["engine still thinking from game 1"])
        self.assertEqual(g2.loser, "engine")
        self.assertEqual(g2.category, "time")
        self.assertTrue(g2.text.startswith("late move e7e5 from its search in game 1; xboard: "))
        self.assertIsNone(w.roles["first"].overrun)

    def test_illegal_move_without_overrun_stays_illegal(self):
        g = match.Game(1)
        g.white, g.black, g.result = "engine", "peer", "0-1"
        g.category = "illegal move"
        g.late = [("peer", "e7e5", 1)]
        match.judge_games([g])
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
        self.assertEqual(len(match.read_pgn(os.path.join(out, "games.pgn"))), 1)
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

    def test_pause_between_games(self):
        # xboard waits --pause ms after a game's end before it starts the next
        # one; by default a second, with --pause 0 at once.
        proc, out = self.run_match("fairymax", "--games", "2", "--tc", "0:02+0", "--pause", "0")
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        w = match.LogWatcher(os.path.join(out, "xboard-debug.log"),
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
        out = tempfile.mkdtemp(prefix="match-test-")
        self.addCleanup(shutil.rmtree, out, True)
        proc = subprocess.run(
            [sys.executable, TOOL, "-q", "--engine", "phalanx", "--out", out, "--games", "1",
             "--tc", "0:10+0", "--peer", "%s crash 1 /usr/games/fairymax" % FAULTY],
            capture_output=True, text=True, timeout=240)
        self.assertEqual(proc.returncode, 0, proc.stdout + proc.stderr)
        self.assertRegex(proc.stdout, r"\n1 +Phalanx XXV +Fairy-Max 5.0b +1-0 +W .*crash/disconnect")


if __name__ == "__main__":
    unittest.main()
