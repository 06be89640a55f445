"""Statistics of a match, in the form engine testers read them.

Scores are from the first engine's side: 1 a win, 0.5 a draw, 0 a loss.
Games are played in pairs (one opening, colours swapped), and a pair's two
scores add up to 0, 0.5, 1, 1.5 or 2: its pentanomial class, counted in that
order as [LL, LD, DD+WL, WD, WW].

Elo. The logistic Elo difference of a score s is -400 log10(1/s - 1). Its
95 % interval comes from the standard error of the mean score: over game
pairs (pentanomial) when every counted game is in a complete pair, else over
games (trinomial). Each bound of s +/- 1.96 standard errors is turned into
Elo, and the margin printed is half the distance between the two, the
"Elo +/- margin" of fastchess and cutechess. Normalized Elo (nElo) is the
score's distance from 0.5 in units of the per-game standard deviation, times
800 / ln 10; over pairs that deviation is sqrt(2) times the pairs' own.

SPRT. The generalized SPRT in normalized Elo, fastchess's default model: for
the observed distribution (pentanomial over pairs) with variance v, the
hypotheses put the expected score at s_i = 0.5 + nelo_i * sigma / (800 / ln 10)
(sigma the per-game deviation), and the log-likelihood ratio is approximated
by N/2 * ln(v0 / v1), where N counts the pairs and v_i is the mean squared
distance of the observations from s_i. The test stops at
ln(beta / (1 - alpha)) (H0, elo0, accepted) or ln((1 - beta) / alpha) (H1).
"""

import math

Z95 = 1.959963984540054  # the normal law's 0.975 quantile
NELO_SCALE = 800.0 / math.log(10)  # nElo per unit of score / per-game deviation
PAIR_CLASSES = (0.0, 0.5, 1.0, 1.5, 2.0)  # [LL, LD, DD+WL, WD, WW]


def elo_of_score(score):
    """Logistic Elo difference of an expected score; +-inf at 1 and 0 (and beyond)."""
    if score >= 1:
        return math.inf
    if score <= 0:
        return -math.inf
    return -400.0 * math.log10(1.0 / score - 1.0)


def wdl(scores):
    """(wins, draws, losses) of a list of scores; other entries (None) are ignored."""
    return (sum(1 for s in scores if s == 1), sum(1 for s in scores if s == 0.5),
            sum(1 for s in scores if s == 0))


def pentanomial(scores):
    """Counts [LL, LD, DD+WL, WD, WW] of consecutive pairs (games 1-2, 3-4, ...)
    in a list of scores; a pair with an unscored game (None), or an unpaired
    last game, is not counted."""
    counts = [0] * 5
    for i in range(0, len(scores) - 1, 2):
        a, b = scores[i], scores[i + 1]
        if a is None or b is None:
            continue
        counts[int(round(2 * (a + b)))] += 1
    return counts


def _moments(counts, values):
    n = sum(counts)
    mean = sum(c * v for c, v in zip(counts, values)) / n
    var = sum(c * (v - mean) ** 2 for c, v in zip(counts, values)) / n
    return n, mean, var


def estimate(wins, draws, losses, penta=None):
    """Score and Elo of a W/D/L record. With penta (the pair counts), when the
    pairs hold every game of the record, the interval is the pentanomial one.

    Returns a dict: games, points, score (0..1), model ('pentanomial' or
    'trinomial'), elo, elo_margin (half the 95 % interval), elo_low and
    elo_high (its bounds), nelo and nelo_margin; the interval and nElo are
    None when the results show no spread (one pair, all draws, all wins).
    None when there are no games."""
    games = wins + draws + losses
    if games == 0:
        return None
    if penta is not None and sum(penta) > 0 and 2 * sum(penta) == games:
        model, counts, values, games_per = "pentanomial", penta, (0, 0.25, 0.5, 0.75, 1), 2
    else:
        model, counts, values, games_per = "trinomial", (losses, draws, wins), (0, 0.5, 1), 1
    n, mean, var = _moments(counts, values)
    stderr = math.sqrt(var / n)
    sigma = math.sqrt(games_per * var)  # per-game standard deviation
    low = high = margin = nelo = nelo_margin = None
    if var > 0:
        low, high = elo_of_score(mean - Z95 * stderr), elo_of_score(mean + Z95 * stderr)
        margin = (high - low) / 2
        nelo = (mean - 0.5) / sigma * NELO_SCALE
        nelo_margin = Z95 * stderr / sigma * NELO_SCALE
    return {"games": games, "points": wins + 0.5 * draws, "score": mean, "model": model,
            "elo": elo_of_score(mean), "elo_margin": margin, "elo_low": low,
            "elo_high": high, "nelo": nelo, "nelo_margin": nelo_margin}


def sprt_bounds(alpha, beta):
    """(lower, upper) bounds of the log-likelihood ratio."""
    return math.log(beta / (1 - alpha)), math.log((1 - beta) / alpha)


def llr(penta, elo0, elo1):
    """Log-likelihood ratio of H1 (nElo elo1) against H0 (nElo elo0) for the
    pair counts [LL, LD, DD+WL, WD, WW]; 0 while the pairs show no spread."""
    n = sum(penta)
    if n == 0:
        return 0.0
    values = (0, 0.25, 0.5, 0.75, 1)
    _, mean, var = _moments(penta, values)
    if var <= 0:
        return 0.0
    sigma = math.sqrt(2 * var)
    s0, s1 = (0.5 + e * sigma / NELO_SCALE for e in (elo0, elo1))
    v0, v1 = (sum(c * (v - s) ** 2 for c, v in zip(penta, values)) / n for s in (s0, s1))
    return 0.5 * n * math.log(v0 / v1)


def sprt_status(penta, elo0, elo1, alpha, beta):
    """(llr, lower, upper, verdict): verdict 'H1' at or above the upper bound,
    'H0' at or below the lower one, None in between."""
    value = llr(penta, elo0, elo1)
    lower, upper = sprt_bounds(alpha, beta)
    verdict = "H1" if value >= upper else "H0" if value <= lower else None
    return value, lower, upper, verdict


def fmt(x, digits=1, sign=True):
    """A number for the report: 'inf' and '-inf' for infinities, '+' on positives."""
    if x is None:
        return "n/a"
    if math.isinf(x):
        return "inf" if x > 0 else "-inf"
    if round(x, digits) == 0:
        x = 0.0  # no "-0.0"
    return ("%+.*f" if sign else "%.*f") % (digits, x)


def report_lines(wins, draws, losses, penta, sprt=None):
    """The statistics lines of the summary. sprt: (elo0, elo1, alpha, beta) or None."""
    est = estimate(wins, draws, losses, penta)
    if est is None:
        return ["Elo: no finished games"]
    pairs = est["model"] == "pentanomial"
    n = sum(penta) if pairs else est["games"]
    basis = "%s over %d %s" % (est["model"], n, ("pair" if pairs else "game") + "s" * (n != 1))
    if est["elo_margin"] is None:
        line = "Elo: %s (%s: no spread, so no interval)" % (fmt(est["elo"]), basis)
    else:
        line = "Elo: %s +/- %s (95 %%, %s; interval %s .. %s), nElo: %s +/- %s" % (
            fmt(est["elo"]), fmt(est["elo_margin"], sign=False), basis, fmt(est["elo_low"]),
            fmt(est["elo_high"]), fmt(est["nelo"]), fmt(est["nelo_margin"], sign=False))
    lines = [line, "Ptnml(0-2): [%s]  (pairs LL, LD, DD+WL, WD, WW)" % ", ".join(
        str(c) for c in penta)]
    if sprt is not None:
        lines.append(sprt_line(penta, *sprt))
    return lines


def sprt_line(penta, elo0, elo1, alpha, beta):
    value, lower, upper, verdict = sprt_status(penta, elo0, elo1, alpha, beta)
    return "LLR: %s (%.2f, %.2f) [%.2f, %.2f]%s" % (
        fmt(value, 2, sign=False), lower, upper, elo0, elo1,
        {"H1": ": H1 accepted", "H0": ": H0 accepted"}.get(verdict, ""))
