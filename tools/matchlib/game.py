"""One game's record (Game) and its verdict: how it ended, from xboard's own
words (classify), who lost it (judge_games), and the engine's score."""

import re


class Game:
    """One game as the table shows it. Sides are 'engine' and 'peer'; times
    are xboard's milliseconds, from its debug log."""

    def __init__(self, number):
        self.number = number  # overall game number, from 1
        self.white = None  # 'engine' or 'peer'
        self.black = None
        self.result = "*"
        self.text = ""
        self.category = ""
        self.loser = None  # 'engine', 'peer' or None
        self.plies = 0
        self.start_ms = None
        self.end_ms = None
        self.seconds = None
        self.book = 0
        self.late = []  # (side, move, game it was thought for): moves of an overrun
        self.notes = []
        self.pgn = None
        self.opening = None  # index of the opening it started from


def new_game(cfg, number):
    """A game record for a game xboard never started or never finished."""
    g = Game(number)
    white_is_engine = (number % 2 == 1) != cfg.engine_black
    g.white, g.black = ("engine", "peer") if white_is_engine else ("peer", "engine")
    return g


CATEGORIES = [
    ("illegal move", r"illegal move|illegal engine move|invalid move|forfeit"),
    ("time", r"on time|flag fell|time forfeit"),
    ("crash/disconnect", r"exited unexpectedly|disconnect|error (writing|reading)"),
    ("mate", r"mates|checkmate"),
    ("resign", r"resign"),
    ("false claim", r"false .*claim"),
    ("draw agreed", r"agreed"),
    ("draw rule",
     r"stalemate|repetition|50-move|fifty|insufficient|bare king|trivial draw|draw"),
    ("adjudication", r"adjudicat"),
]


def classify(text):
    low = (text or "").lower()
    for name, pattern in CATEGORIES:
        if re.search(pattern, low):
            return name
    return "other"


def judge_games(games):
    """Name each decided game's loser; an illegal move that followed a late
    move of the same engine counts as the time fault it comes from."""
    for g in games:
        if g.loser is None and g.result in ("1-0", "0-1"):
            g.loser = g.black if g.result == "1-0" else g.white
        late = [(m, n) for side, m, n in g.late if side == g.loser]
        if late and g.category == "illegal move":
            # The late move itself, or a move made after it on a board that
            # no longer matched xboard's, was not legal here.
            g.category = "time"
            g.text = "late move %s from its search in game %d; xboard: %s" % (
                late[0][0], late[0][1], g.text)


def score_of(g):
    if g.result == "1/2-1/2":
        return "D"
    if g.loser == "engine":
        return "L"
    if g.loser == "peer":
        return "W"
    return "-"


def game_scores(games):
    """The engine's score of each game (1, 0.5, 0; None when unfinished)."""
    return [{"W": 1.0, "D": 0.5, "L": 0.0}.get(score_of(g)) for g in games]
