"""One run of xboard (a segment of the match): consecutive games until the
match ends or a game is aborted. run_segment starts xboard, follows its debug
log and the wrappers' records while the games run, aborts a game on a crash,
an exit without quit or a hang, and says how each game ended."""

import os
import shlex
import subprocess
import time

from .game import judge_games, new_game
from .pgn import attach_pgn, read_pgn
from .processes import alive, proc_stat, process_state, stop_pid
from .report import name_sides
from .wrapper import judge_exit, read_status
from .xboard import seg_name, xboard_command
from .xboard_log import LogWatcher


class Cancelled(Exception):
    """The match no longer needs the games being played."""


def game_at(watcher, ms):
    """The game being played at xboard time ms (as this script maps it), or
    None when that was between games. The mapping runs late by the time
    xboard takes to start, so a game counts until a second after its end."""
    for g in reversed(watcher.games + ([watcher.current] if watcher.current else [])):
        if g.start_ms is None or g.start_ms <= ms + 1000:
            if g.end_ms is not None and g.end_ms + 1000 < ms:
                return None
            return g
    return None


def watched_processes(cfg, out_dir, seg):
    """Every process a wrapper records: (side, status file, what it is). Under
    polyglot the UCI engine comes first, so that its own end is what is
    reported, not polyglot's that follows from it."""
    watched = []
    for side, program in (("engine", cfg.engine), ("peer", cfg.peer)):
        status = os.path.join(out_dir, seg_name(side + "-status", seg, "jsonl"))
        if program["uci"]:
            watched += [(side, os.path.join(out_dir, seg_name(side + "-uci-status", seg, "jsonl")),
                         "UCI engine"), (side, status, "polyglot")]
        else:
            watched.append((side, status, ""))
    return watched


def stop_engines(watched):
    """End every wrapped process of the list that still runs."""
    for _, p, _ in watched:
        for r in read_status(p):
            if r["ev"] == "start" and alive(r["pid"], r["argv"][0]):
                stop_pid(r["pid"], r["argv"][0])


def run_segment(cfg, seg, first_number, n_games, display, paths_common, log, faults,
                cancel=None, opening=None):
    """Play games first_number .. first_number+n_games-1 in one run of xboard,
    with its files in paths_common['dir'], from the opening of that index
    (None: the start position).

    Returns the games played or aborted (at least one). Faults outside any
    game (an engine's bad end after quit) go to faults. When the event cancel
    is set, xboard and the engines are stopped and Cancelled is raised."""
    segment = Segment(cfg, seg, first_number, paths_common, faults)
    segment.start(n_games, display, opening)
    try:
        segment.follow(log, cancel)
    except BaseException:
        # Interrupted (Ctrl-C, or the match is decided): leave no xboard and
        # no engine behind.
        segment.stop()
        raise
    segment.wind_up()
    return segment.games(log)


class Segment:
    """The state of one run of xboard while it plays: its process, the
    watcher of its debug log, the wrapped processes, and the abort, if any:
    (who, kind, description, game or None)."""

    def __init__(self, cfg, seg, first_number, paths_common, faults):
        self.cfg = cfg
        self.seg = seg
        self.first_number = first_number
        self.faults = faults
        self.paths = dict(paths_common)
        self.out_dir = self.paths["dir"]
        self.paths["debug"] = os.path.join(self.out_dir, seg_name("xboard-debug", seg, "log"))
        self.watched = watched_processes(cfg, self.out_dir, seg)
        self.abort = None
        self.seen_exits = set()
        self.first_seen = {}
        self.cpu_seen = {}

    def start(self, n_games, display, opening):
        """Start xboard for n_games games from the opening of that index, on display."""
        cfg, out_dir = self.cfg, self.out_dir
        engine_white = (self.first_number % 2 == 1) != cfg.engine_black
        cmd, self.side_of = xboard_command(cfg, self.seg, n_games, engine_white, self.paths,
                                           opening)
        self.role_of = {side: role for role, side in self.side_of.items()}
        env = dict(os.environ, HOME=self.paths["home"], DISPLAY=display, LC_ALL="C", LANG="C",
                   LANGUAGE="C")
        env.pop("XAUTHORITY", None)
        with open(os.path.join(out_dir, seg_name("xboard-command", self.seg, "txt")), "w") as f:
            f.write("DISPLAY=%s " % shlex.quote(display) + " ".join(shlex.quote(c) for c in cmd)
                    + "\n")
        self.out = open(os.path.join(out_dir, seg_name("xboard-output", self.seg, "txt")), "wb")
        self.pgn_before = len(read_pgn(self.paths["pgn"]))
        self.xb_start = time.time()
        self.proc = subprocess.Popen(cmd, cwd=out_dir, env=env, stdout=self.out,
                                     stderr=subprocess.STDOUT, stdin=subprocess.DEVNULL)
        self.watcher = LogWatcher(self.paths["debug"], self.side_of, self.first_number)

    def live_process(self, side):
        """(pid, what it is) of the side's engine process that runs, the UCI
        engine rather than polyglot; (None, "") when none runs."""
        for s, path, what in self.watched:
            if s != side:
                continue
            recs = read_status(path)
            exited = {r["pid"] for r in recs if r["ev"] == "exit"}
            live = [r["pid"] for r in recs if r["ev"] == "start" and r["pid"] not in exited]
            if live:
                return live[-1], what
        return None, ""

    def computing(self, side):
        """Whether the engine's process is busy (running, or its CPU time grew)."""
        pid = self.live_process(side)[0]
        cpu_seen = self.cpu_seen
        st = proc_stat(pid) if pid else None
        if st is not None and pid not in cpu_seen:
            cpu_seen[pid] = st[1]
            time.sleep(0.3)
            st = proc_stat(pid)
        if st is None:
            return False
        grew = st[1] > cpu_seen[pid]
        cpu_seen[pid] = st[1]
        return st[0] == "R" or grew

    def check_exits(self, final):
        """Judge every engine end the wrappers have recorded since the last
        look: a bad end after quit is a fault of the segment, one before it
        aborts the game it happened in."""
        watcher = self.watcher
        now = time.time()
        for side, path, what in self.watched:
            role = watcher.roles[self.role_of[side]]
            for rec in read_status(path):
                ms = (rec["t"] - self.xb_start) * 1000.0
                if rec["ev"] == "start-failed" and self.abort is None:
                    self.abort = (side, "crash/disconnect", "%scould not start: %s" % (
                        what + " " if what else "", rec["error"]), watcher.current)
                if rec["ev"] != "exit" or rec["pid"] in self.seen_exits:
                    continue
                quit_before = role.quit_ms is not None and role.quit_ms <= ms + 50
                fault = judge_exit(rec, quit_before)
                if fault and not quit_before and not final and rec.get("code") == 0:
                    # The log may not show the quit yet: look again shortly.
                    if now - self.first_seen.setdefault(rec["pid"], now) < 1.5:
                        continue
                self.seen_exits.add(rec["pid"])
                if not fault:
                    continue
                if what:
                    fault = "%s %s" % (what, fault)
                if quit_before:
                    self.faults.append((side, fault + " (at quit)"))
                elif self.abort is None:
                    self.abort = (side, "crash/disconnect", fault, game_at(watcher, ms))

    def hang(self, now):
        """The abort for a hang at wall time now, or None: an engine that has
        owed a move for longer than --stall, xboard silent as long, or a game
        longer than --game-timeout."""
        cfg, watcher = self.cfg, self.watcher
        owing = [r for r in watcher.roles.values() if r.owing is not None]
        for role in owing:
            waited = now - role.owing
            if waited <= cfg.stall:
                continue
            if (role.overrun is not None and waited <= cfg.game_timeout
                    and self.computing(self.side_of[role.name])):
                # Still thinking on past a clock it has lost: the games go
                # on being lost on time (or xboard waits for it), not hung.
                continue
            return (self.side_of[role.name], "hang", "no reply for %.0f s" % waited,
                    watcher.current)
        if not owing and now - watcher.last_activity > cfg.stall:
            return ("xboard", "hang",
                    "nothing happened for %.0f s" % (now - watcher.last_activity),
                    watcher.current)
        if watcher.current is not None and now - watcher.current_since > cfg.game_timeout:
            return ("xboard", "hang", "game longer than %.0f s" % cfg.game_timeout,
                    watcher.current)
        return None

    def follow(self, log, cancel):
        """Watch the games until xboard exits or one is aborted; raise
        Cancelled when the event cancel is set."""
        watcher, proc = self.watcher, self.proc
        while True:
            time.sleep(0.2)
            watcher.poll()
            finished = watcher.finish_current()
            if finished is not None:
                log("game %d: %s %s (%s), %d plies" % (finished.number, finished.result,
                                                        finished.category, finished.text,
                                                        finished.plies))
            self.check_exits(False)
            if self.abort is None and proc.poll() is None:
                self.abort = self.hang(time.time())
            if self.abort is not None or proc.poll() is not None:
                break
            if cancel is not None and cancel.is_set():
                raise Cancelled()

    def stop(self):
        """Stop xboard and every engine at once."""
        stop_pid(self.proc.pid, self.cfg.xboard)
        stop_engines(self.watched)
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
        self.out.close()

    def wind_up(self):
        """After the games: xboard ended (stopped after an abort), the
        wrappers' last records written, the log and the records read to the end."""
        abort, proc = self.abort, self.proc
        if abort is not None and abort[1] == "hang" and abort[0] in ("engine", "peer"):
            # Say what the hung engine was doing: thinking, or waiting for input.
            pid, what = self.live_process(abort[0])
            state = process_state(pid) if pid else None
            if state:
                self.abort = (abort[0], abort[1], "%s (%sprocess %s)" % (
                    abort[2], what + " " if what else "", state), abort[3])

        if self.abort is not None:
            stop_pid(proc.pid, self.cfg.xboard)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            proc.kill()
            proc.wait()
        self.out.close()
        # Let the wrappers write their last records, then end whatever is left.
        deadline = time.time() + 3
        while time.time() < deadline:
            recs = [r for _, p, _ in self.watched for r in read_status(p)]
            exits = {r["pid"] for r in recs if r["ev"] == "exit"}
            if all(r["pid"] in exits or not alive(r["pid"]) for r in recs if r["ev"] == "start"):
                break
            time.sleep(0.1)
        stop_engines(self.watched)
        self.watcher.poll()
        self.watcher.finish_current(final=True)
        self.check_exits(True)

    def games(self, log):
        """The games of the segment, each with its PGN record and verdict;
        an aborted game (or, when xboard began none, a game of its own) says
        why. The engines' names are taken from what they said."""
        cfg, watcher, abort = self.cfg, self.watcher, self.abort
        games = list(watcher.games)
        attach_pgn(games + ([abort[3]] if abort and abort[3] and abort[3] not in games else []),
                   read_pgn(self.paths["pgn"])[self.pgn_before:], self.first_number)
        for role, side in self.side_of.items():
            if watcher.roles[role].myname:
                cfg.own_names[side] = watcher.roles[role].myname
        name_sides(cfg)
        if abort is not None:
            who, kind, desc, g = abort
            if g is None:
                g = new_game(cfg, watcher.next_number)
            if g not in games:
                games.append(g)
                if g.start_ms is not None:
                    g.seconds = max(0.0, (watcher.last_ms - g.start_ms) / 1000.0)
            g.category = kind
            verdict = g.text if g.text and g.text != "xboard exit" else ""
            g.text = "%s: %s%s" % (cfg.names.get(who, who), desc,
                                    " (xboard: %s)" % verdict if verdict else "")
            g.result, g.loser = "*", None
            if who in ("engine", "peer"):
                g.loser = who
                g.result = "0-1" if g.white == who else "1-0"
            log("game %d aborted: %s" % (g.number, g.text))
        elif not games:
            g = new_game(cfg, self.first_number)
            g.category = "crash/disconnect"
            g.text = "xboard ended (status %s) before the game" % self.proc.returncode
            games.append(g)
        judge_games(games)
        return games
