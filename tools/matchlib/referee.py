"""The rules of a game played directly: Stockfish as the oracle of legality
(its "go perft 1" lists the legal moves of a position, "d" gives the FEN
after a move and the checkers), and what this module derives from that:
a move's SAN, a SAN move read back, and how a game ends by the rules
(mate, stalemate, threefold repetition, the fifty-move rule, a position
where no mate is possible)."""

import queue
import subprocess
import threading

START_FEN = "rnbqkbnr/pppppppp/8/8/8/8/PPPPPPPP/RNBQKBNR w KQkq - 0 1"


class RefereeError(Exception):
    """The oracle failed (it ended, or said nothing in time)."""


class Position:
    """One position as the oracle sees it: its FEN, its legal moves (UCI
    words) and whether the side to move is in check."""

    def __init__(self, fen, legal, check):
        self.fen = fen
        self.legal = legal
        self.check = check

    @property
    def side(self):
        return self.fen.split()[1]

    @property
    def key(self):
        """What makes two positions the same for repetition: the board, the
        side to move, the castling rights and the en-passant square."""
        return " ".join(self.fen.split()[:4])

    @property
    def halfmove_clock(self):
        return int(self.fen.split()[4])


class Referee:
    def __init__(self, program, timeout=30.0):
        self.timeout = timeout
        self.proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     stderr=subprocess.DEVNULL, universal_newlines=True,
                                     bufsize=1, start_new_session=True)
        self.lines = queue.Queue()
        threading.Thread(target=self._read, daemon=True).start()
        self._send("uci")
        self._until(lambda line: line == "uciok")

    def _read(self):
        for line in self.proc.stdout:
            self.lines.put(line.strip())
        self.lines.put(None)

    def _send(self, text):
        try:
            self.proc.stdin.write(text + "\n")
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError) as e:
            raise RefereeError("the rules oracle ended: %s" % e) from None

    def _until(self, last):
        got = []
        while True:
            try:
                line = self.lines.get(timeout=self.timeout)
            except queue.Empty:
                raise RefereeError("the rules oracle said nothing for %.0f s" % self.timeout)
            if line is None:
                raise RefereeError("the rules oracle ended")
            got.append(line)
            if last(line):
                return got

    def position(self, fen, moves=()):
        """The Position after the UCI moves from fen (all of them legal)."""
        self._send("position fen %s%s" % (fen, " moves " + " ".join(moves) if moves else ""))
        self._send("d")
        self._send("isready")
        shown = self._until(lambda line: line == "readyok")
        after = next(line[5:].strip() for line in shown if line.startswith("Fen: "))
        checkers = next(line[9:].strip() for line in shown if line.startswith("Checkers:"))
        self._send("position fen " + after)
        self._send("go perft 1")
        listed = self._until(lambda line: line.startswith("Nodes searched"))
        legal = [line.split(":")[0] for line in listed
                 if ":" in line and not line.startswith("Nodes")]
        return Position(after, legal, bool(checkers))

    def close(self):
        try:
            self._send("quit")
            self.proc.wait(timeout=5)
        except (RefereeError, subprocess.TimeoutExpired):
            self.proc.kill()
            self.proc.wait()
        self.proc.stdin.close()
        self.proc.stdout.close()


def board_of(fen):
    """{square name: piece letter} of a FEN's board."""
    board = {}
    for i, rank in enumerate(fen.split()[0].split("/")):
        file = 0
        for c in rank:
            if c.isdigit():
                file += int(c)
            else:
                board["abcdefgh"[file] + str(8 - i)] = c
                file += 1
    return board


def san(pos, move, after):
    """The SAN of the legal UCI move in Position pos, Position after it."""
    board = board_of(pos.fen)
    src, dst, promo = move[:2], move[2:4], move[4:5].upper()
    piece = board[src].upper()
    if piece == "K" and abs(ord(src[0]) - ord(dst[0])) == 2:
        text = "O-O" if dst[0] == "g" else "O-O-O"
    elif piece == "P":
        text = (src[0] + "x" if src[0] != dst[0] else "") + dst + ("=" + promo if promo else "")
    else:
        rivals = [m[:2] for m in pos.legal
                  if m[2:4] == dst and m[:2] != src and board[m[:2]].upper() == piece]
        which = ""
        if rivals:
            if all(r[0] != src[0] for r in rivals):
                which = src[0]
            elif all(r[1] != src[1] for r in rivals):
                which = src[1]
            else:
                which = src
        text = piece + which + ("x" if dst in board else "") + dst
    if after.check:
        text += "#" if not after.legal else "+"
    return text


def move_of_san(pos, text):
    """The UCI move of a SAN move in Position pos (check and mate signs and
    annotations aside), or None when no legal move has that SAN."""
    want = text.rstrip("+#!?").replace("0-0-0", "O-O-O").replace("0-0", "O-O")
    for move in pos.legal:
        if san(pos, move, Position("", [], False)) == want:
            return move
    return None


def no_mate_possible(fen):
    """Neither side can mate: kings alone, or with one knight or bishop, or
    with bishops all on squares of one colour."""
    pieces = [(sq, p) for sq, p in board_of(fen).items() if p.upper() != "K"]
    if any(p.upper() in "PRQ" for _, p in pieces):
        return False
    if len(pieces) <= 1:
        return True
    if all(p.upper() == "B" for _, p in pieces):
        colours = {(ord(sq[0]) + int(sq[1])) % 2 for sq, _ in pieces}
        return len(colours) == 1
    return False


def bare_king(fen, colour):
    """Whether the side of colour ('w' or 'b') has its king alone."""
    mine = str.isupper if colour == "w" else str.islower
    return not any(mine(p) and p.upper() != "K" for p in board_of(fen).values())


def rule_end(pos, seen):
    """How the game ends in Position pos by the rules, as (result, text), or
    None when it goes on; seen counts the keys of the positions so far
    (this one included)."""
    if not pos.legal:
        if pos.check:
            return ("0-1" if pos.side == "w" else "1-0",
                    "%s mates" % ("Black" if pos.side == "w" else "White"))
        return "1/2-1/2", "stalemate"
    if seen.get(pos.key, 0) >= 3:
        return "1/2-1/2", "draw by repetition"
    if pos.halfmove_clock >= 100:
        return "1/2-1/2", "draw by the 50-move rule"
    if no_mate_possible(pos.fen):
        return "1/2-1/2", "draw: insufficient material"
    return None
