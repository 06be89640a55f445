"""The oracle of legality: a Stockfish process, asked for the legal moves of
positions ("go perft 1"), for check and for the FEN after moves."""

import re
import subprocess


class Oracle:
    def __init__(self, path):
        self.path = path
        self.cache = {}
        self.start()

    def mode(self, chess960):
        """Sets UCI_Chess960 in the oracle when it differs."""
        if chess960 != self.chess960:
            self.send("setoption name UCI_Chess960 value " + ("true" if chess960 else "false"))
            self.chess960 = chess960

    def start(self):
        self.p = subprocess.Popen([self.path], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                  stderr=subprocess.DEVNULL, text=True, bufsize=1,
                                  start_new_session=True)
        self.chess960 = False
        self.send("uci")
        self.until(lambda l: l.startswith("uciok"))

    def send(self, line):
        self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def until(self, done):
        out = []
        while True:
            line = self.p.stdout.readline()
            if line == "":
                raise RuntimeError("the oracle ended")
            line = line.rstrip("\n")
            out.append(line)
            if done(line):
                return out

    def legal(self, fen, moves=(), chess960=False):
        """The legal moves (text) after the moves from the FEN."""
        key = (fen, tuple(moves), chess960)
        if key in self.cache:
            return self.cache[key]
        self.mode(chess960)
        cmd = "position fen " + fen + (" moves " + " ".join(moves) if moves else "")
        self.send(cmd)
        self.send("go perft 1")
        out = self.until(lambda l: l.startswith("Nodes searched"))
        legal = set()
        for l in out:
            m = re.match(r"([a-h][1-8][a-h][1-8][qrbn]?): \d+$", l)
            if m:
                legal.add(m.group(1))
        if len(self.cache) > 200000:
            self.cache.clear()
        self.cache[key] = legal
        return legal

    def in_check(self, placement, side):
        """1 when `side` (w/b) is in check in the placement."""
        self.send("position fen %s %s - - 0 1" % (placement, side))
        self.send("d")
        out = self.until(lambda l: l.startswith("Checkers"))
        return out[-1].split(":", 1)[1].strip() != ""

    def fen_after(self, fen, moves, chess960=False):
        self.mode(chess960)
        self.send("position fen " + fen + (" moves " + " ".join(moves) if moves else ""))
        self.send("d")
        out = self.until(lambda l: l.startswith("Checkers"))
        for l in out:
            if l.startswith("Fen: "):
                return l[5:].strip()
        raise RuntimeError("no Fen from the oracle")

    def close(self):
        try:
            self.send("quit")
            self.p.wait(timeout=5)
        except Exception:
            self.p.kill()
