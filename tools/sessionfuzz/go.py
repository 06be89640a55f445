"""go lines: every field, sane and hostile numbers, searchmoves; and what each
go owes: the time its bestmove may take, whether it waits for a word."""

import re


class Go:
    def __init__(self, line, fen, moves, chess960, searchmoves, bound, endless, plain_bound):
        self.line = line
        self.fen, self.moves = fen, moves          # the position searched
        self.chess960 = chess960                   # whether it castles as Chess960 does
        self.searchmoves = searchmoves             # legal ones named, or None
        self.bound = bound                         # ms it may take once it runs on its own
        self.endless = endless                     # "infinite" or "ponder": waits for a word
        self.plain_bound = plain_bound             # after ponderhit
        self.released = None                       # ms when its release was sent
        self.started = None                        # ms when it became the running search


GO_WORDS = {"wtime", "btime", "winc", "binc", "movestogo", "depth", "nodes", "movetime", "mate",
            "infinite", "ponder", "searchmoves"}


def searchmoves_named(line, legal):
    """The legal moves a go line's searchmoves lists name, as the engine reads
    them: every word after "searchmoves" up to the next word of the go line
    (a promotion letter in either case); None when they name none."""
    named = set()
    words = line.split()
    for i, w in enumerate(words):
        if w != "searchmoves":
            continue
        for x in words[i + 1:]:
            if x in GO_WORDS:
                break
            if re.fullmatch(r"[a-h][1-8][a-h][1-8][qrbnQRBN]?", x) and x[:4] + x[4:].lower() in legal:
                named.add(x[:4] + x[4:].lower())
    return named or None


def rand_number(rng, lo, hi):
    """A number for a go field: usually sane, now and then hostile."""
    r = rng.random()
    if r < 0.8:
        return str(rng.randint(lo, hi))
    return rng.choice(["-1", "0", "-9223372036854775808", "9223372036854775807",
                       "99999999999999999999999", "1e6", "0x10", "+5", "abc", "", "3.5",
                       "-99999999999", "4294967296", "2147483648"])


class GoCommands:
    """The go command of a Session (session.py)."""

    def go(self):
        """Sends a go and registers what it owes. The engine reads each
        field's number as C's strtoll does, up to a blank (a number it cannot
        read leaves the field out); a go without any limit it can read thinks
        five seconds; a limit far beyond a few seconds makes the go one that
        waits for "stop", as "infinite" does."""
        rng = self.rng
        legal = self.legal_now()
        white = self.oracle_side() == "w"
        fields, finite, huge = [], [], False
        endless = False
        # A readable movetime governs alone: the clock of the same go is
        # then not the engine's limit (as in other engines).
        movetime_read, clock_finite, clock_huge = False, [], False

        def number(text):
            return int(text) if re.fullmatch(r"[+-]?[0-9]+", text) else None

        kinds = rng.sample(["depth", "nodes", "movetime", "clock", "infinite", "ponder", "mate",
                            "searchmoves", "none", "junk"], rng.choice([1, 1, 1, 2, 2, 3]))
        lines = max(1, min(self.multipv, len(legal)))
        depths = {}
        for kind in kinds:
            if kind in ("depth", "mate"):
                v = rand_number(rng, 1, 7 if kind == "depth" else 3)
                fields.append(kind + " " + v)
                n = number(v)
                if n is not None:
                    depths[kind] = max(n, 1) * (2 if kind == "mate" else 1)
            elif kind == "nodes":
                v = rand_number(rng, 1, 60000)
                fields.append("nodes " + v)
                n = number(v)
                if n is not None:
                    if n <= 200000:
                        finite.append(3000)
                    else:
                        huge = True
            elif kind == "movetime":
                v = rand_number(rng, 1, 400)
                fields.append("movetime " + v)
                n = number(v)
                if n is not None:
                    movetime_read = True
                    if n <= 20000:
                        finite.append(max(n, 0) + 300)
                    else:
                        huge = True
            elif kind == "clock":
                own = rand_number(rng, 10, 8000)
                other = rand_number(rng, 10, 8000)
                wb = (own, other) if white else (other, own)
                fields.append("wtime %s btime %s" % wb)
                if rng.random() < 0.5:
                    fields.append("winc %s binc %s" % (rand_number(rng, 0, 300), rand_number(rng, 0, 300)))
                if rng.random() < 0.4:
                    fields.append("movestogo " + rand_number(rng, 1, 40))
                n = number(own)
                if own and n is not None:
                    if n <= 40000:
                        # The hard limit never passes half the clock.
                        clock_finite.append(max(n, 0) // 2 + 300)
                    else:
                        clock_huge = True
            elif kind == "infinite":
                fields.append("infinite")
                endless = True
            elif kind == "ponder":
                fields.append("ponder")
                endless = True
            elif kind == "junk":
                fields.append(rng.choice(["x", "binc", "searchmove e2e4", "go", "wtime", "depth"]))
        if not movetime_read:
            finite += clock_finite
            huge = huge or clock_huge
        # A depth given overrides the depth of "mate N".
        depth = depths.get("depth", depths.get("mate"))
        if depth is not None:
            if depth <= 7:
                finite.append(3000 + 1000 * lines)
            else:
                huge = True
        if "searchmoves" in kinds and legal:
            pick = rng.sample(sorted(legal), min(len(legal), rng.choice([1, 1, 2, 3])))
            words = list(pick)
            if rng.random() < 0.3:
                words.insert(rng.randrange(len(words) + 1),
                             rng.choice(["a1a1", "e2e5", "h7h8q", "zz", "E2E4",
                                         pick[0] + rng.choice("qrbn")]))
            fields.append("searchmoves " + " ".join(words))
        if rng.random() < 0.2:
            rng.shuffle(fields)
        line = "go" + "".join(" " + f for f in fields)
        named = searchmoves_named(line, legal)
        if finite:
            bound = min(finite)
        elif huge:
            bound = None
        else:
            bound = 5300
        if bound is None:
            endless = True
        plain = None if ("infinite" in kinds or bound is None) else bound
        go = Go(line, self.fen, list(self.moves), self.fen960, named, bound or 0, endless, plain)
        self.gos.append(go)
        self.asked += 1
        self.send(line)
        return go

    def oracle_side(self):
        if not self.moves:
            return self.fen.split()[1]
        return "w" if (self.fen.split()[1] == "w") == (len(self.moves) % 2 == 0) else "b"
