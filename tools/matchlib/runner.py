"""Units of play: the whole match in the output folder, or pairs of games,
each in a sub-folder of its own, several at once on displays of their own.
A unit is played by one run of xboard (segment.py), and by one more after
each game it aborts."""

import concurrent.futures
import os
import queue
import shutil
import threading

from .segment import Cancelled, run_segment


def unit_paths(cfg, folder):
    """The folders and files of one unit of play, made ready."""
    paths = {"dir": folder, "home": os.path.join(folder, "home"),
             "engine_dir": os.path.join(folder, "engine"),
             "peer_dir": os.path.join(folder, "peer"), "pgn": os.path.join(folder, "games.pgn")}
    for d in ("home", "engine_dir", "peer_dir"):
        os.makedirs(paths[d], exist_ok=True)
    if cfg.book:
        shutil.copyfile(cfg.book, os.path.join(paths["engine_dir"], "book.bin"))
    return paths


def play_unit(cfg, unit, display, log, cancel=None):
    """Games unit['first'] to unit['first'] + unit['count'] - 1 from the
    unit's opening, by one run of xboard, and one more after each game it
    aborts. Returns (games, faults)."""
    paths = unit_paths(cfg, unit["dir"])
    games, faults, seg = [], [], 1
    while len(games) < unit["count"]:
        if cancel is not None and cancel.is_set():
            raise Cancelled()
        games += run_segment(cfg, seg, unit["first"] + len(games), unit["count"] - len(games),
                             display, paths, log, faults, cancel, unit["opening"])
        seg += 1
    for g in games:
        g.opening = unit["opening"]
    return games, faults


def pair_units(cfg):
    """The match as pairs of games: games 2k-1 and 2k from opening k (the
    openings taken in turn, from the first again when they run out), the
    engines swapping colours; an odd last game is a unit of its own."""
    count = (cfg.games + 1) // 2
    width = max(3, len(str(count)))
    for k in range(count):
        first = 2 * k + 1
        yield {"index": k, "first": first, "count": min(2, cfg.games - first + 1),
               "opening": k % len(cfg.openings) if cfg.openings else None,
               "dir": os.path.join(cfg.out, "pair-%0*d" % (width, k + 1))}


def play_pairs(cfg, displays, log, merged, play=None):
    """Play the pairs, cfg.concurrency at once, each run of xboard on a
    display of the list displays not in use by another. Finished pairs join
    the match in game order: merged(games, faults) is called for each and
    returns True when the match is decided, which stops the pairs still being
    played. play(cfg, unit, display, log, cancel) plays one unit (None:
    play_unit, under xboard). Returns the number of games begun that the match does not
    count."""
    play = play or play_unit
    free = queue.Queue()
    for d in displays:
        free.put(d)
    stop = threading.Event()

    def work(unit):
        if stop.is_set():
            return None
        display = free.get()
        try:
            return play(cfg, unit, display, log, stop)
        except Cancelled:
            return None
        finally:
            free.put(display)

    units = pair_units(cfg)
    running, results, next_index, dropped = {}, {}, 0, 0
    pool = concurrent.futures.ThreadPoolExecutor(cfg.concurrency)
    try:
        while True:
            while len(running) < cfg.concurrency and not stop.is_set():
                unit = next(units, None)
                if unit is None:
                    break
                running[pool.submit(work, unit)] = unit
            if not running:
                break
            done, _ = concurrent.futures.wait(list(running), timeout=0.5,
                                              return_when=concurrent.futures.FIRST_COMPLETED)
            for future in done:
                unit = running.pop(future)
                result = future.result()
                if result is None or stop.is_set():
                    dropped += unit["count"]
                else:
                    results[unit["index"]] = result
            while next_index in results and not stop.is_set():
                games, faults = results.pop(next_index)
                next_index += 1
                if merged(games, faults):
                    stop.set()
        dropped += sum(len(games) for games, _ in results.values())
    except BaseException:
        stop.set()
        pool.shutdown(wait=True)
        raise
    pool.shutdown(wait=True)
    return dropped
