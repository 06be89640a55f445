"""Games played directly (--direct): two UCI engines spoken to by the tool
itself, without xboard or polyglot. The tool keeps the clocks: each side's
time runs from its go to its bestmove, the increment is added after every
move, and both engines are told both clocks and both increments (and the
moves to go of a MOVES/TIME control) in every go. The rules come from the
referee (Stockfish's move list): a move that is not legal loses, so does a
clock that runs out, an engine that ends, and one that owes a move for longer
than its clock and the stall allow. There is no adjudication: a game ends by
the rules or by a fault. Each game is played by fresh engines, so that one
game's fault cannot reach the next."""

import datetime
import os
import threading
import time

from .game import new_game
from .referee import (START_FEN, Referee, RefereeError, bare_king, move_of_san, rule_end,
                      san)
from .report import name_sides
from .runner import unit_paths
from .segment import Cancelled
from .uci_engine import EngineGone, NoReply, UciEngine

HANDSHAKE_TIMEOUT = 60.0
names_lock = threading.Lock()


def clock_words(tc, clocks, made):
    """The clock part of a go: [(word, ms)] from the clocks {'w', 'b'} in
    ms, with the increments, and the moves to go of a MOVES/TIME control
    for the side to move, which has made `made` moves."""
    words = [("wtime", max(0, clocks["w"])), ("btime", max(0, clocks["b"])),
             ("winc", tc["inc"] * 1000), ("binc", tc["inc"] * 1000)]
    if tc["moves"]:
        words.append(("movestogo", tc["moves"] - made % tc["moves"]))
    return words


def opening_start(cfg, index, referee):
    """(FEN, UCI moves) a game starts from: the start position, a FEN, or a
    PGN game's moves read by the rules."""
    if index is None:
        return START_FEN, []
    op = cfg.openings[index]
    fen = op.get("fen") or START_FEN
    moves, pos = [], referee.position(fen)
    for text in op.get("moves", []):
        move = move_of_san(pos, text)
        if move is None:
            raise RefereeError("opening %d: %s is not a legal move" % (index + 1, text))
        moves.append(move)
        pos = referee.position(pos.fen, [move])
    return fen, moves


def position_command(fen, moves):
    head = "position startpos" if fen == START_FEN else "position fen " + fen
    return head + (" moves " + " ".join(moves) if moves else "")


def pgn_time_control(tc):
    """The PGN TimeControl tag's value: MOVES/SECONDS or SECONDS+INCREMENT."""
    if tc["moves"]:
        return "%d/%d" % (tc["moves"], tc["base"])
    return "%d+%g" % (tc["base"], tc["inc"])


def pgn_text(cfg, g, fen, sans, first_side, first_number, end_text):
    tags = [("Event", "tools/match"), ("Site", "direct UCI"),
            ("Date", datetime.date.today().strftime("%Y.%m.%d")), ("Round", str(g.number)),
            ("White", cfg.names[g.white]), ("Black", cfg.names[g.black]), ("Result", g.result),
            ("TimeControl", pgn_time_control(cfg.tc))]
    if fen != START_FEN:
        tags += [("SetUp", "1"), ("FEN", fen)]
    tags.append(("PlyCount", str(len(sans))))
    words, side, number = [], first_side, first_number
    for i, text in enumerate(sans):
        if side == "w":
            words.append("%d." % number)
        elif i == 0:
            words.append("%d..." % number)
        words.append(text)
        if side == "b":
            number += 1
        side = "b" if side == "w" else "w"
    words += ["{%s}" % end_text, g.result]
    body, line = [], ""
    for w in words:
        if line and len(line) + 1 + len(w) > 79:
            body.append(line)
            line = w
        else:
            line = (line + " " + w) if line else w
    body.append(line)
    return "".join('[%s "%s"]\n' % t for t in tags) + "\n" + "\n".join(body)


class DirectGame:
    """One game between fresh engines in the unit's folders."""

    def __init__(self, cfg, number, opening, paths, log, referee, faults):
        self.cfg, self.paths, self.log, self.referee = cfg, paths, log, referee
        self.faults = faults  # [(side, text)] of the unit
        self.g = new_game(cfg, number)
        self.g.opening = opening
        self.g.move_ms = {"engine": [], "peer": []}
        self.engines = {}

    def side_of(self, colour):
        return self.g.white if colour == "w" else self.g.black

    def end(self, result, category, text, loser=None):
        if loser is None and result in ("1-0", "0-1"):
            loser = self.g.black if result == "1-0" else self.g.white
        self.g.result, self.g.category, self.g.text, self.g.loser = (result, category, text,
                                                                     loser)

    def lose(self, colour, category, text):
        self.end("0-1" if colour == "w" else "1-0", category, text, self.side_of(colour))

    def start_engines(self):
        """Both engines started and ready; False when one failed (the game
        is then decided)."""
        cfg = self.cfg
        for side, program, options in (("engine", cfg.engine, cfg.engine_option),
                                       ("peer", cfg.peer, cfg.peer_option)):
            colour = "w" if self.g.white == side else "b"
            e = UciEngine(program["argv"], self.paths[side + "_dir"], side, self.log,
                          os.path.join(self.paths["dir"], side + "-stderr.txt"))
            self.engines[side] = e
            try:
                missing = e.start(options, HANDSHAKE_TIMEOUT)
                e.new_game(HANDSHAKE_TIMEOUT)
            except EngineGone as err:
                self.lose(colour, "crash/disconnect", "%s at start: %s" % (side, err))
                return False
            except NoReply as err:
                self.lose(colour, "hang", "%s at start: %s" % (side, err))
                return False
            with names_lock:
                cfg.not_offered[side].update(missing)
                if e.name and cfg.own_names[side] != e.name:
                    cfg.own_names[side] = e.name
                    name_sides(cfg)
        return True

    def play(self, cancel):
        cfg, g, tc = self.cfg, self.g, self.cfg.tc
        began = time.monotonic()
        fen, moves = opening_start(cfg, g.opening, self.referee)
        # The opening's moves are part of the game's record.
        pos = self.referee.position(fen)
        first_side, first_number = pos.side, int(pos.fen.split()[5])
        sans = []
        for m in moves:
            after = self.referee.position(pos.fen, [m])
            sans.append(san(pos, m, after))
            pos = after
        seen = {pos.key: 1}
        clocks = {"w": tc["base"] * 1000.0, "b": tc["base"] * 1000.0}
        made = {"w": 0, "b": 0}
        try:
            if self.start_engines():
                self.moves_loop(pos, fen, moves, sans, seen, clocks, made, began, cancel)
        finally:
            self.finish()
        g.seconds = time.monotonic() - began
        g.plies = len(sans)
        end_text = g.text if g.text else g.category
        g.pgn = {"headers": {"Round": str(g.number), "Result": g.result}, "moves": sans,
                 "end": end_text,
                 "text": pgn_text(cfg, g, fen, sans, first_side, first_number, end_text)}
        return g

    def moves_loop(self, pos, fen, moves, sans, seen, clocks, made, began, cancel):
        cfg, tc = self.cfg, self.cfg.tc
        while True:
            ended = rule_end(pos, seen)
            if ended:
                result, text = ended
                self.end(result, "mate" if "mates" in text else "draw rule", text)
                return
            if cancel is not None and cancel.is_set():
                raise Cancelled()
            if time.monotonic() - began > cfg.game_timeout:
                self.end("*", "hang", "the game lasted more than %.0f s" % cfg.game_timeout)
                return
            colour = pos.side
            side = self.side_of(colour)
            e = self.engines[side]
            words = clock_words(tc, {c: int(v) for c, v in clocks.items()}, made[colour])
            try:
                move, seconds = e.go(position_command(fen, moves), words,
                                     max(0.0, clocks[colour] / 1000.0) + cfg.stall)
            except EngineGone as err:
                self.lose(colour, "crash/disconnect", "%s: %s" % (cfg.names[side], err))
                return
            except NoReply as err:
                self.lose(colour, "hang", "%s: %s" % (cfg.names[side], err))
                return
            ms = seconds * 1000.0
            self.g.move_ms[side].append(ms)
            clocks[colour] -= ms
            if move not in pos.legal:
                self.lose(colour, "illegal move", "illegal move %r by %s" % (move,
                                                                            cfg.names[side]))
                return
            if clocks[colour] < 0:
                text = "%s loses on time (%.0f ms over)" % (cfg.names[side], -clocks[colour])
                other = "b" if colour == "w" else "w"
                if bare_king(pos.fen, other):
                    self.end("1/2-1/2", "draw rule",
                             text + ", but its opponent has a bare king: draw")
                else:
                    self.lose(colour, "time", text)
                return
            made[colour] += 1
            clocks[colour] += tc["inc"] * 1000.0
            if tc["moves"] and made[colour] % tc["moves"] == 0:
                clocks[colour] += tc["base"] * 1000.0
            after = self.referee.position(pos.fen, [move])
            sans.append(san(pos, move, after))
            moves.append(move)
            pos = after
            seen[pos.key] = seen.get(pos.key, 0) + 1

    def finish(self):
        """Both engines told to quit; an end that is not ordinary, of an
        engine that did not already lose by it, is a fault of its side."""
        for side, e in self.engines.items():
            fault = e.quit()
            if fault and not (self.g.loser == side and self.g.category in (
                    "crash/disconnect", "hang")):
                self.g.notes.append("%s at its end: %s" % (self.cfg.names[side], fault))
                self.faults.append((side, "game %d: %s" % (self.g.number, fault)))


def play_direct_unit(cfg, unit, _display, _log, cancel=None):
    """Games unit['first'] to unit['first'] + unit['count'] - 1 from the
    unit's opening, played directly, one referee for them. Returns (games,
    faults)."""
    paths = unit_paths(cfg, unit["dir"])
    games, faults = [], []
    with open(os.path.join(unit["dir"], "uci.log"), "a", buffering=1) as log:
        referee = Referee(cfg.referee)
        try:
            for k in range(unit["count"]):
                if cancel is not None and cancel.is_set():
                    raise Cancelled()
                games.append(DirectGame(cfg, unit["first"] + k, unit["opening"], paths, log,
                                        referee, faults).play(cancel))
        finally:
            referee.close()
    return games, faults
