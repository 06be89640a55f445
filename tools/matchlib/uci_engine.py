"""A UCI engine spoken to by the tool itself (the direct mode, without xboard
or polyglot): started in a working directory of its own with its standard
error in a file, every line both ways written to a log with its time; the
handshake with its options, a new game, one search with the clocks, and its
end. A reader thread stamps and queues the engine's lines, so that every
wait for a reply has a deadline and a move's time is taken when its line
came, not when the tool got round to it."""

import os
import queue
import signal
import subprocess
import threading
import time

from .processes import process_state
from .wrapper import judge_exit


class EngineGone(Exception):
    """The engine closed its output (it ended); the message says how."""


class NoReply(Exception):
    """The engine said nothing awaited within the time; the message says so."""


class UciEngine:
    def __init__(self, argv, cwd, role, log, stderr_path):
        self.role = role  # 'engine' or 'peer'
        self.log = log  # a shared, line-buffered text file, or None
        self.log_lock = threading.Lock()
        self.name = None  # from "id name"
        self.offered = set()  # option names, lower case
        self.quit_sent = False
        self.lines = queue.Queue()
        with open(stderr_path, "ab") as err:
            self.proc = subprocess.Popen(argv, cwd=cwd, stdin=subprocess.PIPE,
                                         stdout=subprocess.PIPE, stderr=err,
                                         start_new_session=True)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _note(self, arrow, text):
        if self.log is not None:
            with self.log_lock:
                self.log.write("%.3f %s%s %s\n" % (time.time(), self.role, arrow, text))

    def _read(self):
        for raw in iter(self.proc.stdout.readline, b""):
            stamp = time.monotonic()
            text = raw.decode(errors="replace").rstrip("\r\n")
            self._note("<", text)
            self.lines.put((stamp, text))
        self.lines.put((time.monotonic(), None))

    def send(self, text):
        """Writes one line; returns its time (time.monotonic), taken before
        the write, since the reply may be stamped before the write returns."""
        self._note(">", text)
        sent = time.monotonic()
        try:
            self.proc.stdin.write((text + "\n").encode())
            self.proc.stdin.flush()
        except (BrokenPipeError, OSError, ValueError):
            pass  # the end shows on its output
        return sent

    def expect(self, first_word, timeout, seen=None):
        """The engine's next line that begins with first_word, as (time,
        words), within timeout seconds; the lines before it go to seen(words).
        Raises EngineGone or NoReply."""
        deadline = time.monotonic() + timeout
        while True:
            try:
                stamp, text = self.lines.get(timeout=max(0.0, deadline - time.monotonic()))
            except queue.Empty:
                state = process_state(self.proc.pid) or "gone"
                raise NoReply("no reply for %.0f s (process %s)" % (timeout, state)) from None
            if text is None:
                raise EngineGone(self.end_text())
            words = text.split()
            if words[:1] == [first_word]:
                return stamp, words
            if seen is not None and words:
                seen(words)

    def start(self, options, timeout):
        """The handshake: uci, the options given that it offers (the others
        are returned, not sent), isready. Returns the names not offered."""

        def heard(words):
            if words[:2] == ["id", "name"]:
                self.name = " ".join(words[2:])
            elif words[:2] == ["option", "name"] and "type" in words:
                self.offered.add(" ".join(words[2:words.index("type")]).lower())

        self.send("uci")
        self.expect("uciok", timeout, heard)
        missing = []
        for name, value in options:
            if name.lower() in self.offered:
                self.send("setoption name %s value %s" % (name, value))
            else:
                missing.append(name)
        self.ready(timeout)
        return missing

    def ready(self, timeout):
        self.send("isready")
        self.expect("readyok", timeout)

    def new_game(self, timeout):
        self.send("ucinewgame")
        self.ready(timeout)

    def go(self, position, clock, timeout):
        """One search: the position command, then go with the clock's words
        (wtime, btime, winc, binc, movestogo, in ms). Returns (move, seconds
        from go to bestmove)."""
        self.send(position)
        sent = self.send("go " + " ".join("%s %d" % kv for kv in clock))
        stamp, words = self.expect("bestmove", timeout)
        return (words[1] if len(words) > 1 else ""), stamp - sent

    def end_text(self):
        """How the engine ended, once its output is closed."""
        try:
            code = self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            return "closed its output but runs on"
        rec = {"code": code if code >= 0 else None,
               "signal": signal.Signals(-code).name if code < 0 else None, "forwarded": []}
        return judge_exit(rec, self.quit_sent) or "exited after quit"

    def quit(self, grace=5.0):
        """quit, and the engine's end: None when ordinary, else the fault. An
        engine that does not end within grace seconds is killed."""
        if self.proc.poll() is None:
            self.quit_sent = True
            self.send("quit")
        try:
            code = self.proc.wait(timeout=grace)
        except subprocess.TimeoutExpired:
            self.kill()
            return "did not end within %.0f s of quit" % grace
        finally:
            self.reader.join(timeout=2)
            for stream in (self.proc.stdin, self.proc.stdout):
                try:
                    stream.close()
                except OSError:
                    pass
        rec = {"code": code if code >= 0 else None,
               "signal": signal.Signals(-code).name if code < 0 else None, "forwarded": []}
        return judge_exit(rec, self.quit_sent)

    def kill(self):
        """Ends the engine (and what it started) at once."""
        if self.proc.poll() is None:
            try:
                os.killpg(self.proc.pid, signal.SIGKILL)
            except (ProcessLookupError, PermissionError):
                pass
        try:
            self.proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            pass
