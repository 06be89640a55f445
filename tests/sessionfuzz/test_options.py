#!/usr/bin/env python3
"""tools/uci-session-fuzz's options: read from a uci answer, drawn for
setoption lines, and the numbers the model keeps held to the ranges read."""

import os
import random
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools"))

from sessionfuzz.options import OptionCommands, draws, parse_options  # noqa: E402

ANSWER = """id name Some Engine 1.0
id author someone
option name Hash type spin default 16 min 1 max 33554432
option name Clear Hash type button
option name Move Overhead type spin default 10 min 0 max 5000
option name Threads type spin default 1 min 1 max 8
option name MultiPV type spin default 1 min 1 max 500
option name Debug Log File type string default
option name Style type combo default Solid var Solid var Wild Attack var Calm
option name Broken
uciok""".splitlines()


class ParseOptions(unittest.TestCase):
    def test_every_field_of_every_type(self):
        options = {o.name: o for o in parse_options(ANSWER)}
        # The line without a type is no option; names and values keep their blanks.
        self.assertEqual(list(options), ["Hash", "Clear Hash", "Move Overhead", "Threads",
                                         "MultiPV", "Debug Log File", "Style"])
        cases = [
            ("Hash", "spin", "16", 1, 33554432, []),
            ("Clear Hash", "button", None, None, None, []),
            ("Move Overhead", "spin", "10", 0, 5000, []),
            ("Debug Log File", "string", "", None, None, []),
            ("Style", "combo", "Solid", None, None, ["Solid", "Wild Attack", "Calm"]),
        ]
        for name, kind, default, low, high, choices in cases:
            with self.subTest(name=name):
                o = options[name]
                self.assertEqual((o.kind, o.default, o.low, o.high, o.choices),
                                 (kind, default, low, high, choices))


class Draws(unittest.TestCase):
    def test_known_options_in_order_then_unknown_then_junk(self):
        slots = draws(parse_options(ANSWER))
        names = [s[0].name if s else None for s in slots]
        # MultiPV weighs two, junk two; options the engine does not list
        # (Ponder, UCI_Elo, ...) are never drawn; Style, unknown to the
        # tool, comes after the known ones.
        self.assertEqual(names, ["Hash", "Threads", "MultiPV", "MultiPV", "Move Overhead",
                                 "Clear Hash", "Debug Log File", "Style", None, None])

    def test_the_model_holds_numbers_to_the_engines_ranges(self):
        class Model(OptionCommands):
            threads, multipv, overhead, chess960 = 1, 1, 10, False
        options = {o.name: o for o in parse_options(ANSWER)}
        m = Model()
        cases = [("Threads", "300", "threads", 8), ("Threads", "0", "threads", 1),
                 ("Threads", "x", "threads", 1), ("MultiPV", "100", "multipv", 100),
                 ("MultiPV", "2.5", "multipv", 100), ("MultiPV", "-4", "multipv", 1),
                 ("Move Overhead", "9000", "overhead", 5000)]
        for name, value, field, kept in cases:
            with self.subTest(name=name, value=value):
                m.keep(options[name], value)
                self.assertEqual(getattr(m, field), kept)

    def test_an_unknown_option_gets_values_of_its_type(self):
        class Lines(OptionCommands):
            def __init__(self, options):
                self.rng = random.Random(5)
                self.option_draws = [s for s in draws(options) if s and s[0].name == "Style"]
                self.sent = []

            def send(self, line):
                self.sent.append(line)
        s = Lines(parse_options(ANSWER))
        for _ in range(60):
            s.setoption()
        values = {line[len("setoption name Style value "):] for line in s.sent}
        self.assertTrue(values <= {"Solid", "Wild Attack", "Calm", "Nonsense", ""}, values)
        self.assertIn("Wild Attack", values)


if __name__ == "__main__":
    unittest.main()
