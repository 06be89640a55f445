"""The wrapper every engine runs under, and the records it leaves.

xboard does not notice an engine that dies while it is to move, so each
engine is started as "match --wrap STATUS STDERR [--drop WORD]... -- ENGINE
ARGS...". The wrapper's stdin/stdout are xboard's pipes; the engine inherits
them directly, except that with --drop its input passes through the wrapper,
which holds back every line whose first word is a WORD given (and records it
as "dropped"). The wrapper passes the front end's signals on and appends one
JSON record a line to STATUS: the engine's start, the signals forwarded, the
lines dropped and the engine's exit status or signal. Here too: the command
line that starts it (wrapper_command), the reader of its records
(read_status) and the judgement of an engine's end (judge_exit).
"""

import json
import os
import signal
import subprocess
import sys
import threading
import time

# The command users type, which runs the wrapper when its first word is --wrap.
MATCH_COMMAND = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                             "match")

FORWARDED = ("SIGINT", "SIGTERM", "SIGHUP", "SIGQUIT", "SIGUSR1", "SIGUSR2")


def wrap_main(argv):
    """Run the engine of argv (the words after --wrap) as its wrapper; returns
    the engine's exit status, or 128 + the signal that ended it."""
    status_path, stderr_path = argv[0], argv[1]
    rest, drops = argv[2:], set()
    while len(rest) >= 2 and rest[0] == "--drop":
        drops.add(rest[1])
        rest = rest[2:]
    cmd = rest[1:] if rest and rest[0] == "--" else rest
    # Records go out as one unbuffered append each: the signal handler below
    # records too, and a buffered file written from a handler that interrupted
    # a write to it raises "reentrant call" and kills the wrapper (and so the
    # engine) when two signals come close together.
    status = os.open(status_path, os.O_WRONLY | os.O_APPEND | os.O_CREAT, 0o644)

    def record(**rec):
        rec["t"] = time.time()
        os.write(status, (json.dumps(rec) + "\n").encode())

    def die_with_parent():
        # If the front end kills the wrapper outright, the engine goes too,
        # just as if the front end had killed the engine itself.
        try:
            import ctypes

            ctypes.CDLL(None).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG
        except Exception:
            pass

    # Handlers first, so that no signal of the front end can kill the wrapper
    # before the engine runs; one that comes that early is passed on after.
    child_pid = []
    forwarded = []

    def forward(signum, _frame):
        name = signal.Signals(signum).name
        forwarded.append(name)
        record(ev="signal", sig=name)
        if child_pid:
            try:
                os.kill(child_pid[0], signum)
            except ProcessLookupError:
                pass

    for name in FORWARDED:
        signal.signal(getattr(signal, name), forward)
    err = open(stderr_path, "ab")
    try:
        child = subprocess.Popen(cmd, stderr=err, preexec_fn=die_with_parent,
                                 stdin=subprocess.PIPE if drops else None)
    except OSError as e:
        record(ev="start-failed", error=str(e), argv=cmd)
        return 127
    early = list(forwarded)
    child_pid.append(child.pid)
    record(ev="start", pid=child.pid, wrapper=os.getpid(), argv=cmd, cwd=os.getcwd())
    if drops:
        def feed():
            try:
                for line in iter(sys.stdin.buffer.readline, b""):
                    words = line.split()
                    if words and words[0].decode(errors="replace") in drops:
                        record(ev="dropped", line=line.decode(errors="replace").strip())
                        continue
                    child.stdin.write(line)
                    child.stdin.flush()
            except (OSError, ValueError):
                pass
            try:
                child.stdin.close()
            except OSError:
                pass

        threading.Thread(target=feed, daemon=True).start()
    for name in early:
        os.kill(child.pid, getattr(signal, name))
    _, wstatus, usage = os.wait4(child.pid, 0)
    code = os.waitstatus_to_exitcode(wstatus)
    cpu = round(usage.ru_utime + usage.ru_stime, 3)
    if code < 0:
        record(ev="exit", pid=child.pid, code=None, signal=signal.Signals(-code).name,
               forwarded=sorted(set(forwarded)), cpu=cpu)
        return 128 - code
    record(ev="exit", pid=child.pid, code=code, signal=None, forwarded=sorted(set(forwarded)),
           cpu=cpu)
    return code


def wrapper_command(status_path, stderr_path, drops=()):
    """The words that start an engine under the wrapper, up to the "--"
    after which the engine's own command line follows."""
    words = [sys.executable, MATCH_COMMAND, "--wrap", status_path, stderr_path]
    for word in drops:
        words += ["--drop", word]
    return words + ["--"]


def read_status(path):
    recs = []
    try:
        with open(path) as f:
            for line in f:
                try:
                    recs.append(json.loads(line))
                except ValueError:
                    pass
    except OSError:
        pass
    return recs


def judge_exit(rec, quit_sent):
    """None when an engine's end is ordinary, else a description of the fault."""
    sig = rec.get("signal")
    forwarded = set(rec.get("forwarded") or [])
    if sig:
        if sig in ("SIGTERM", "SIGKILL", "SIGHUP") and sig in forwarded:
            return None  # the front end ended it
        if sig == "SIGPIPE" and quit_sent:
            # Told to quit, it wrote once more after the front end had closed
            # its pipes on the way out: the front end's end, not the engine's
            # fault (seen with phalanx when xboard exits at once).
            return None
        if sig in forwarded:
            return "killed by %s from the front end" % sig
        return "killed by %s" % sig
    code = rec.get("code")
    if code != 0:
        return "exit status %s" % code
    if not quit_sent and not forwarded & {"SIGTERM", "SIGKILL", "SIGHUP"}:
        return "exited (status 0) in mid-match, without quit"
    return None
