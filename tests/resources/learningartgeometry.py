#!/usr/bin/env python3
"""Checks the construction of the learning worlds where it can be measured: the walls that
recede along a street or a square must run to a point on the world's horizon (else the
buildings tilt), and every committed picture source must be what the generator draws now
(else the checked drawing is not the one that ships). Of the small pictures, the bicycle's
wheels must stand on their shadow and the discovery owl's lens must read apart from its wing.

Usage: learningartgeometry.py <resources/learning/src>"""

import math
import os
import sys
import unittest
import xml.etree.ElementTree as ElementTree

# The sources are read, not built: leave no bytecode beside them.
sys.dont_write_bytecode = True
SOURCES = sys.argv.pop(1) if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "resources", "learning", "src")
sys.path.insert(0, SOURCES)

import places  # noqa: E402
import small  # noqa: E402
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


def shapes(text, tag):
    """The picture's elements of one kind, in drawing order, with their numbers read."""
    found = []
    for element in ElementTree.fromstring(text).iter("{http://www.w3.org/2000/svg}" + tag):
        shape = dict(element.attrib)
        for key in ("cx", "cy", "r", "rx", "ry"):
            if key in shape:
                shape[key] = float(shape[key])
        found.append(shape)
    return found


class SmallPictures(unittest.TestCase):
    def test_bicycle_wheels_stand_on_their_shadow(self):
        text = small.card("bicycle")
        shadows = [e for e in shapes(text, "ellipse") if e.get("fill-opacity")]
        self.assertEqual(len(shadows), 1)
        wheels = [c for c in shapes(text, "circle") if c["fill"] == small.INK and c["r"] > 30]
        self.assertEqual(len(wheels), 2)
        for wheel in wheels:
            with self.subTest(wheel=wheel["cx"]):
                self.assertAlmostEqual(wheel["cy"] + wheel["r"], shadows[0]["cy"], delta=0.5,
                                       msg="the wheel's lowest point is off its shadow's middle line")

    def test_discovery_lens_ring_stands_apart_from_the_wing(self):
        text = small.mascot("discovery")
        circles = shapes(text, "circle")
        glass = next(c for c in circles if c["fill"] == "#d9f1fc")
        ring = next(c for c in circles if (c["cx"], c["cy"]) == (glass["cx"], glass["cy"]) and c["r"] > glass["r"])
        body = next(e for e in shapes(text, "ellipse") if e["rx"] > 80)
        wing = small.BLUE_DARK
        self.assertNotIn(ring["fill"], (wing, body["fill"]), "the lens ring takes the wing's or the body's colour")
        # The wings are drawn under the body: a ring inside the body's outline cannot touch one.
        margin = 3
        for k in range(72):
            a = math.radians(k * 5)
            x, y = ring["cx"] + (ring["r"] + margin) * math.cos(a), ring["cy"] + (ring["r"] + margin) * math.sin(a)
            with self.subTest(angle=k * 5):
                self.assertLess(((x - body["cx"]) / body["rx"]) ** 2 + ((y - body["cy"]) / body["ry"]) ** 2, 1,
                                "the lens ring reaches past the body onto the wing")


if __name__ == "__main__":
    unittest.main(verbosity=1)
