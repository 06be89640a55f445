"""Processes: whether one is alive, its state and CPU time from /proc,
stopping one this tool started, and the private X servers (Xvfb) xboard
runs on."""

import os
import select
import signal
import subprocess
import time

from .engines import find_program


def alive(pid, argv0=None):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            cmd = f.read().split(b"\0")
    except OSError:
        return False
    try:
        with open("/proc/%d/stat" % pid) as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                return False
    except (OSError, IndexError):
        return False
    return argv0 is None or (cmd and cmd[0].decode(errors="replace") == argv0)


def proc_stat(pid):
    """(state letter, CPU seconds) of a live process, from /proc; None if gone."""
    try:
        with open("/proc/%d/stat" % pid) as f:
            fields = f.read().rsplit(")", 1)[1].split()
        return fields[0], (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")
    except (OSError, IndexError, ValueError):
        return None


def process_state(pid):
    """'running, 118.2 s CPU' for a live process; None if gone."""
    st = proc_stat(pid)
    if st is None:
        return None
    states = {"R": "running", "S": "waiting", "D": "waiting on disk", "T": "stopped",
              "Z": "ended", "t": "stopped"}
    return "%s, %.1f s CPU" % (states.get(st[0], st[0]), st[1])


def stop_pid(pid, argv0=None, grace=2.0):
    """End one process this script started (checked by its command)."""
    if not alive(pid, argv0):
        return
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    deadline = time.time() + grace
    while time.time() < deadline and alive(pid, argv0):
        time.sleep(0.05)
    if alive(pid, argv0):
        try:
            os.kill(pid, signal.SIGKILL)
        except ProcessLookupError:
            pass


def start_xvfb(outdir, log_name="xvfb.log"):
    xvfb = find_program("Xvfb")
    if xvfb is None:
        return None, None, "Xvfb not found (Debian package xvfb)"
    r, w = os.pipe()
    log = open(os.path.join(outdir, log_name), "wb")
    proc = subprocess.Popen([xvfb, "-displayfd", str(w), "-nolisten", "tcp", "-screen", "0",
                             "1024x768x24"], pass_fds=(w,), stdout=log, stderr=log,
                            stdin=subprocess.DEVNULL)
    os.close(w)
    buf = b""
    # Xvfb says its display once it is ready, or dies: on a busy machine that
    # can take a while, so the wait is long.
    deadline = time.time() + 60
    while time.time() < deadline and not buf.endswith(b"\n"):
        ready, _, _ = select.select([r], [], [], 0.5)
        if ready:
            chunk = os.read(r, 64)
            if not chunk:
                break
            buf += chunk
        if proc.poll() is not None:
            break
    os.close(r)
    if not buf.strip().isdigit():
        proc.kill()
        return None, None, "Xvfb did not start (see xvfb.log)"
    return proc, ":" + buf.strip().decode(), None


def stop_xvfbs(procs):
    for xvfb in procs:
        xvfb.terminate()
    for xvfb in procs:
        try:
            xvfb.wait(timeout=5)
        except subprocess.TimeoutExpired:
            xvfb.kill()
            xvfb.wait()
