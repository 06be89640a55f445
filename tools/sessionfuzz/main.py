"""The run: the command line, the engine's options, the sessions on --jobs
threads (one oracle each), the findings kept, the progress lines and the
summary with the exit status."""

import argparse
import faulthandler
import os
import queue
import random
import shutil
import signal
import sys
import tempfile
import threading
import time
import traceback

from .findings import Finding
from .oracle import Oracle
from .options import read_options
from .session import Session


def run_one(args, number, results, lock):
    rng = random.Random(args.seed * 1000003 + number)
    folder = tempfile.mkdtemp(prefix="uci-session-fuzz-")
    oracle = worker_oracle(args)
    s = Session(args, oracle, rng, folder, number)
    found = None
    try:
        s.run()
    except Finding as f:
        found = str(f)
    except Exception:
        found = "tool error: " + traceback.format_exc()
    finally:
        try:
            s.engine.kill()
        except Exception:
            pass
    with lock:
        results["sessions"] += 1
        results["gos"] += s.asked
        if found:
            results["found"] += 1
            keep = os.path.join(args.out, "session-%d" % number)
            with open(keep + ".log", "w") as f:
                f.write("engine %s, seed %d, session %d\n%s\n\n" % (args.engine, args.seed, number, found))
                f.write("\n".join(s.log) + "\n")
            with open(keep + ".in", "wb") as f:
                for d in s.sent:
                    f.write(d if isinstance(d, bytes) else d.encode())
            print("session %d: %s (kept in %s.log)" % (number, found.splitlines()[0], keep), flush=True)
        elif args.verbose:
            print("session %d: ok, %d gos" % (number, s.asked), flush=True)
    shutil.rmtree(folder, ignore_errors=True)


_local = threading.local()


def worker_oracle(args):
    if not hasattr(_local, "oracle"):
        _local.oracle = Oracle(args.oracle)
    return _local.oracle


def main(doc):
    faulthandler.register(signal.SIGUSR1, all_threads=True)
    ap = argparse.ArgumentParser(description=doc.split("\n\n")[0])
    ap.add_argument("--engine", required=True, help="the UCI engine binary")
    ap.add_argument("--sessions", type=int, default=200)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2, help="sessions run at once")
    ap.add_argument("--steps", type=int, default=40, help="most steps of one session")
    ap.add_argument("--margin-ms", type=int, default=3000, help="slack of every deadline")
    ap.add_argument("--oracle", default="/usr/games/stockfish")
    ap.add_argument("--out", default=None, help="where findings are kept (a fresh folder)")
    ap.add_argument("--verbose", action="store_true")
    ap.add_argument("--progress", type=float, default=10,
                    help="seconds between two progress lines (0: none)")
    args = ap.parse_args()
    args.engine = os.path.abspath(args.engine)
    if not os.access(args.engine, os.X_OK):
        print("no engine %s" % args.engine, file=sys.stderr)
        return 2
    if shutil.which(args.oracle) is None:
        print("no oracle %s (stockfish)" % args.oracle, file=sys.stderr)
        return 2
    # The options to set: the ones the engine lists.
    args.options = read_options(args.engine)
    if not args.options:
        print("uci-session-fuzz: the engine lists no options after uci; the sessions set none",
              flush=True)
    args.out = args.out or tempfile.mkdtemp(prefix="uci-session-fuzz-findings-")
    os.makedirs(args.out, exist_ok=True)
    results = {"sessions": 0, "gos": 0, "found": 0}
    lock = threading.Lock()
    start = time.time()
    work = queue.Queue()
    for n in range(args.sessions):
        work.put(n)

    def worker():
        while True:
            try:
                n = work.get_nowait()
            except queue.Empty:
                return
            run_one(args, n, results, lock)

    threads = [threading.Thread(target=worker) for _ in range(max(args.jobs, 1))]
    for t in threads:
        t.start()

    def wait_all():
        # Waits for the workers, saying every --progress seconds how far the
        # run has come (a long run is not silent for minutes).
        said = time.time()
        while any(t.is_alive() for t in threads):
            for t in threads:
                t.join(timeout=0.5)
                if args.progress > 0 and time.time() - said >= args.progress:
                    said = time.time()
                    with lock:
                        print("uci-session-fuzz: %.0f s: %d of %d sessions done, %d gos, %d with "
                              "findings" % (said - start, results["sessions"], args.sessions,
                                            results["gos"], results["found"]), flush=True)

    interrupted = False
    try:
        wait_all()
    except KeyboardInterrupt:
        # Ctrl-C: no new session starts; the running ones end (each removes
        # its scratch folder) before the summary. The engines and the oracle
        # run in sessions of their own, so the terminal's signal does not
        # reach them and cut a session short.
        interrupted = True
        while True:
            try:
                work.get_nowait()
            except queue.Empty:
                break
        for t in threads:
            t.join()
    kept = "findings in %s" % args.out
    if not results["found"] and not os.listdir(args.out):
        os.rmdir(args.out)
        kept = "nothing kept"
    print("%d sessions, %d gos, %d with findings, %.0f s%s; %s"
          % (results["sessions"], results["gos"], results["found"], time.time() - start,
             " (interrupted)" if interrupted else "", kept))
    if results["found"]:
        return 1
    return 130 if interrupted else 0

