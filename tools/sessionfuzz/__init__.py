"""tools/uci-session-fuzz's package: random UCI sessions played at a real
engine binary through pipes, checked against a model of the position the
engine holds, with Stockfish as the oracle of legal moves. The command is
tools/uci-session-fuzz, which calls main.main. One concern per module:

    main.py       the run: command line, the engine's options, sessions on
                  --jobs threads, the findings kept, progress and summary
    session.py    one session: the steps, the engine's output checked, the
                  deadlines of every go, stop/ponderhit, isready, quit
    position.py   position lines (good, broken, with junk moves) and the
                  model of the position the engine then holds
    go.py         go lines with every field and what each go owes
    options.py    the engine's options from its uci answer; setoption lines
    fen.py        the engine's reading of a FEN, as its documentation states it
    positions.py  the positions sessions start from
    engine.py     the engine's process: its output queue and the log
    oracle.py     the Stockfish process that lists legal moves
    findings.py   what ends a session: a finding, a quit during a search

Imports go one way, without cycles:

    main      -> session, oracle, options, findings
    session   -> position, go, options, engine, findings, positions
    position  -> fen, findings, positions
    fen       -> positions
"""
