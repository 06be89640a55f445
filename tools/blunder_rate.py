#!/usr/bin/env python3
"""Blunders of one player in match games: moves that lose 300 cp or more
against the best move of Stockfish at depth 12, per 100 of its moves.

    tools/blunder_rate.py PLAYER PGN... [--games N] [--depth D] [--threshold CP]

PLAYER is a regular expression the White or Black tag of the player's games
matches (e.g. 'UCI_Elo=800' or 'Orvast'); the first N games of the files in
which it plays (all by default) are read. For every move of the player, the
position before it is searched to depth D, once for the best move and once
for the move played alone (searchmoves); the loss is the difference of the
two scores, a mate counting as 10,000 cp."""

import argparse
import os
import re
import subprocess
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.realpath(__file__)))

from matchlib.pgn import read_pgn  # noqa: E402
from matchlib.referee import START_FEN, Referee, move_of_san  # noqa: E402

MATE = 10000


class Analyst:
    def __init__(self, program):
        self.proc = subprocess.Popen([program], stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                     universal_newlines=True, bufsize=1)
        self.send("uci")
        self.until("uciok")
        self.send("setoption name Threads value 1")
        self.send("setoption name Hash value 16")
        self.send("isready")
        self.until("readyok")

    def send(self, text):
        self.proc.stdin.write(text + "\n")
        self.proc.stdin.flush()

    def until(self, word):
        lines = []
        for line in self.proc.stdout:
            lines.append(line.strip())
            if line.startswith(word):
                return lines
        raise SystemExit("Stockfish ended")

    def score(self, fen, depth, move=None):
        """The score at depth, in cp for the side to move, of the position
        (of the move alone, when one is given)."""
        self.send("position fen " + fen)
        self.send("go depth %d%s" % (depth, " searchmoves " + move if move else ""))
        score = 0
        for line in self.until("bestmove"):
            m = re.search(r" score (cp|mate) (-?\d+)", line)
            if m and " upperbound" not in line and " lowerbound" not in line:
                value = int(m.group(2))
                score = value if m.group(1) == "cp" else (MATE if value > 0 else -MATE)
        return score

    def close(self):
        self.send("quit")
        self.proc.wait(timeout=10)


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("player")
    ap.add_argument("pgn", nargs="+")
    ap.add_argument("--games", type=int, default=0)
    ap.add_argument("--depth", type=int, default=12)
    ap.add_argument("--threshold", type=int, default=300)
    ap.add_argument("--stockfish", default="/usr/games/stockfish")
    args = ap.parse_args()
    games = [g for path in args.pgn for g in read_pgn(path)
             if re.search(args.player, g["headers"].get("White", "") + "\n"
                          + g["headers"].get("Black", ""))]
    if args.games:
        games = games[:args.games]
    referee, analyst = Referee(args.stockfish), Analyst(args.stockfish)
    moves = blunders = 0
    try:
        for g in games:
            colour = "w" if re.search(args.player, g["headers"].get("White", "")) else "b"
            pos = referee.position(g["headers"].get("FEN") or START_FEN)
            for text in g["moves"]:
                move = move_of_san(pos, text)
                if move is None:
                    break
                if pos.side == colour:
                    loss = (analyst.score(pos.fen, args.depth)
                            - analyst.score(pos.fen, args.depth, move))
                    moves += 1
                    blunders += loss >= args.threshold
                pos = referee.position(pos.fen, [move])
    finally:
        referee.close()
        analyst.close()
    print("%s: %d games, %d moves, %d blunders (>= %d cp at depth %d): %.1f per 100 moves" % (
        args.player, len(games), moves, blunders, args.threshold, args.depth,
        100.0 * blunders / moves if moves else 0.0))
    return 0


if __name__ == "__main__":
    sys.exit(main())
