#!/usr/bin/env python3
"""Checks the construction of the learning worlds where it can be measured: the walls that
recede along a street or a square must run to a point on the world's horizon (else the
buildings tilt), and every committed picture source must be what the generator draws now
(else the checked drawing is not the one that ships).

Usage: learningartgeometry.py <resources/learning/src>"""

import os
import sys
import unittest

# The sources are read, not built: leave no bytecode beside them.
sys.dont_write_bytecode = True
SOURCES = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "learning", "src")
sys.path.insert(0, SOURCES)

import places  # noqa: E402
from art import Scene  # noqa: E402


def draw(name, portrait):
    s = Scene(1440 if portrait else 2560, 2560 if portrait else 1440, name)
    places.WORLDS[name](s)
    return s


def meeting(a, b, c, d):
    """Where the line through a and b crosses the line through c and d (None when parallel)."""
    (x1, y1), (x2, y2), (x3, y3), (x4, y4) = a, b, c, d
    det = (x1 - x2) * (y3 - y4) - (y1 - y2) * (x3 - x4)
    if abs(det) < 1e-9:
        return None
    t = ((x1 - x3) * (y3 - y4) - (y1 - y3) * (x3 - x4)) / det
    return x1 + t * (x2 - x1), y1 + t * (y2 - y1)


class LearningWorlds(unittest.TestCase):
    def test_receding_walls_meet_on_the_horizon(self):
        checked = 0
        for name in places.WORLDS:
            for portrait in (False, True):
                s = draw(name, portrait)
                self.assertIsNotNone(s.horizon, name)
                for top_left, top_right, bottom_right, bottom_left in s.walls:
                    point = meeting(top_left, top_right, bottom_left, bottom_right)
                    with self.subTest(world=name, portrait=portrait, wall=(top_left, bottom_right)):
                        self.assertIsNotNone(point, "a receding wall with parallel top and foot")
                        self.assertAlmostEqual(point[1], s.horizon, delta=2,
                                               msg="the wall's top and foot meet %.0f px off the horizon" % (point[1] - s.horizon))
                    checked += 1
        # The street worlds draw their walls this way; if none were found the check checks nothing.
        self.assertGreaterEqual(checked, 8)

    def test_committed_sources_are_what_the_generator_draws(self):
        for name in places.WORLDS:
            for portrait in (False, True):
                path = os.path.join(SOURCES, "worlds", "learn-world-%s%s.svg" % (name, "-portrait" if portrait else ""))
                with self.subTest(source=path), open(path, encoding="utf-8") as committed:
                    self.assertTrue(committed.read() == draw(name, portrait).text(),
                                    "out of date: run resources/learning/src/generate.py")


if __name__ == "__main__":
    unittest.main(verbosity=1)
