"""One session: the commands in random order at random moments, the engine's
output taken in and checked against the model, the deadlines of every go."""

import os
import subprocess
import time

from .engine import Engine
from .findings import Finding, StopSession
from .go import GoCommands
from .options import OptionCommands, draws, spin_default
from .position import PositionCommands
from .positions import START_FEN


class Session(PositionCommands, OptionCommands, GoCommands):
    """One session at one engine process; run() plays it and raises Finding
    at the first fault."""

    def __init__(self, args, oracle, rng, folder, number):
        self.args = args
        self.oracle = oracle
        self.rng = rng
        self.folder = folder
        self.number = number
        self.log = []
        self.sent = []
        self.fen, self.moves = START_FEN, []   # the engine's position, as the model has it
        self.chess960 = False                  # UCI_Chess960
        self.fen960 = False                    # whether the position castles as Chess960 does
        self.gos = []                          # gos not yet answered, in order
        self.answered = 0
        self.asked = 0
        self.handshake = False
        self.options = args.options            # the engine's, from its uci answer
        self.option_draws = draws(args.options)
        self.threads = spin_default(args.options, "Threads", 1)
        self.multipv = spin_default(args.options, "MultiPV", 1)
        self.overhead = spin_default(args.options, "Move Overhead", 50)
        self.quit_sent = False
        self.positions = [START_FEN]

    # -- sending -----------------------------------------------------------
    def send(self, line, raw=False):
        data = line if raw else line + "\n"
        self.sent.append(data)
        self.engine.send(data)

    # -- the model ---------------------------------------------------------
    def legal_now(self):
        return self.oracle.legal(self.fen, self.moves, self.fen960)


    # -- reading -------------------------------------------------------------
    def handle(self, line):
        """Takes in one line of the engine's output."""
        words = line.split()
        if not words:
            return
        if words[0] == "bestmove":
            self.answered += 1
            if not self.gos:
                raise Finding("extra bestmove: %r (no go waiting)" % line)
            go = self.gos.pop(0)
            self.check_bestmove(go, words)
            if self.gos:
                self.gos[0].started = self.engine.ms()
        elif words[0] == "readyok":
            self.readyoks += 1
        elif words[0] == "info" and len(words) > 1 and words[1] == "string":
            self.notices.append(line)

    def check_bestmove(self, go, words):
        legal = self.oracle.legal(go.fen, go.moves, go.chess960)
        if len(words) < 2:
            raise Finding("bestmove without a move")
        best = words[1]
        if not legal:
            if best != "0000":
                raise Finding("bestmove %s where %s has no legal move" % (best, self.pos_text(go)))
            return
        if best not in legal:
            raise Finding("illegal bestmove %s in %s (after %r)" % (best, self.pos_text(go), go.line))
        if go.searchmoves and best not in go.searchmoves:
            raise Finding("bestmove %s outside searchmoves %s (%r)" % (best, sorted(go.searchmoves), go.line))
        if len(words) >= 4 and words[2] == "ponder":
            after = self.oracle.legal(go.fen, go.moves + [best], go.chess960)
            if words[3] not in after:
                raise Finding("illegal ponder move %s after %s in %s" % (words[3], best, self.pos_text(go)))
        elif len(words) != 2:
            raise Finding("bestmove line with odd words: %r" % " ".join(words))

    def pos_text(self, go):
        return "position fen %s%s" % (go.fen, " moves " + " ".join(go.moves) if go.moves else "")

    def pump(self, seconds):
        """Reads output for up to `seconds` (or until none is owed and
        nothing more comes quickly); checks the deadlines."""
        end = time.time() + seconds
        while True:
            left = end - time.time()
            if left <= 0:
                return
            line = self.engine.next_line(min(left, 0.05))
            if line is None:
                if not self.quit_sent:
                    try:
                        status = self.engine.p.wait(timeout=5)
                    except subprocess.TimeoutExpired:
                        status = "still running, its output closed"
                    raise Finding("the engine ended without quit (status %s)" % status)
                return
            if line:
                self.handle(line)
            self.check_deadlines()

    def check_deadlines(self):
        if not self.gos:
            return
        go = self.gos[0]
        now = self.engine.ms()
        if go.started is None:
            go.started = now
        margin = self.args.margin_ms * (1 + (self.threads > 8))
        if go.released is not None:
            limit = max(go.released, go.started) + go.plain_bound + margin
            if now > limit:
                raise Finding("hang: no bestmove %d ms after the release of %r" % (now - go.released, go.line))
        elif not go.endless and now > go.started + go.bound + margin:
            raise Finding("hang: no bestmove %d ms after %r began (bound %d ms)" % (now - go.started, go.line, go.bound))

    def wait_answers(self, seconds):
        end = time.time() + seconds
        while self.gos and time.time() < end:
            self.pump(0.05)

    # -- the commands (position, go and setoption: the classes it builds on) --
    def release(self, word):
        """Sends stop or ponderhit; the running search (the first go owed)
        takes it."""
        self.send(word)
        if not self.gos:
            return
        go = self.gos[0]
        now = self.engine.ms()
        if not go.endless or go.released is not None:
            return
        if word == "stop":
            go.released, go.plain_bound = now, 0
        elif "ponder" in go.line.split() and go.plain_bound is not None:
            go.released = now

    def flush(self):
        """Releases and answers every go still owed."""
        for _ in range(20):
            if not self.gos:
                return
            self.release("stop")
            self.wait_answers(0.5)
        self.wait_answers(self.args.margin_ms / 1000 + 2)
        if self.gos:
            raise Finding("missing bestmove for %r" % self.gos[0].line)

    def sync(self):
        want = self.readyoks + 1
        self.send("isready")
        end = time.time() + (self.args.margin_ms / 1000 + 30)
        while self.readyoks < want:
            if time.time() > end:
                raise Finding("no readyok")
            self.pump(0.05)

    # -- the session ---------------------------------------------------------
    def run(self):
        self.readyoks = 0
        self.notices = []
        self.engine = Engine(self.args.engine, self.folder, self.log)
        rng = self.rng
        try:
            if rng.random() < 0.9:
                self.send("uci")
                self.handshake = True
            try:
                for _ in range(rng.randint(3, self.args.steps)):
                    self.step()
                self.flush()
                self.sync()
                if self.answered != self.asked:
                    raise Finding("%d gos, %d bestmoves" % (self.asked, self.answered))
                self.quit()
            except StopSession:
                pass  # quit during a search: the gos after it are not owed
        finally:
            self.engine.kill()
        err = open(os.path.join(self.folder, "stderr.txt"), "rb").read()
        if err.strip():
            raise Finding("standard error: %r" % err[:300])

    def quit(self):
        self.quit_sent = True
        self.send("quit")
        end = time.time() + 5
        while time.time() < end and self.engine.p.poll() is None:
            self.pump(0.05)
        if self.engine.p.poll() is None:
            raise Finding("no exit within 5 s of quit")
        if self.engine.p.returncode != 0:
            raise Finding("exit status %d after quit" % self.engine.p.returncode)

    def step(self):
        rng = self.rng
        r = rng.random()
        running = bool(self.gos)
        if running:
            go = self.gos[0]
            # A search is under way: now and then something arrives during it.
            r2 = rng.random()
            if go.endless and go.released is None and r2 < 0.45:
                self.pump(rng.random() * 0.6)
                self.release("ponderhit" if "ponder" in go.line.split() and rng.random() < 0.6 else "stop")
            elif r2 < 0.55:
                self.sync()
            elif r2 < 0.6:
                self.release("stop")
            elif r2 < 0.65:
                self.position()
            elif r2 < 0.68:
                self.setoption()
            elif r2 < 0.71:
                self.go()
            elif r2 < 0.72:
                self.quit()
                raise StopSession()
            else:
                self.wait_answers(rng.random() * 2)
            return
        if r < 0.28:
            self.position()
        elif r < 0.60:
            self.go()
            self.pump(rng.random() * 0.3)
        elif r < 0.65:
            self.setoption()
        elif r < 0.72:
            self.sync()
        elif r < 0.77:
            self.send("ucinewgame")
            self.fen, self.moves, self.fen960 = START_FEN, [], self.chess960
        elif r < 0.80:
            self.send(rng.choice(["stop", "ponderhit"]))
        elif r < 0.83:
            self.send(rng.choice(["debug on", "debug off", "register later", "xyzzy", "", "   ",
                                  "go!", "positionstartpos", "\t", "uci"]))
        elif r < 0.85:
            self.send(bytes(rng.randrange(256) for _ in range(rng.randint(1, 40))) + b"\n", raw=True)
        elif r < 0.86 and rng.random() < 0.2:
            depth = rng.choice(["1", "2", "x"])
            self.send("bench " + depth)
            # A depth it cannot read is refused: the position stays.
            if depth != "x":
                self.fen, self.moves, self.fen960 = START_FEN, [], self.chess960
            self.sync_long()
        else:
            self.pump(rng.random() * 0.2)

    def sync_long(self):
        want = self.readyoks + 1
        self.send("isready")
        end = time.time() + 60
        while self.readyoks < want and time.time() < end:
            self.pump(0.05)

