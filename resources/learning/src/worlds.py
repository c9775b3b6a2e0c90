"""The four adventures and the 26 worlds behind the learning path.

Every picture is composed for its orientation: the path's nodes run down the
middle, so the middle stays calm (sky, water, a plaza, a lawn) and the places
are told at the edges. Sizes are in output pixels: 2560 x 1440 or 1440 x 2560
for the worlds, 1280 x 720 for the adventures."""

import math
import random

from art import *


def edges(s):
    """The inner x of the left and right detail bands."""
    return s.W * (0.3 if not s.portrait else 0.27), s.W * (0.7 if not s.portrait else 0.73)


def side_row(s, x0, x1, ground, heights, walls, seed, **kw):
    """Facades side by side from x0 to x1 (x1 < x0 builds leftwards)."""
    rng = random.Random(seed)
    step = 1 if x1 > x0 else -1
    x = x0
    i = 0
    tops = []
    while (x1 - x) * step > 40:
        w = min(rng.uniform(kw.pop("min_w", 220), kw.get("max_w", 320)), abs(x1 - x))
        kw.setdefault("max_w", 320)
        h = heights[i % len(heights)] * rng.uniform(0.92, 1.08)
        left = x if step > 0 else x - w
        opts = dict(kw)
        opts.pop("max_w", None)
        tops.append(facade(s, left, ground, w, h, walls[i % len(walls)], **opts))
        x += w * step
        i += 1
    return tops


def foreground_plants(s, y, colour, seed, left=True, right=True):
    """Leafy clumps in the bottom corners to frame the view."""
    rng = random.Random(seed)
    for side in ((0, 1) if left else ()) + ((1, -1) if right else ()):
        base = 0 if side == 0 else s.W
        direction = 1 if side == 0 else -1
        for i in range(6):
            x = base + direction * rng.uniform(0, s.W * 0.16)
            r = rng.uniform(70, 140)
            s.ellipse(x, y + rng.uniform(-20, 60), r * 1.3, r, shade(colour, rng.uniform(0, 0.2)) if i % 2 else colour)


# ================================================================ adventures

def adventure_trail(s):
    W, H = s.W, s.H
    sky(s, "#9fd9f5", "#eaf7fc")
    sun(s, W * 0.5, H * 0.2, 46)
    clouds(s, [(0.2, 0.18, 220), (0.78, 0.12, 180)])
    mountains(s, [(W * 0.16, 330, 300), (W * 0.84, 360, 320), (W * 0.62, 250, 260)], H * 0.58, "#8fb2cf", "#f6fafc")
    ridge(s, H * 0.6, 30, "#9dd08a", 2, waves=2)
    ridge(s, H * 0.7, 40, "#79bd68", 4, waves=2)
    # The trail winding up the middle.
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s L%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(W * 0.42), f(H), f(W * 0.6), f(H * 0.85), f(W * 0.5), f(H * 0.74), f(W * 0.44), f(H * 0.66), f(W * 0.5), f(H * 0.62),
        f(W * 0.51), f(H * 0.62), f(W * 0.47), f(H * 0.66), f(W * 0.54), f(H * 0.74), f(W * 0.68), f(H * 0.86), f(W * 0.6), f(H)),
        SAND, 0.95)
    for x, y, sz in ((W * 0.05, H * 0.98, 420), (W * 0.16, H * 0.9, 330), (W * 0.26, H * 0.8, 200)):
        tree_cone(s, x, y, sz)
    tree_round(s, W * 0.9, H * 0.96, 380, GREEN)
    tree_round(s, W * 0.78, H * 0.84, 220, "#58a257")
    # A wooden signpost with blank boards.
    x, y = W * 0.7, H * 0.95
    shadow(s, x, y, 50, 8)
    s.rect(x - 8, y - 190, 16, 190, WOOD_DARK, r=4)
    s.poly([(x - 8, y - 180), (x + 90, y - 180), (x + 110, y - 160), (x + 90, y - 140), (x - 8, y - 140)], WOOD)
    s.poly([(x + 8, y - 126), (x - 80, y - 126), (x - 100, y - 106), (x - 80, y - 86), (x + 8, y - 86)], "#c08a52")
    flowers(s, W * 0.3, W * 0.4, H * 0.93, [GOLD, WHITE, BLUSH], 10, 7, seed=4)
    flowers(s, W * 0.62, W * 0.72, H * 0.8, [GOLD, WHITE], 8, 6, seed=5)


def adventure_library(s):
    W, H = s.W, s.H
    s.rect(0, 0, W, H, s.gradient([(0, "#f4e6cf"), (1, "#ecd7b6")]))
    # A tall arched window in the middle with sky beyond.
    wx, ww = W * 0.38, W * 0.24
    s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(wx), f(H * 0.72), f(wx), f(H * 0.3), f(ww / 2), f(ww / 2), f(wx + ww), f(H * 0.3),
                                                         f(wx + ww), f(H * 0.72)), "#b6e2f7")
    s.circle(W * 0.55, H * 0.28, 30, "#fff3c0")
    s.rect(W * 0.5 - 6, H * 0.14, 12, H * 0.58, "#8a5a33")
    s.rect(wx, H * 0.45, ww, 12, "#8a5a33")
    s.rect(wx - 20, H * 0.72, ww + 40, 18, "#8a5a33", r=6)
    # Light falling on the floor.
    s.poly([(wx, H * 0.74), (wx + ww, H * 0.74), (wx + ww * 1.4, H), (wx - ww * 0.4, H)], "#fff6dc", 0.5)
    # Shelves on both sides.
    rng = random.Random(9)
    for x0, x1 in ((0, W * 0.3), (W * 0.7, W)):
        s.rect(x0, H * 0.06, x1 - x0, H * 0.8, "#8a5a33")
        for r in range(6):
            y = H * 0.1 + r * H * 0.125
            s.rect(x0 + 16, y, x1 - x0 - 32, H * 0.11, "#5e3a20")
            x = x0 + 22
            while x < x1 - 40:
                bw = rng.uniform(14, 26)
                bh = H * 0.11 * rng.uniform(0.7, 0.95)
                s.rect(x, y + H * 0.11 - bh, bw, bh, rng.choice([BRICK, BLUE_DARK, GREEN_DARK, ORANGE, "#6b5ca5", "#2f6f8f", CREAM]), r=2)
                x += bw + 2
            s.rect(x0 + 10, y + H * 0.11, x1 - x0 - 20, 8, "#a8703f")
    s.rect(0, H * 0.86, W, H * 0.14, "#b98a5b")
    s.rect(0, H * 0.86, W, 8, "#8a5a33")
    # A reading table, a lamp, a ladder and a plant.
    s.rect(W * 0.4, H * 0.8, W * 0.2, 16, WOOD_DARK, r=4)
    s.rect(W * 0.42, H * 0.8, 12, H * 0.12, WOOD_DARK)
    s.rect(W * 0.58 - 12, H * 0.8, 12, H * 0.12, WOOD_DARK)
    s.rect(W * 0.45, H * 0.77, 60, 18, BLUE, r=3)
    s.rect(W * 0.46, H * 0.755, 50, 14, BRICK, r=3)
    s.line([(W * 0.27, H * 0.95), (W * 0.31, H * 0.12)], "#c08a52", 10)
    s.line([(W * 0.3, H * 0.95), (W * 0.34, H * 0.12)], "#c08a52", 10)
    for i in range(8):
        t = 0.12 + i * 0.1
        s.line([(W * 0.27 + W * 0.04 * (1 - t), H * (0.95 - 0.83 * t)), (W * 0.3 + W * 0.04 * (1 - t), H * (0.95 - 0.83 * t))], "#c08a52", 7)
    s.rect(W * 0.78, H * 0.82, 60, 70, TERRACOTTA, r=8)
    bush(s, W * 0.78 + 30, H * 0.83, 130, GREEN)


def adventure_station(s):
    W, H = s.W, s.H
    sky(s, "#cfeefc", "#f4fbff")
    clouds(s, [(0.5, 0.2, 200)])
    # The station roof: iron arches across the top edge.
    s.rect(0, 0, W, H * 0.06, "#3f5366")
    for i in range(13):
        s.stroke("M%s %s Q%s %s %s %s" % (f(W * i / 12 - 60), f(H * 0.2), f(W * i / 12), f(H * 0.02), f(W * i / 12 + 60), f(H * 0.2)), "#3f5366", 8)
    s.rect(0, H * 0.2, W, 10, "#3f5366")
    # Far buildings, then the platform and a train on the left.
    for i, (x, w, h) in enumerate(((0.36, 0.08, 0.2), (0.45, 0.1, 0.26), (0.56, 0.07, 0.18))):
        s.rect(W * x, H * (0.62 - h), W * w, H * h, "#b9cad8")
    s.rect(0, H * 0.62, W, H * 0.05, "#8c9aa6")
    s.rect(0, H * 0.67, W, H * 0.33, "#d8d3c8")
    s.rect(0, H * 0.67, W, 10, GOLD)
    for i in range(12):
        s.line([(W * 0.5 + (i - 6) * 40, H * 0.67), (W * 0.5 + (i - 6) * 200, H)], "#c8c2b5", 3)
    # The train.
    tx0, tx1 = -20, W * 0.33
    s.rect(tx0, H * 0.34, tx1 - tx0, H * 0.3, BLUE, r=24)
    s.path("M%s %s Q%s %s %s %s L%s %s Z" % (f(tx1 - 10), f(H * 0.34), f(tx1 + 90), f(H * 0.36), f(tx1 + 100), f(H * 0.64), f(tx1 - 10), f(H * 0.64)), BLUE)
    s.rect(tx0, H * 0.54, tx1 - tx0 + 90, 14, WHITE)
    for i in range(3):
        s.rect(40 + i * 120, H * 0.4, 90, H * 0.1, "#d9f1fc", r=10)
    s.rect(tx1 + 14, H * 0.4, 60, H * 0.1, "#d9f1fc", r=12)
    s.circle(tx1 + 70, H * 0.6, 12, "#fff3b0")
    # A hanging clock without numbers and a bench with a traveller.
    cx, cy = W * 0.78, H * 0.3
    s.line([(cx, H * 0.2), (cx, cy - 60)], INK, 6)
    s.circle(cx, cy, 60, INK)
    s.circle(cx, cy, 50, WHITE)
    for i in range(12):
        a = math.radians(i * 30)
        s.circle(cx + math.cos(a) * 40, cy + math.sin(a) * 40, 3.5, INK)
    s.line([(cx, cy), (cx, cy - 32)], INK, 6)
    s.line([(cx, cy), (cx + 22, cy + 8)], INK, 6)
    bench(s, W * 0.78, H * 0.86, 200, WOOD)
    person(s, W * 0.9, H * 0.92, 200, RED)
    s.rect(W * 0.93, H * 0.86, 60, 46, ORANGE, r=8)


def adventure_cafe(s):
    W, H = s.W, s.H
    s.rect(0, 0, W, H, s.gradient([(0, "#fbe9d4"), (1, "#f3d9bb")]))
    # A big window onto the street, calm in the middle.
    s.rect(W * 0.3, H * 0.12, W * 0.4, H * 0.5, "#cdeefc", r=14)
    ridge(s, H * 0.55, 14, "#cfe4c8", 3, x0=W * 0.3, x1=W * 0.7)
    s.rect(W * 0.3, H * 0.55, W * 0.4, H * 0.07, "#d6cfc4")
    s.rect(W * 0.3, H * 0.36, W * 0.4, 10, WHITE)
    s.rect(W * 0.5 - 5, H * 0.12, 10, H * 0.5, WHITE)
    awning(s, W * 0.28, H * 0.04, W * 0.44, H * 0.1, BRICK, CREAM, stripes=9)
    # Shelves with jars and cups on the left, the counter and coffee machine on the right.
    s.rect(0, 0, W * 0.24, H * 0.86, "#e9cfae")
    for r in range(3):
        y = H * (0.2 + r * 0.2)
        s.rect(0, y, W * 0.22, 12, WOOD_DARK)
        for i in range(5):
            x = 20 + i * 52
            if (i + r) % 2:
                s.rect(x, y - 56, 40, 56, "#f2f5fa", r=8)
                s.rect(x, y - 40, 40, 24, [BRICK, GREEN, ORANGE][r], opacity=0.7)
            else:
                s.path("M%s %s L%s %s L%s %s L%s %s Z" % (f(x), f(y - 40), f(x + 40), f(y - 40), f(x + 34), f(y), f(x + 6), f(y)), [BLUE, "#f2f5fa", BLUSH][r])
    s.rect(W * 0.76, H * 0.5, W * 0.24, H * 0.4, WOOD, r=10)
    s.rect(W * 0.76, H * 0.5, W * 0.24, 16, WOOD_DARK)
    s.rect(W * 0.82, H * 0.3, W * 0.14, H * 0.2, "#b9c3cc", r=12)
    s.rect(W * 0.84, H * 0.34, W * 0.1, H * 0.06, INK, r=6)
    s.rect(W * 0.86, H * 0.43, 50, 34, WHITE, r=6)
    s.stroke("M%s %s q-10 -30 6 -50 M%s %s q-10 -30 6 -50" % (f(W * 0.87), f(H * 0.26), f(W * 0.9), f(H * 0.26)), "#c9b39a", 6, 0.7)
    # Floor and a small table with cups.
    s.rect(0, H * 0.86, W, H * 0.14, "#c99a66")
    for i in range(16):
        s.rect(i * W / 16, H * 0.86, W / 32, H * 0.14, "#b88a58", opacity=0.5)
    tx = W * 0.5
    s.ellipse(tx, H * 0.72, 150, 26, WOOD_DARK)
    s.ellipse(tx, H * 0.715, 146, 22, "#c08a52")
    s.rect(tx - 8, H * 0.73, 16, H * 0.14, INK)
    s.rect(tx - 60, H * 0.865, 120, 10, INK, r=5)
    for x in (tx - 60, tx + 40):
        s.path("M%s %s L%s %s L%s %s L%s %s Z" % (f(x - 22), f(H * 0.64), f(x + 22), f(H * 0.64), f(x + 18), f(H * 0.705), f(x - 18), f(H * 0.705)), WHITE)
        s.stroke("M%s %s q16 2 12 16 q-4 8 -14 6" % (f(x + 20), f(H * 0.65)), WHITE, 6)
        s.ellipse(x, H * 0.705, 36, 6, "#e8eef3")
    s.rect(W * 0.08, H * 0.76, 70, 90, TERRACOTTA, r=8)
    bush(s, W * 0.08 + 35, H * 0.77, 170, GREEN)


ADVENTURES = {"trail": adventure_trail, "library": adventure_library, "station": adventure_station, "cafe": adventure_cafe}
