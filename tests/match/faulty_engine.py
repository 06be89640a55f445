#!/usr/bin/env python3
"""An xboard engine that misbehaves on purpose, for testing tools/match.

    faulty_engine.py MODE AFTER ENGINE [ARGS...]

It runs ENGINE and passes every line through in both directions. Once ENGINE
has made AFTER moves, at its next move it does what MODE says instead:
  crash    dies of SIGSEGV
  exit     exits with status 0, as if it had quit on its own
  illegal  sends a king move of two squares straight ahead (never legal
           with the king on its home square, and illegal anywhere else too)
  hang     stops answering (keeps reading its input, says nothing more)
  slow     keeps a processor busy for 12 s before it passes that move on
           (an engine that thinks far past its clock)

The commands ENGINE does not know and would misread are held back: Debian's
fairymax takes an unknown command for a move, and before it has read a real
move that parse indexes its board with values never set, so "computer" (sent
by xboard at the start of every game) or "result" can kill it, depending on
what its stack happens to hold. The fault a test asks for must be the only
one.
"""

import os
import re
import signal
import subprocess
import sys
import threading
import time


MOVE = re.compile(rb"[a-h][1-8][a-h][1-8][qrbn]?")
HELD_BACK = (b"computer", b"result")


def main():
    mode, after, cmd = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    child = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             bufsize=0)
    # plies: moves made since "new", counting both sides, to know our colour.
    state = {"moves": 0, "plies": 0, "silent": False}
    out = sys.stdout.buffer

    def pump_child():
        for line in iter(child.stdout.readline, b""):
            if state["silent"]:
                continue
            if line.startswith(b"move "):
                if state["moves"] == after:
                    if mode == "crash":
                        child.kill()
                        os.kill(os.getpid(), signal.SIGSEGV)
                    if mode == "exit":
                        child.kill()
                        os._exit(0)
                    if mode == "illegal":
                        line = b"move e8e6\n" if state["plies"] % 2 else b"move e1e3\n"
                    if mode == "hang":
                        state["silent"] = True
                        continue
                    if mode == "slow":
                        end = time.time() + 12
                        while time.time() < end:
                            pass
                state["moves"] += 1
                state["plies"] += 1
            out.write(line)
            out.flush()

    threading.Thread(target=pump_child, daemon=True).start()
    for line in iter(sys.stdin.buffer.readline, b""):
        words = line.split()
        word = words[:1]
        if word == [b"usermove"] or word and MOVE.fullmatch(word[0]):
            state["plies"] += 1
        if word == [b"new"]:
            state["plies"] = 0
        if state["silent"] or word and word[0] in HELD_BACK:
            continue
        try:
            child.stdin.write(line)
        except BrokenPipeError:
            break
        if word == [b"quit"]:
            break
    try:
        child.stdin.close()
        child.wait(timeout=5)
    except (BrokenPipeError, subprocess.TimeoutExpired):
        child.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
