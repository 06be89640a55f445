"""Openings: EPD or FEN lines, or the games of a PGN file, read and checked
for form, and written back as the file xboard loads (the N-th opening is
xboard's index N). Each opening is played by a pair of games, the engines
swapping colours."""

import os
import re


def fen_problem(fields):
    """What is wrong with the six fields of a FEN, or None. Only the form is
    checked here; xboard checks the position itself as it plays."""
    board, side, castling, ep, half, full = fields
    ranks = board.split("/")
    if len(ranks) != 8:
        return "%d ranks, not 8" % len(ranks)
    for i, rank in enumerate(ranks):
        if not re.fullmatch(r"[pnbrqkPNBRQK1-8]+", rank):
            return "rank %d has unknown letters" % (8 - i)
        if sum(int(c) if c.isdigit() else 1 for c in rank) != 8:
            return "rank %d is not 8 squares" % (8 - i)
    if board.count("K") != 1 or board.count("k") != 1:
        return "not one king a side"
    if re.search(r"[pP]", ranks[0] + ranks[7]):
        return "a pawn on the first or last rank"
    if side not in ("w", "b"):
        return "side to move %r is not w or b" % side
    if castling != "-" and not re.fullmatch(r"K?Q?k?q?", castling):
        return "castling rights %r" % castling
    if ep != "-" and not re.fullmatch(r"[a-h]" + ("6" if side == "w" else "3"), ep):
        return "en-passant square %r" % ep
    if not (half.isdigit() and full.isdigit() and int(full) >= 1):
        return "move counters %r %r" % (half, full)
    return None


EPD_OPCODE = re.compile(r'\s*([A-Za-z]\w*)((?:\s+(?:"[^"]*"|[^\s;"]+))*)\s*;')


def parse_position_lines(text):
    """Openings from EPD or FEN lines ('#' starts a comment line). EPD's hmvc
    and fmvn give the move counters (else 0 and 1), its id or c0 the label.
    Returns ([{'fen', 'label'}], [error, ...])."""
    openings, errors = [], []
    for number, line in enumerate(text.splitlines(), 1):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        fields = line.split()
        ops = {}
        if len(fields) == 6 and fields[4].isdigit() and fields[5].isdigit():
            fen = fields
        elif len(fields) >= 4:
            rest = line.split(None, 4)[4] if len(fields) > 4 else ""
            pos = 0
            while pos < len(rest):
                m = EPD_OPCODE.match(rest, pos)
                if not m:
                    break
                ops[m.group(1)] = m.group(2).strip().strip('"')
                pos = m.end()
            if rest[pos:].strip():
                errors.append("line %d: unreadable EPD operations %r" % (number, rest[pos:]))
                continue
            fen = fields[:4] + [ops.get("hmvc", "0"), ops.get("fmvn", "1")]
        else:
            errors.append("line %d: not a FEN or EPD position" % number)
            continue
        problem = fen_problem(fen)
        if problem:
            errors.append("line %d: %s" % (number, problem))
            continue
        openings.append({"fen": " ".join(fen),
                         "label": ops.get("id") or ops.get("c0") or "line %d" % number})
    return openings, errors


PGN_TOKEN = re.compile(r'\[\s*(\w+)\s+"((?:[^"\\]|\\.)*)"\s*\]|\{[^}]*\}|;[^\n]*|[()]|\$\d+'
                       r'|1-0|0-1|1/2-1/2|\*|\d+\.+|[^\s{}()\[\];]+')
SAN = re.compile(r"([NBRQK]?[a-h]?[1-8]?x?[a-h][1-8](=?[NBRQ])?|O-O(-O)?|0-0(-0)?)[+#]?[!?]*")


def parse_pgn_openings(text):
    """Openings from the games of a PGN file: their moves (SAN, without
    comments, variations and annotations) and FEN tag, if any. Returns
    ([{'moves', 'fen', 'label'}], [error, ...])."""
    text = "\n".join(line for line in text.splitlines() if not line.startswith("%"))
    games, errors, cur, depth = [], [], None, 0

    def begin():
        g = {"headers": {}, "moves": [], "ended": False}
        games.append(g)
        return g

    for m in PGN_TOKEN.finditer(text):
        tok = m.group(0)
        if m.group(1):
            if cur is None or cur["moves"] or cur["ended"]:
                cur, depth = begin(), 0
            cur["headers"][m.group(1)] = m.group(2)
        elif tok[0] in "{;$" or re.fullmatch(r"\d+\.+", tok):
            continue
        elif tok in "()":
            depth += 1 if tok == "(" else -1
        elif depth > 0:
            continue
        elif tok in ("1-0", "0-1", "1/2-1/2", "*"):
            if cur is None:
                cur = begin()
            cur["ended"] = True
        else:
            if cur is None or cur["ended"]:
                cur, depth = begin(), 0
            if not SAN.fullmatch(tok):
                errors.append("game %d: %r is not a move" % (len(games), tok))
            cur["moves"].append(tok)
    openings = []
    for number, g in enumerate(games, 1):
        fen = g["headers"].get("FEN")
        if fen is not None:
            problem = (fen_problem(fen.split()) if len(fen.split()) == 6
                       else "not six fields")
            if problem:
                errors.append("game %d: FEN tag: %s" % (number, problem))
                continue
        label = g["headers"].get("Opening") or " ".join(g["moves"][:8]) or "game %d" % number
        if g["headers"].get("Variation") and g["headers"].get("Opening"):
            label += ", " + g["headers"]["Variation"]
        openings.append({"moves": g["moves"], "fen": fen, "label": label})
    return openings, errors


def pgn_opening_text(opening, number):
    """One opening as a plain PGN game for xboard to load."""
    tags = [("Event", "Opening %d" % number)]
    side, move_number = "w", 1
    if opening["fen"]:
        tags += [("SetUp", "1"), ("FEN", opening["fen"])]
        side, move_number = opening["fen"].split()[1], int(opening["fen"].split()[5])
    tags.append(("Result", "*"))
    words = []
    for i, move in enumerate(opening["moves"]):
        if side == "w":
            words.append("%d." % move_number)
        elif i == 0:
            words.append("%d..." % move_number)
        words.append(move)
        if side == "b":
            move_number += 1
        side = "b" if side == "w" else "w"
    words.append("*")
    return "".join('[%s "%s"]\n' % t for t in tags) + "\n" + " ".join(words) + "\n\n"


def read_openings(path):
    """(kind 'fen' or 'pgn', openings, error or None) of an opening file: PGN
    when its first line that is not blank starts with '[' or '1.', or the
    name ends in .pgn; EPD or FEN lines otherwise."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError as e:
        return None, [], "cannot read openings %s: %s" % (path, e.strerror)
    first = next((line.strip() for line in text.splitlines() if line.strip()), "")
    if path.lower().endswith(".pgn") or first.startswith("[") or re.match(r"1\.", first):
        kind, (openings, errors) = "pgn", parse_pgn_openings(text)
    else:
        kind, (openings, errors) = "fen", parse_position_lines(text)
    if errors:
        return kind, [], "openings %s: %s" % (path, "; ".join(errors[:5]) + (
            "; ..." if len(errors) > 5 else ""))
    if not openings:
        return kind, [], "no openings in %s" % path
    return kind, openings, None


def write_openings(kind, openings, out):
    """The openings as xboard loads them: a file of one FEN a line, or of
    plain PGN games; the N-th opening is xboard's index N."""
    path = os.path.join(out, "openings." + kind)
    with open(path, "w") as f:
        for number, op in enumerate(openings, 1):
            f.write(op["fen"] + "\n" if kind == "fen" else pgn_opening_text(op, number))
    return path
