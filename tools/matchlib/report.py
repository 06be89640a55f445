"""The report of a match: the sides' names as the table gives them, the table
of games with the score and the statistics (summary.txt), the progress line of
each pair as it joins the match, the faults and the failures that set the
exit status."""

import os

from . import stats
from .game import game_scores, score_of
from .polyglot import offered_options


def name_sides(cfg):
    """cfg.names from the names the engines gave (cfg.own_names). Two sides
    of one name are told apart by the options that differ (else by their
    role), in the table, the summary and the merged PGN."""
    engine, peer = cfg.own_names["engine"], cfg.own_names["peer"]
    if engine == peer:
        mine, theirs = dict(cfg.engine_option), dict(cfg.peer_option)
        differ = sorted(set(mine.items()) ^ set(theirs.items()))
        names = {n for n, _ in differ}

        def tag(options, role):
            shown = ["%s=%s" % (n, v) for n, v in options if n in names]
            return " (%s)" % (", ".join(shown) if shown else role)

        engine += tag(cfg.engine_option, "engine")
        peer += tag(cfg.peer_option, "peer")
    cfg.names["engine"], cfg.names["peer"] = engine, peer


def fault_line(games, cfg):
    """How many games each side lost by an illegal move, a crash, a hang or on time."""
    counts = {}
    for g in games:
        if g.category in ("illegal move", "crash/disconnect", "hang", "time"):
            who = g.loser or "xboard"
            counts.setdefault(who, {}).setdefault(g.category, 0)
            counts[who][g.category] += 1
    if not counts:
        return "Faults: none"
    parts = []
    for who in ("engine", "peer", "xboard"):
        if who in counts:
            parts.append("%s: %s" % (cfg.names.get(who, who), ", ".join(
                "%d %s" % (n, c) for c, n in sorted(counts[who].items()))))
    return "Faults: " + "; ".join(parts)


def report(games, cfg):
    head = ["#", "White", "Black", "Result", "W/D/L", "Plies", "Secs", "Book"]
    if cfg.openings:
        head.append("Opening")
    rows = [tuple(head + ["Termination"])]
    for g in games:
        names = {"engine": cfg.names["engine"], "peer": cfg.names["peer"]}
        row = [str(g.number), names.get(g.white, "?"), names.get(g.black, "?"), g.result,
               score_of(g), str(g.plies), "%.1f" % g.seconds if g.seconds is not None else "?",
               str(g.book)]
        if cfg.openings:
            row.append(str(g.opening + 1) if g.opening is not None else "-")
        rows.append(tuple(row + [("%s (%s)" % (g.category, g.text) if g.text else g.category)
                                 + "".join("; " + n for n in g.notes)]))
    widths = [max(len(r[i]) for r in rows) for i in range(len(rows[0]) - 1)]
    lines = []
    for r in rows:
        lines.append("  ".join(r[i].ljust(widths[i]) for i in range(len(widths))) + "  " + r[-1])
    scores = game_scores(games)
    w, d, losses = stats.wdl(scores)
    u = len(games) - w - d - losses
    lines.append("")
    finished = w + d + losses
    lines.append("Score of %s vs %s: W %d, D %d, L %d%s  (%.1f/%d%s)" % (
        cfg.names["engine"], cfg.names["peer"], w, d, losses,
        ", unfinished %d" % u if u else "", w + 0.5 * d, len(games),
        ", %.1f %%%s" % (100.0 * (w + 0.5 * d) / finished, " of the finished" if u else "")
        if finished else ""))
    lines += stats.report_lines(w, d, losses, stats.pentanomial(scores), cfg.sprt)
    if cfg.sprt:
        lines.append(cfg.sprt_result)
    lines.append(fault_line(games, cfg))
    lines += move_time_lines(games, cfg)
    return "\n".join(lines)


def move_time_lines(games, cfg):
    """The time a move of each side, from go to bestmove, where the tool
    measured it (games played directly)."""
    lines = []
    for side in ("engine", "peer"):
        ms = sorted(t for g in games for t in (getattr(g, "move_ms", None) or {}).get(side, []))
        if ms:
            lines.append("Time a move, %s: mean %.0f ms, median %.0f, %.0f .. %.0f (%d moves)" % (
                cfg.names[side], sum(ms) / len(ms), ms[len(ms) // 2], ms[0], ms[-1], len(ms)))
    return lines


def failures(games, cfg):
    fails = []
    for g in games:
        if g.category == "illegal move" and g.loser == "engine":
            fails.append("game %d: illegal move by %s (%s)" % (g.number, cfg.names["engine"],
                                                               g.text))
        if g.category in ("crash/disconnect", "hang") and g.loser in ("engine", None):
            fails.append("game %d: %s (%s)" % (g.number, g.category, g.text))
        if cfg.fail_on_time and g.category == "time" and g.loser == "engine":
            fails.append("game %d: %s lost on time" % (g.number, cfg.names["engine"]))
    for side, fault in cfg.faults:
        if side == "engine":
            fails.append("%s: %s" % (cfg.names["engine"], fault))
    return fails


def span_of(unit_games):
    """'game 7' or 'games 7-8': the games of a unit, as progress lines name them."""
    if len(unit_games) == 1:
        return "game %d" % unit_games[0].number
    return "games %d-%d" % (unit_games[0].number, unit_games[-1].number)


def progress_line(cfg, games, unit_games, span):
    """The progress line of a unit that has joined the match (games, those
    so far): its scores, the match's W/D/L, pentanomial, Elo and LLR; and the
    SPRT line when this unit decides the test (else None)."""
    scores = game_scores(games)
    w, d, losses = stats.wdl(scores)
    penta = stats.pentanomial(scores)
    opening = unit_games[0].opening
    line = "%s%s: %s; W %d, D %d, L %d; Ptnml [%s]" % (
        span, " (opening %d, %s)" % (opening + 1, cfg.openings[opening]["label"])
        if opening is not None else "", " ".join(score_of(g) for g in unit_games),
        w, d, losses, ", ".join(str(c) for c in penta))
    est = stats.estimate(w, d, losses, penta)
    if est:
        line += "; Elo %s" % stats.fmt(est["elo"])
        if est["elo_margin"] is not None:
            line += " +/- %s" % stats.fmt(est["elo_margin"], sign=False)
    decision = None
    if cfg.sprt:
        value, lower, upper, verdict = stats.sprt_status(penta, *cfg.sprt)
        line += "; LLR %s (%.2f, %.2f)" % (stats.fmt(value, 2, sign=False), lower, upper)
        if verdict:
            decision = "SPRT: %s accepted after %d games (LLR %.2f %s %.2f)" % (
                verdict, len(games), value, ">=" if verdict == "H1" else "<=",
                upper if verdict == "H1" else lower)
    return line, decision


def summary(games, cfg, fails, pairs, remove):
    """The whole text of summary.txt, as printed at the end: the table and
    statistics, the faults outside games, the options an engine did not offer,
    where the files are (or that they are removed) and the failures."""
    text = report(games, cfg)
    for side, fault in cfg.faults:
        text += "\nfault: %s: %s" % (cfg.names.get(side, side), fault)
    for side, program, options, base in (("engine", cfg.engine, cfg.engine_option, "polyglot"),
                                         ("peer", cfg.peer, cfg.peer_option, "polyglot-peer")):
        if cfg.direct:
            missing = cfg.not_offered[side]
        else:
            offered = offered_options(cfg.out, base) if program["uci"] else None
            missing = {n for n, _ in options if offered is not None and n.lower() not in offered}
        for name, _ in options:
            if name in missing:
                text += "\nnote: %s offers no option %r, so it was not set" % (
                    cfg.names[side], name)
    if remove:
        text += "\nfiles removed (--out DIR or --keep keeps them)\n"
    elif cfg.direct:
        text += "\nPGN: %s (every pair's own files are in its folder pair-N)\n" % (
            os.path.join(cfg.out, "games.pgn"))
        text += "the engines' lines: %s\n" % os.path.join(cfg.out, "pair-*", "uci.log")
    elif pairs:
        text += "\nPGN: %s (every pair's own files are in its folder pair-N)\n" % (
            os.path.join(cfg.out, "games.pgn"))
        text += "xboard debug logs: %s\n" % os.path.join(cfg.out, "pair-*", "xboard-debug.log")
    else:
        text += "\nPGN: %s\nxboard debug log: %s\n" % (
            os.path.join(cfg.out, "games.pgn"), os.path.join(cfg.out, "xboard-debug.log"))
    for f in fails:
        text += "FAIL: %s\n" % f
    if fails and cfg.scratch:
        text += "files kept in %s\n" % cfg.out
    return text
