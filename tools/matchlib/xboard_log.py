"""xboard's debug log, read as it grows: LogWatcher follows one log and keeps
the state of the match from it (the games begun and ended, their plies and
book moves, what each engine owes, the quit it was sent, the names the
engines gave)."""

import re
import time

from .game import Game, classify

PREFIX = re.compile(r"(\d+) ([<>])(first |second): ")
BARE_MOVE = re.compile(r"[a-h][1-8][a-h][1-8][qrbnk]?")
# Under polyglot, a UCI engine's "info string" reaches xboard as a thinking
# line ("1 +0 0 0 book move e2e4"); one that announces a book move marks the
# engine's next move as a book move (a note that the book is missing does not).
UCI_BOOK_NOTE = re.compile(r"\d+ [+-]?\d+ \d+ \d+ .*\bbook move\b", re.I)
REPLY = re.compile(r"(move |resign|1-0|0-1|1/2-1/2|pong|Illegal move|Error|tellusererror)")


class Role:
    def __init__(self, name):
        self.name = name  # 'first' or 'second'
        self.myname = None
        self.force = False
        self.owing = None  # wall time since which it owes a move, or None
        self.quit_sent = False
        self.quit_ms = None  # xboard time of the quit it was sent
        self.book_note = False  # a UCI engine said its coming move is from its book
        # The game it lost on time while still thinking: its search runs on,
        # and the move it ends with arrives late, in a later game.
        self.overrun = None


class LogWatcher:
    """Follows one xboard debug log and keeps the state of the match."""

    def __init__(self, path, roles_to_side, first_game_number, clock=time.time):
        self.path = path
        self.offset = 0
        self.partial = ""
        self.clock = clock
        self.side_of = roles_to_side  # {'first': 'engine'|'peer', 'second': ...}
        self.roles = {"first": Role("first"), "second": Role("second")}
        self.next_number = first_game_number
        self.games = []  # finished games
        self.current = None
        self.current_since = None
        self.last_activity = clock()
        self.last_ms = 0
        self.pending_start = False
        self.pending_end = False
        self.last_send = None

    def poll(self):
        try:
            with open(self.path, encoding="utf-8", errors="replace") as f:
                f.seek(self.offset)
                data = f.read()
                self.offset = f.tell()
        except OSError:
            return
        if not data:
            return
        self.last_activity = self.clock()
        data = self.partial + data
        lines = data.split("\n")
        self.partial = lines.pop()
        for line in lines:
            self.feed_line(line)

    def feed_line(self, line):
        matches = list(PREFIX.finditer(line))
        head = line[: matches[0].start()] if matches else line
        if head:
            self.internal(head)
        for i, m in enumerate(matches):
            end = matches[i + 1].start() if i + 1 < len(matches) else len(line)
            self.message(int(m.group(1)), m.group(2), m.group(3).strip(), line[m.end():end])

    def internal(self, text):
        m = re.match(r"New game \((\d+)\): .* \(([wb])\)\s*$", text)
        if m:
            self.start_game(m.group(2))
            return
        m = re.match(r"GameEnds\((-?\d+), (.*), (-?\d+)\)\s*$", text)
        if m:
            if m.group(2) != "(null)" and self.current and self.current.text == "":
                self.end_game(m.group(2))
            return
        if self.last_send and not re.match(
                r"(Reset|recognized|shuffleOpenings|book hit|nps:|Interrupting|GE\(|"
                r"StartChildProcess|Version|locale|Load|Match|Fatal)", text):
            # The second line of a multi-line send ("new\nrandom").
            self.command(self.roles[self.last_send], text.strip())

    def start_game(self, first_colour):
        """xboard starts a game; first_colour is the first program's colour."""
        if self.current is not None:
            self.close_game()
        g = Game(self.next_number)
        self.next_number += 1
        white = "first" if first_colour == "w" else "second"
        black = "second" if white == "first" else "first"
        g.white, g.black = self.side_of[white], self.side_of[black]
        for r in self.roles.values():
            if r.overrun is not None:
                g.notes.append("%s still thinking from game %d" % (self.side_of[r.name],
                                                                    r.overrun))
        self.current = g
        self.current_since = self.clock()
        self.pending_start = True

    def end_game(self, text):
        g = self.current
        g.text = text
        g.category = classify(text)
        g.end_ms = self.last_ms
        self.pending_end = True
        for r in self.roles.values():
            if g.category != "time":
                r.owing = None
            elif r.owing is not None:
                r.overrun = g.number

    def close_game(self):
        """The current game is over: move it to the finished list."""
        g = self.current
        if g.start_ms is not None and g.end_ms is not None:
            g.seconds = max(0.0, (g.end_ms - g.start_ms) / 1000.0)
        self.games.append(g)
        self.current = None
        self.pending_end = False
        return g

    def message(self, ms, direction, role_name, text):
        self.last_ms = ms
        role = self.roles[role_name]
        g = self.current
        if self.pending_start and g:
            g.start_ms = ms
            self.pending_start = False
        if self.pending_end and g:
            g.end_ms = ms
            self.pending_end = False
        if direction == ">":
            self.last_send = role_name
            self.command(role, text.strip())
            if g and g.text and text.startswith("result ") and g.result == "*":
                g.result = text.split()[1]
            return
        self.last_send = None
        m = re.search(r'myname="([^"]*)"', text)
        if m and text.startswith("feature"):
            role.myname = m.group(1)
        side = self.side_of[role_name]
        if REPLY.match(text):
            role.owing = None
            if role.overrun is not None:
                if g and g.text == "" and text.startswith("move "):
                    g.late.append((side, text.split()[1] if len(text.split()) > 1 else "",
                                   role.overrun))
                role.overrun = None
        if side == "engine" and UCI_BOOK_NOTE.match(text):
            role.book_note = True
        if g and g.text == "":
            if text.startswith("move "):
                g.plies += 1
                if role.book_note and side == "engine":
                    g.book += 1
            if side == "engine" and text.startswith("# Bookmove:"):
                g.book += 1
        if text.startswith("move "):
            role.book_note = False

    def command(self, role, text):
        now = self.clock()
        word = text.split()[0] if text.split() else ""
        if word == "force":
            role.force = True
        elif word == "new":
            role.force = False
        elif word == "go":
            role.force = False
            role.owing = role.owing or now
        elif word == "usermove" or BARE_MOVE.fullmatch(word):
            if not role.force:
                role.owing = role.owing or now
        elif word == "quit":
            role.quit_sent = True
            role.quit_ms = self.last_ms
            role.owing = None

    def finish_current(self, final=False):
        """Close a game whose end and result xboard has announced (at the
        end of the log, one whose end it has announced)."""
        g = self.current
        if g is not None and g.text and (final or g.result != "*"):
            return self.close_game()
        return None
