"""PGN: reading the file xboard appends every finished game to, giving each
game its record, and the merged PGN of a match played in pairs."""

import re


def read_pgn(path):
    """A list of games: {'headers': {...}, 'moves': [...], 'end': comment, 'text': str}."""
    try:
        with open(path, encoding="utf-8", errors="replace") as f:
            data = f.read()
    except OSError:
        return []
    games = []
    for chunk in re.split(r"\n(?=\[Event )", data):
        if not chunk.strip().startswith("[Event "):
            continue
        headers = dict(re.findall(r'^\[(\w+) "(.*)"\]\s*$', chunk, re.M))
        body = "\n".join(line for line in chunk.splitlines() if not line.startswith("["))
        comments = re.findall(r"\{([^}]*)\}", body)
        moves_text = re.sub(r"\{[^}]*\}", " ", body)
        while re.search(r"\([^()]*\)", moves_text):
            moves_text = re.sub(r"\([^()]*\)", " ", moves_text)
        moves = [t for t in moves_text.split()
                 if not re.fullmatch(r"\d+\.+|\.+|\$\d+|1-0|0-1|1/2-1/2|\*", t)]
        games.append({"headers": headers, "moves": moves,
                      "end": comments[-1].strip() if comments else "", "text": chunk.strip()})
    return games


def attach_pgn(games, pgn, first_number):
    """Give each game its PGN record. xboard saves every game with at least
    one move (an aborted one too, as it exits), numbered by its place in this
    run of xboard in the Round tag; a game without moves has no record."""
    by_round = {p["headers"].get("Round"): p for p in pgn}
    for g in games:
        p = by_round.get(str(g.number - first_number + 1))
        if p is None:
            continue
        g.pgn = p
        g.plies = len(p["moves"])
        if g.result == "*":
            g.result = p["headers"].get("Result", "*")


def merged_pgn(games, cfg):
    """The PGN records of games in order, each with its game number as Round
    and the sides' names as the table gives them."""
    parts = []
    for g in games:
        if g.pgn is None:
            continue
        text = re.sub(r'^\[Round "[^"]*"\]', '[Round "%d"]' % g.number, g.pgn["text"],
                      count=1, flags=re.M)
        for tag, side in (("White", g.white), ("Black", g.black)):
            if side in ("engine", "peer"):
                text = re.sub(r'^\[%s "[^"]*"\]' % tag,
                              lambda _m: '[%s "%s"]' % (tag, cfg.names[side]), text,
                              count=1, flags=re.M)
        parts.append(text + "\n")
    return "\n".join(parts)
