"""position lines: the start position, FENs from the list and from the
session's games, FENs broken around the reader's rules, legal moves with
junk among them; and the model of the position the engine then holds."""

import re

from .fen import normalise_fen
from .findings import Finding
from .positions import FENS, START_FEN


class PositionCommands:
    """The position command of a Session (session.py)."""

    def random_moves(self, fen, count):
        moves = []
        for _ in range(count):
            legal = sorted(self.oracle.legal(fen, moves, self.chess960))
            if not legal:
                break
            moves.append(self.rng.choice(legal))
        return moves

    def broken_fen(self, fen):
        """A FEN changed around the reader's rules (it may or may not still
        be one the engine plays from: the model decides)."""
        rng = self.rng
        f = fen.split(" ")
        placement = f[0]
        ranks = placement.split("/")
        k = rng.randrange(14)
        if k == 0:
            ranks = ranks[:-1]
        elif k == 1:
            ranks.append("8")
        elif k == 2:
            i = rng.randrange(len(ranks))
            ranks[i] = ranks[i] + rng.choice("1pPnN")
        elif k == 3:
            i = rng.randrange(len(ranks))
            ranks[i] = ranks[i].replace("1", "", 1) or "7"
        elif k == 4:
            i = rng.randrange(len(ranks))
            ranks[i] = rng.choice(["9", "0", "x", "44", "1111", "K7", "k7", "P7", "Qqqqqqqq"])
        elif k == 5:
            f[1] = rng.choice(["x", "W", "white", "", "wb", "b", "w"])
        elif k == 6:
            f[2] = rng.choice(["KQkq", "-", "Kk", "X", "KQkqKQkq", "HAha", "qkQK", "KQkq-", ""])
        elif k == 7:
            f[3] = rng.choice(["-", "e3", "e6", "d6", "a9", "z1", "e", "e6e6", "h3", "c6"])
        elif k == 8:
            f = f[:2]
        elif k == 9:
            f = f[:1]
        elif k == 10:
            f += ["junk", "words"]
        elif k == 11:
            placement = placement.replace("K", "Q", 1) if rng.random() < 0.5 else placement.replace("k", "kk", 1)
            ranks = placement.split("/")
        elif k == 12:
            ranks = [r[::-1] for r in ranks]
        else:
            # The side to move swapped: the other side may now stand in check.
            f[1] = "b" if f[1] == "w" else "w"
        f[0] = "/".join(ranks)
        return " ".join(x for x in f if x != "") if rng.random() < 0.8 else "  ".join(f)

    def position(self):
        rng = self.rng
        if rng.random() < 0.35:
            base, text = START_FEN, "position startpos"
        else:
            base = rng.choice(self.positions if rng.random() < 0.5 else FENS)
            if rng.random() < 0.2:
                base = self.broken_fen(base)
            text = "position fen " + base
        start = START_FEN if text == "position startpos" else \
            normalise_fen(base.split(" moves")[0], self.oracle, self.chess960)
        moves = self.random_moves(start, rng.choice([0, 0, 1, 2, 4, 8, 16, 40])) if start else []
        words = list(moves)
        if words and rng.random() < 0.2 or rng.random() < 0.05:
            at = rng.randrange(len(words) + 1)
            junk = rng.choice(["e2e5", "a1a1", "e9e4", "xx", "e7e8", "e1g1", "e1c1", "e8g8",
                               "O-O", "Nf3", "e2e4q", "0000", "a7a8k", "h2h1n", "g1f3", "E2E4"])
            legal_here = sorted(self.oracle.legal(start, moves[:at], self.chess960)) if start else []
            if legal_here and rng.random() < 0.4:
                # A legal move with a letter too many, or in capitals.
                m = rng.choice(legal_here)
                junk = rng.choice([m + rng.choice("qrbnQRBNx"), m.upper(), m[:4]])
            words.insert(at, junk)
        if words or rng.random() < 0.1:
            text += " moves" + "".join(" " + w for w in words)
        elif rng.random() < 0.03:
            text += rng.choice([" junk", " startpos", " fen"])
        check = self.handshake and not self.gos and rng.random() < 0.3
        if check:
            self.sync()
            self.notices = []
        self.send(text)
        expected = self.model_position(text)
        if check:
            # What the engine says of the line must be what the model found.
            self.sync()
            said = [n[len("info string "):] for n in self.notices]
            if expected is None and said:
                raise Finding("the engine refused %r: %s" % (text[:200], said[0]))
            if expected is not None and not any(n.startswith(expected) for n in said):
                raise Finding("the engine took %r without the notice %r (said %s)"
                              % (text[:200], expected, said))
        if len(self.positions) < 50 and self.moves:
            self.positions.append(self.oracle.fen_after(self.fen, self.moves, self.fen960))

    def model_position(self, text):
        """The engine's reading of a position line: a FEN it refuses leaves
        the position as it was (and the line is done); otherwise the moves up
        to the first that is not legal. Returns the start of the notice the
        engine owes (None: it owes none)."""
        words = text.split()[1:]
        if not words or words[0] not in ("startpos", "fen"):
            return "position needs startpos or fen"
        if words[0] == "startpos":
            fen, rest = START_FEN, words[1:]
        else:
            k = 1
            while k < len(words) and words[k] != "moves":
                k += 1
            fen = normalise_fen(" ".join(words[1:k]), self.oracle, self.chess960)
            if fen is None:
                return "FEN not read"
            rest = words[k:]
        made, notice = [], None
        if rest and rest[0] != "moves":
            notice = "text after the position ignored"
        elif rest:
            for w in rest[1:]:
                mv = w[:4] + w[4:].lower()
                if not re.fullmatch(r"[a-h][1-8][a-h][1-8][qrbnQRBN]?", w) or \
                        mv not in self.oracle.legal(fen, made, self.chess960):
                    notice = "move %d " % (len(made) + 1)
                    break
                made.append(mv)
        self.fen, self.moves, self.fen960 = fen, made, self.chess960
        return notice
