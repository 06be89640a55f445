"""tools/match's package: real games between two engines under the real
xboard, headless, or between two UCI engines played by the tool itself
(--direct), with their statistics. The command is tools/match, which
calls main.main. One concern per module:

    main.py         the run from start to end: set-up, play, summary, exit status
    cli.py          the command line's options, read and checked into the match's cfg
    timecontrol.py  --tc into xboard's arguments; the game and stall limits
    openings.py     EPD/FEN lines and PGN games read and checked; the file xboard loads
    engines.py      finding programs, engine command lines, what known engines need
    polyglot.py     a UCI engine through polyglot: its ini file, offered options,
                    the xboard commands held back from it
    wrapper.py      the wrapper each engine runs under (match --wrap), its status
                    records, and how an engine's end is judged
    xboard.py       xboard's command line for one run, the names of a run's files
    xboard_log.py   xboard's debug log followed as it grows (LogWatcher)
    processes.py    /proc, stopping this tool's processes, the private Xvfb
    segment.py      one run of xboard watched: crashes, hangs, aborted games
    runner.py       units of play: the whole match or pairs, several at once
    direct.py       a pair of games played directly: the clocks, the moves, the end
    uci_engine.py   a UCI engine spoken to directly: handshake, go, its end
    referee.py      the rules of a direct game from Stockfish's move list: legality,
                    SAN, mate, stalemate, repetition, the 50-move rule, no mate possible
    game.py         one game's record, how it ended, its loser, the engine's score
    pgn.py          reading xboard's PGN, each game's record, the merged PGN
    report.py       the table, the progress lines, the summary, the failures
    stats.py        Elo with its interval, pentanomial pairs, the SPRT

Imports go one way, without cycles:

    main        -> cli, runner, direct, report, processes, pgn, wrapper
    direct      -> game, referee, report, runner, segment, uci_engine
    uci_engine  -> processes, wrapper
    cli         -> engines, openings, report, timecontrol
    runner      -> segment
    segment     -> xboard, xboard_log, wrapper, processes, pgn, game, report
    report      -> stats, game, polyglot
    xboard      -> polyglot, wrapper
    xboard_log  -> game
    processes   -> engines

and the others import nothing of the package.
"""
