#!/usr/bin/env python3
"""A UCI engine that misbehaves on purpose, for testing tools/match --uci.

    faulty_uci_engine.py MODE AFTER ENGINE [ARGS...]

It speaks UCI on its standard streams and lets ENGINE, an xboard engine
(fairymax), choose its moves: for each "go" it sets up the position of the
last "position" command in ENGINE and passes on ENGINE's move as "bestmove".
Once it has given AFTER moves, at its next move it does what MODE says:
  none     nothing: a well-behaved engine
  crash    dies of SIGSEGV
  exit     exits with status 0, as if it had quit on its own
  illegal  answers with a king move of two squares straight ahead
  hang     stops answering (keeps reading its input, says nothing more)
  overrun  answers a second after its clock has run out (then plays on)
Every line it reads is appended to uci-input.log in its working directory,
and it offers the options Hash, OwnBook, BookFile and Move Overhead.
"""

import os
import signal
import subprocess
import sys
import time


def main():
    mode, after, cmd = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    signal.signal(signal.SIGINT, signal.SIG_IGN)
    child = subprocess.Popen(cmd, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                             universal_newlines=True, bufsize=1)
    record = open("uci-input.log", "a", buffering=1)

    def say(text):
        sys.stdout.write(text + "\n")
        sys.stdout.flush()

    def tell(text):
        child.stdin.write(text + "\n")
        child.stdin.flush()

    tell("xboard")
    tell("protover 2")
    moves, fen, given, silent = [], None, 0, False
    for line in sys.stdin:
        record.write(line)
        words = line.split()
        if not words or silent:
            continue
        if words[0] == "uci":
            say("id name Faulty UCI")
            say("id author tests")
            say("option name Hash type spin default 16 min 1 max 1024")
            say("option name OwnBook type check default true")
            say("option name BookFile type string default book.bin")
            say("option name Move Overhead type spin default 10 min 0 max 5000")
            say("uciok")
        elif words[0] == "isready":
            say("readyok")
        elif words[0] == "position":
            fen = None
            if words[1:2] == ["fen"]:
                end = words.index("moves") if "moves" in words else len(words)
                fen = " ".join(words[2:end])
            moves = words[words.index("moves") + 1:] if "moves" in words else []
        elif words[0] == "go":
            if given == after and mode != "none":
                if mode == "crash":
                    child.kill()
                    os.kill(os.getpid(), signal.SIGSEGV)
                if mode == "exit":
                    child.kill()
                    os._exit(0)
                if mode == "hang":
                    silent = True
                    continue
                if mode == "illegal":
                    say("bestmove " + ("e8e6" if len(moves) % 2 else "e1e3"))
                    given += 1
                    continue
            clock = dict(zip(words[1::2], words[2::2]))
            white = len(moves) % 2 == 0 if fen is None else (fen.split()[1] == "w") == (
                len(moves) % 2 == 0)
            mine = int(clock.get("wtime" if white else "btime", 10000))
            if given == after and mode == "overrun":
                time.sleep(mine / 1000.0 + 1.0)
            theirs = int(clock.get("btime" if white else "wtime", 10000))
            tell("new")
            tell("force")
            if fen:
                tell("setboard " + fen)
            for m in moves:
                tell(m)
            tell("level 40 5 0")
            tell("time %d" % (mine // 10))
            tell("otim %d" % (theirs // 10))
            tell("go")
            for reply in child.stdout:
                if reply.startswith("move "):
                    say("bestmove " + reply.split()[1])
                    break
            given += 1
        elif words[0] == "quit":
            break
    try:
        tell("quit")
        child.wait(timeout=5)
    except (BrokenPipeError, subprocess.TimeoutExpired):
        child.kill()
    return 0


if __name__ == "__main__":
    sys.exit(main())
