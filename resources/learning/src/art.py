"""Shared drawing pieces of the learning artwork: an SVG builder, the palette
and the scenery parts (skies, hills, water, trees, facades, people) that the
pictures compose. Flat shapes, no outlines, soft shadows, no text."""

import math
import random

INK = "#1d2a33"
BLUE = "#0a8fd1"
BLUE_MID = "#0a7fbd"
BLUE_DARK = "#06689c"
BLUE_LIGHT = "#e3f4fd"
ORANGE = "#f5a524"
BLUSH = "#ff9db0"
WHITE = "#ffffff"
CREAM = "#fbf3e4"
SAND = "#f1dcaf"
SAND_DARK = "#dcbf86"
BRICK = "#c0573f"
BRICK_DARK = "#9a4331"
TERRACOTTA = "#d9734e"
STONE = "#cdc6b8"
STONE_DARK = "#a39b8c"
WOOD = "#a8703f"
WOOD_DARK = "#7a4f2b"
GREEN_LIGHT = "#9fd27e"
GREEN = "#62ad5c"
GREEN_DARK = "#2f7d4f"
GREEN_DEEP = "#245f40"
LEAF_WARM = "#8cbf4a"
RED = "#d94a3d"
GOLD = "#f7c948"
PURPLE = "#8e6bb8"
HEATHER = "#a868a8"
PINK = "#f4a6c0"
WATER = "#5bb8e0"
WATER_DARK = "#3b9fd0"


def hex_to_rgb(colour):
    colour = colour.lstrip("#")
    return tuple(int(colour[i:i + 2], 16) for i in (0, 2, 4))


def mix(a, b, t):
    """The colour t of the way from a to b."""
    ra, ga, ba = hex_to_rgb(a)
    rb, gb, bb = hex_to_rgb(b)
    return "#%02x%02x%02x" % (round(ra + (rb - ra) * t), round(ga + (gb - ga) * t), round(ba + (bb - ba) * t))


def shade(colour, t):
    return mix(colour, "#10212b", t)


def tint(colour, t):
    return mix(colour, "#ffffff", t)


def f(value):
    text = "%.1f" % value
    return text[:-2] if text.endswith(".0") else text


class Svg:
    def __init__(self, width, height):
        self.width = width
        self.height = height
        self.defs = []
        self.body = []
        self.ids = 0

    def add(self, text):
        self.body.append(text)

    def gradient(self, stops, x1=0, y1=0, x2=0, y2=1, user=False):
        """A linear gradient; with user=True the end points are in picture pixels."""
        self.ids += 1
        name = "g%d" % self.ids
        parts = "".join('<stop offset="%s" stop-color="%s"%s/>' % (f(o), c, "" if a == 1 else ' stop-opacity="%s"' % a)
                        for o, c, a in ((s + (1,))[:3] for s in stops))
        units = ' gradientUnits="userSpaceOnUse"' if user else ""
        self.defs.append('<linearGradient id="%s"%s x1="%s" y1="%s" x2="%s" y2="%s">%s</linearGradient>'
                         % (name, units, f(x1), f(y1), f(x2), f(y2), parts))
        return "url(#%s)" % name

    def radial(self, stops):
        self.ids += 1
        name = "g%d" % self.ids
        parts = "".join('<stop offset="%s" stop-color="%s" stop-opacity="%s"/>' % (f(o), c, a) for o, c, a in stops)
        self.defs.append('<radialGradient id="%s" cx="0.5" cy="0.5" r="0.5">%s</radialGradient>' % (name, parts))
        return "url(#%s)" % name

    @staticmethod
    def style(fill, opacity):
        text = ' fill="%s"' % fill
        if opacity < 1:
            text += ' fill-opacity="%s"' % f(opacity) if opacity >= 0.1 else ' fill-opacity="%.2f"' % opacity
        return text

    def rect(self, x, y, w, h, fill, r=0, opacity=1.0, extra=""):
        radius = ' rx="%s"' % f(r) if r else ""
        self.add('<rect x="%s" y="%s" width="%s" height="%s"%s%s%s/>'
                 % (f(x), f(y), f(max(w, 0)), f(max(h, 0)), radius, self.style(fill, opacity), extra))

    def circle(self, x, y, r, fill, opacity=1.0):
        self.add('<circle cx="%s" cy="%s" r="%s"%s/>' % (f(x), f(y), f(r), self.style(fill, opacity)))

    def ellipse(self, x, y, rx, ry, fill, opacity=1.0, rotate=0):
        turn = ' transform="rotate(%s %s %s)"' % (f(rotate), f(x), f(y)) if rotate else ""
        self.add('<ellipse cx="%s" cy="%s" rx="%s" ry="%s"%s%s/>' % (f(x), f(y), f(rx), f(ry), self.style(fill, opacity), turn))

    def poly(self, points, fill, opacity=1.0):
        self.add('<polygon points="%s"%s/>' % (" ".join("%s,%s" % (f(x), f(y)) for x, y in points), self.style(fill, opacity)))

    def path(self, d, fill, opacity=1.0):
        self.add('<path d="%s"%s/>' % (d, self.style(fill, opacity)))

    def line(self, points, colour, width, opacity=1.0, cap="round"):
        d = "M" + " L".join("%s %s" % (f(x), f(y)) for x, y in points)
        alpha = ' stroke-opacity="%s"' % f(opacity) if opacity < 1 else ""
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="%s" stroke-linejoin="round"%s/>'
                 % (d, colour, f(width), cap, alpha))

    def stroke(self, d, colour, width, opacity=1.0):
        alpha = ' stroke-opacity="%s"' % f(opacity) if opacity < 1 else ""
        self.add('<path d="%s" fill="none" stroke="%s" stroke-width="%s" stroke-linecap="round" stroke-linejoin="round"%s/>'
                 % (d, colour, f(width), alpha))

    def begin(self, transform):
        self.add('<g transform="%s">' % transform)

    def end(self):
        self.add("</g>")

    def text(self):
        defs = "<defs>%s</defs>\n" % "".join(self.defs) if self.defs else ""
        return ('<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 %d %d" width="%d" height="%d">\n%s%s\n</svg>\n'
                % (self.width, self.height, self.width, self.height, defs, "\n".join(self.body)))


def smooth(points, closed_to=None):
    """A smooth path through points (Catmull-Rom as cubic curves); closed down to y closed_to."""
    d = "M%s %s" % (f(points[0][0]), f(points[0][1]))
    for i in range(len(points) - 1):
        p0 = points[max(i - 1, 0)]
        p1 = points[i]
        p2 = points[i + 1]
        p3 = points[min(i + 2, len(points) - 1)]
        c1 = (p1[0] + (p2[0] - p0[0]) / 6, p1[1] + (p2[1] - p0[1]) / 6)
        c2 = (p2[0] - (p3[0] - p1[0]) / 6, p2[1] - (p3[1] - p1[1]) / 6)
        d += " C%s %s %s %s %s %s" % (f(c1[0]), f(c1[1]), f(c2[0]), f(c2[1]), f(p2[0]), f(p2[1]))
    if closed_to is not None:
        d += " L%s %s L%s %s Z" % (f(points[-1][0]), f(closed_to), f(points[0][0]), f(closed_to))
    return d


# ---------------------------------------------------------------- the scene

class Scene(Svg):
    """A world or adventure backdrop: knows its orientation and a unit size."""

    def __init__(self, width, height, seed):
        super().__init__(width, height)
        self.W = width
        self.H = height
        self.portrait = height > width
        self.u = min(width, height) / 1440.0
        self.rng = random.Random(seed)
        # What the perspective is built on, kept so the drawing can be checked: the horizon's
        # height and every wall drawn receding towards it.
        self.horizon = None
        self.walls = []

    def r(self, a, b):
        return self.rng.uniform(a, b)


def sky(s, top, bottom, horizon=None):
    """The sky over the whole picture, fading from top to bottom at the horizon, so no gap shows under the hills."""
    fill = s.gradient([(0, top), (1, bottom)], 0, 0, 0, horizon if horizon else s.H, user=True)
    s.rect(0, 0, s.W, s.H, fill)


def sun(s, x, y, r, colour=GOLD, glow=0.25):
    s.circle(x, y, r * 2.6, colour, glow * 0.35)
    s.circle(x, y, r * 1.7, colour, glow * 0.6)
    s.circle(x, y, r, colour)


def moon(s, x, y, r, night):
    s.circle(x, y, r * 2.2, "#fff6d8", 0.12)
    s.circle(x, y, r, "#fff3c9")
    s.circle(x + r * 0.45, y - r * 0.3, r * 0.9, night)


def cloud(s, x, y, w, colour=WHITE, opacity=0.9):
    h = w * 0.28
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(x - w / 2), f(y), f(x - w / 2), f(y - h * 0.9), f(x - w * 0.2), f(y - h * 0.8),
        f(x - w * 0.05), f(y - h * 1.9), f(x + w * 0.18), f(y - h * 1.0),
        f(x + w * 0.45), f(y - h * 1.2), f(x + w / 2), f(y - h * 0.1),
        f(x + w * 0.3), f(y + h * 0.25), f(x - w / 2), f(y)), colour, opacity)


def clouds(s, boxes, colour=WHITE, opacity=0.85):
    for x, y, w in boxes:
        cloud(s, x * s.W, y * s.H, w * s.u, colour, opacity)


def ridge(s, base, amplitude, colour, seed, waves=3, x0=0.0, x1=None, steps=24, opacity=1.0):
    """A band of hills from x0 to x1 whose crest wanders about `base`."""
    x1 = s.W if x1 is None else x1
    points = [(x, ridge_crest(s, x, base, amplitude, seed, waves)) for x in (x0 + (x1 - x0) * i / steps for i in range(steps + 1))]
    s.path(smooth(points, s.H + 2), colour, opacity)


def ridge_crest(s, x, base, amplitude, seed, waves=3):
    """The height at x of the crest that ridge() draws with the same base, amplitude, seed and waves."""
    rng = random.Random(seed)
    phases = [rng.uniform(0, 6.28) for _ in range(3)]
    t = x / s.W
    return base - amplitude * (0.55 * math.sin(t * waves * 3.1 + phases[0]) + 0.3 * math.sin(t * waves * 7.3 + phases[1])
                               + 0.15 * math.sin(t * waves * 13.1 + phases[2]))


def mountains(s, peaks, base, colour, snow=None):
    """Peaks as (x, height, half width); optional snow caps."""
    for x, h, w in peaks:
        s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            f(x - w), f(base), f(x - w * 0.35), f(base - h * 0.75), f(x), f(base - h),
            f(x + w * 0.4), f(base - h * 0.7), f(x + w), f(base)), colour)
        if snow:
            s.path("M%s %s L%s %s L%s %s L%s %s L%s %s Z" % (
                f(x - w * 0.2), f(base - h * 0.78), f(x), f(base - h), f(x + w * 0.22), f(base - h * 0.8),
                f(x + w * 0.08), f(base - h * 0.74), f(x - w * 0.05), f(base - h * 0.82)), snow)


def water(s, y0, y1, top, bottom, seed=1, x0=0, x1=None, ripples=26, ripple_colour=WHITE):
    x1 = s.W if x1 is None else x1
    s.rect(x0, y0, x1 - x0, y1 - y0, s.gradient([(0, top), (1, bottom)]))
    rng = random.Random(seed)
    for _ in range(ripples):
        y = rng.uniform(y0 + (y1 - y0) * 0.08, y1 - (y1 - y0) * 0.05)
        depth = (y - y0) / max(y1 - y0, 1)
        length = s.u * (40 + 120 * depth)
        x = rng.uniform(x0, x1 - length)
        s.line([(x, y), (x + length, y)], ripple_colour, s.u * (3 + 4 * depth), 0.35)


def reflection(s, x, y, w, h, colour, opacity=0.22):
    s.rect(x, y, w, h, colour, opacity=opacity)


def shadow(s, x, y, rx, ry=None, opacity=0.14):
    s.ellipse(x, y, rx, ry if ry else rx * 0.18, INK, opacity)


# ---------------------------------------------------------------- plants

def tree_round(s, x, y, size, leaf=GREEN, trunk=WOOD_DARK, shadow_on=True, lift=0):
    """A round-crowned tree rooted at (x, y); lift raises the crown on a longer bare trunk."""
    u = size
    if shadow_on:
        shadow(s, x, y, u * 0.55, u * 0.09)
    s.rect(x - u * 0.07, y - u * 0.62 - lift, u * 0.14, u * 0.62 + lift, trunk, r=u * 0.04)
    y -= lift
    s.circle(x - u * 0.24, y - u * 0.78, u * 0.3, shade(leaf, 0.12))
    s.circle(x + u * 0.24, y - u * 0.8, u * 0.32, shade(leaf, 0.12))
    s.circle(x, y - u * 1.02, u * 0.4, leaf)
    s.circle(x - u * 0.1, y - u * 1.12, u * 0.22, tint(leaf, 0.18))


def tree_cone(s, x, y, size, leaf=GREEN_DARK, trunk=WOOD_DARK):
    u = size
    shadow(s, x, y, u * 0.35, u * 0.06)
    s.rect(x - u * 0.05, y - u * 0.2, u * 0.1, u * 0.2, trunk)
    for i, (w, top, bot) in enumerate(((0.36, 0.55, 0.12), (0.3, 0.85, 0.4), (0.22, 1.15, 0.7))):
        s.poly([(x - u * w, y - u * bot), (x, y - u * top - u * 0.2), (x + u * w, y - u * bot)], leaf if i % 2 == 0 else shade(leaf, 0.08))
    s.poly([(x, y - u * 1.35), (x + u * 0.22, y - u * 0.7), (x, y - u * 0.7)], shade(leaf, 0.18), 0.6)


def tree_pine(s, x, y, size, leaf=GREEN_DEEP, trunk=WOOD_DARK):
    """A Scots pine: bare trunk, flat clouds of needles."""
    u = size
    shadow(s, x, y, u * 0.35, u * 0.06)
    s.poly([(x - u * 0.05, y), (x - u * 0.02, y - u * 1.1), (x + u * 0.03, y - u * 1.1), (x + u * 0.06, y)], "#9a5b3a")
    s.stroke("M%s %s q%s %s %s %s" % (f(x), f(y - u * 0.75), f(u * 0.1), f(-u * 0.1), f(u * 0.28), f(-u * 0.15)), "#9a5b3a", u * 0.04)
    for dx, dy, w in ((-0.2, 1.05, 0.3), (0.25, 0.9, 0.26), (0.0, 1.25, 0.34), (0.3, 1.2, 0.2)):
        s.ellipse(x + dx * u, y - dy * u, w * u, w * u * 0.42, leaf)
        s.ellipse(x + dx * u - w * u * 0.2, y - dy * u - w * u * 0.12, w * u * 0.6, w * u * 0.2, tint(leaf, 0.12))


def cypress(s, x, y, size, leaf="#3c6b45"):
    u = size
    shadow(s, x, y, u * 0.16, u * 0.04)
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x - u * 0.12), f(y), f(x - u * 0.2), f(y - u * 0.9), f(x), f(y - u * 1.5),
                                                 f(x + u * 0.2), f(y - u * 0.9), f(x + u * 0.12), f(y)), leaf)
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x), f(y - u * 0.05), f(x + u * 0.14), f(y - u * 0.8), f(x), f(y - u * 1.45),
                                                 f(x + u * 0.2), f(y - u * 0.9), f(x + u * 0.12), f(y)), shade(leaf, 0.15))


def palm(s, x, y, size, lean=0.15, leaf=GREEN, trunk="#b98a58"):
    u = size
    shadow(s, x + lean * u * 0.5, y, u * 0.4, u * 0.06)
    tx, ty = x + lean * u, y - u * 1.3
    s.stroke("M%s %s Q%s %s %s %s" % (f(x), f(y), f(x + lean * u * 0.1), f(y - u * 0.7), f(tx), f(ty)), trunk, u * 0.09)
    for i in range(5):
        yy = y - u * (0.2 + i * 0.22)
        xx = x + lean * u * ((0.2 + i * 0.22) / 1.3) ** 1.6
        s.line([(xx - u * 0.04, yy), (xx + u * 0.04, yy - u * 0.02)], shade(trunk, 0.2), u * 0.02)
    for angle, length in ((-160, 0.62), (-125, 0.55), (-60, 0.58), (-20, 0.62), (-95, 0.45), (170, 0.5), (15, 0.5)):
        a = math.radians(angle)
        ex, ey = tx + math.cos(a) * u * length, ty + math.sin(a) * u * length * 0.7 + u * 0.18
        mx, my = tx + math.cos(a) * u * length * 0.5, ty + math.sin(a) * u * length * 0.5 - u * 0.12
        s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(tx), f(ty), f(mx), f(my - u * 0.07), f(ex), f(ey),
                                                     f(mx), f(my + u * 0.07), f(tx), f(ty)), leaf if angle % 2 == 0 else shade(leaf, 0.12))
    s.circle(tx, ty, u * 0.05, "#8a5a34")


def maple(s, x, y, size, leaf="#d9532f", trunk=WOOD_DARK):
    """A Japanese maple: a low wide crown in layered clouds."""
    u = size
    shadow(s, x, y, u * 0.6, u * 0.08)
    s.stroke("M%s %s Q%s %s %s %s M%s %s Q%s %s %s %s" % (f(x), f(y), f(x - u * 0.05), f(y - u * 0.4), f(x - u * 0.3), f(y - u * 0.7),
                                                       f(x), f(y - u * 0.3), f(x + u * 0.2), f(y - u * 0.5), f(x + u * 0.35), f(y - u * 0.75)),
             trunk, u * 0.07)
    for dx, dy, w, t in ((-0.35, 0.78, 0.32, 0.1), (0.35, 0.8, 0.3, 0.15), (0.0, 0.95, 0.4, 0.0), (-0.15, 1.12, 0.28, -0.12),
                         (0.22, 1.08, 0.25, -0.05)):
        colour = shade(leaf, t) if t > 0 else tint(leaf, -t)
        s.ellipse(x + dx * u, y - dy * u, w * u, w * u * 0.6, colour)


def blossom_tree(s, x, y, size, flower=PINK):
    maple(s, x, y, size, flower, WOOD_DARK)


def willow(s, x, y, size, leaf="#8fbf5a"):
    u = size
    shadow(s, x, y, u * 0.5, u * 0.07)
    s.rect(x - u * 0.06, y - u * 0.8, u * 0.12, u * 0.8, WOOD_DARK, r=u * 0.03)
    s.ellipse(x, y - u * 0.95, u * 0.5, u * 0.32, shade(leaf, 0.1))
    for i in range(11):
        dx = (i - 5) * u * 0.085
        top = y - u * (1.05 - abs(i - 5) * 0.03)
        s.stroke("M%s %s Q%s %s %s %s" % (f(x + dx), f(top), f(x + dx * 1.35), f(top + u * 0.4), f(x + dx * 1.25), f(y - u * 0.15 - abs(i - 5) * u * 0.04)),
                 leaf if i % 2 else tint(leaf, 0.15), u * 0.07)


def bush(s, x, y, w, colour=GREEN, flowers=None, seed=0):
    s.ellipse(x, y - w * 0.25, w * 0.5, w * 0.3, colour)
    s.ellipse(x - w * 0.25, y - w * 0.18, w * 0.3, w * 0.2, shade(colour, 0.08))
    s.ellipse(x + w * 0.1, y - w * 0.38, w * 0.3, w * 0.16, tint(colour, 0.12))
    if flowers:
        rng = random.Random(seed)
        for _ in range(7):
            s.circle(x + rng.uniform(-0.38, 0.38) * w, y - rng.uniform(0.12, 0.45) * w, w * 0.045, flowers)


def hedge(s, x, y, w, h, colour=GREEN_DARK):
    s.rect(x, y - h, w, h, colour, r=h * 0.3)
    s.rect(x + h * 0.1, y - h, w - h * 0.2, h * 0.25, tint(colour, 0.12), r=h * 0.12)


def flowers(s, x0, x1, y, colours, count, size, seed=0):
    rng = random.Random(seed)
    for _ in range(count):
        x = rng.uniform(x0, x1)
        yy = y + rng.uniform(-size * 2, size * 2)
        s.line([(x, yy), (x, yy + size * 2.2)], GREEN_DARK, size * 0.4)
        s.circle(x, yy, size, rng.choice(colours))


def grass_tufts(s, x0, x1, y, colour, count, size, seed=0):
    rng = random.Random(seed)
    for _ in range(count):
        x = rng.uniform(x0, x1)
        yy = y + rng.uniform(-size, size)
        s.path("M%s %s L%s %s L%s %s L%s %s L%s %s Z" % (f(x - size), f(yy), f(x - size * 0.5), f(yy - size * 1.4), f(x), f(yy - size * 0.4),
                                                       f(x + size * 0.5), f(yy - size * 1.6), f(x + size), f(yy)), colour)


# ---------------------------------------------------------------- buildings

def windows(s, x, y, w, h, cols, rows, colour, margin=0.16, shape="rect", frame=None, sill=None):
    """A grid of windows inside the facade box (x, y top, w, h)."""
    mx = w * margin / 2 + w * 0.06
    my = h * 0.1
    cw = (w - 2 * mx) / cols
    rh = (h - 2 * my) / rows
    ww = cw * 0.56
    wh = rh * 0.6
    for c in range(cols):
        for r in range(rows):
            wx = x + mx + c * cw + (cw - ww) / 2
            wy = y + my + r * rh + (rh - wh) / 2
            if frame:
                s.rect(wx - ww * 0.1, wy - ww * 0.1, ww * 1.2, wh + ww * 0.2, frame, r=ww * 0.06)
            if shape == "arch":
                s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(wx), f(wy + wh), f(wx), f(wy + ww / 2), f(ww / 2), f(ww / 2),
                                                                    f(wx + ww), f(wy + ww / 2), f(wx + ww), f(wy + wh)), colour)
            else:
                s.rect(wx, wy, ww, wh, colour, r=ww * 0.05)
            s.rect(wx, wy, ww * 0.35, wh, WHITE, opacity=0.18)
            if sill:
                s.rect(wx - ww * 0.12, wy + wh, ww * 1.24, wh * 0.08, sill)


def facade(s, x, ground, w, h, wall, roof="flat", roof_colour=None, win=None, cols=3, rows=3, door=None, frame=None,
           shape="rect", shadow_side=True, sill=None):
    """A house front standing on `ground`; returns its top y."""
    top = ground - h
    s.rect(x, top, w, h, wall)
    if shadow_side:
        s.rect(x + w * 0.9, top, w * 0.1, h, INK, opacity=0.07)
    rc = roof_colour or shade(wall, 0.35)
    if roof == "gable":
        s.poly([(x - w * 0.04, top), (x + w / 2, top - w * 0.42), (x + w * 1.04, top)], rc)
    elif roof == "tile":
        s.poly([(x - w * 0.06, top), (x + w * 0.1, top - w * 0.18), (x + w * 0.9, top - w * 0.18), (x + w * 1.06, top)], rc)
    elif roof == "mansard":
        s.poly([(x - w * 0.02, top), (x + w * 0.08, top - w * 0.28), (x + w * 0.92, top - w * 0.28), (x + w * 1.02, top)], rc)
        for i in range(2):
            dx = x + w * (0.28 + i * 0.36)
            s.rect(dx - w * 0.07, top - w * 0.22, w * 0.14, w * 0.17, tint(rc, 0.55), r=w * 0.02)
    elif roof == "step":
        steps = 4
        for i in range(steps):
            sw = w * (1 - i / steps)
            s.rect(x + (w - sw) / 2, top - w * 0.12 * (i + 1), sw, w * 0.12 + 1, wall)
        s.rect(x, top - w * 0.02, w, w * 0.04, shade(wall, 0.15))
    elif roof == "flat":
        s.rect(x - w * 0.02, top - w * 0.04, w * 1.04, w * 0.05, shade(wall, 0.2))
    if win:
        bottom = h * (0.22 if door else 0.05)
        windows(s, x, top, w, h - bottom, cols, rows, win, frame=frame, shape=shape, sill=sill)
    if door:
        dw = min(w * 0.22, h * 0.16)
        s.rect(x + w / 2 - dw / 2, ground - dw * 1.6, dw, dw * 1.6, door, r=dw * 0.12)
    return top


def awning(s, x, y, w, h, a, b, stripes=6):
    sw = w / stripes
    for i in range(stripes):
        s.rect(x + i * sw, y, sw + 0.5, h, a if i % 2 == 0 else b)
    for i in range(stripes):
        s.path("M%s %s A%s %s 0 0 0 %s %s Z" % (f(x + i * sw), f(y + h), f(sw / 2), f(sw / 3), f(x + (i + 1) * sw), f(y + h)),
               a if i % 2 == 0 else b)


def lamp(s, x, y, size, colour=INK, light="#fff2c0"):
    u = size
    s.rect(x - u * 0.025, y - u, u * 0.05, u, colour)
    s.rect(x - u * 0.06, y - u * 0.06, u * 0.12, u * 0.06, colour, r=u * 0.02)
    s.circle(x, y - u * 1.04, u * 0.16, light, 0.25)
    s.poly([(x - u * 0.07, y - u * 0.98), (x + u * 0.07, y - u * 0.98), (x + u * 0.09, y - u * 1.12), (x - u * 0.09, y - u * 1.12)], light)
    s.poly([(x - u * 0.11, y - u * 1.12), (x + u * 0.11, y - u * 1.12), (x, y - u * 1.2)], colour)


def bench(s, x, y, w, colour=WOOD):
    # The legs run up behind the seat to carry the backrest, so neither board floats.
    for lx in (x + w * 0.08, x + w * 0.87):
        s.rect(lx, y - w * 0.52, w * 0.05, w * 0.52, shade(colour, 0.3))
    s.rect(x, y - w * 0.3, w, w * 0.07, colour, r=w * 0.02)
    s.rect(x, y - w * 0.5, w, w * 0.07, colour, r=w * 0.02)


def person(s, x, y, size, coat, skin="#e8b98f", hair=INK, walking=0, kick=0):
    """A standing figure: legs, a coat with shoulders, arms with hands, a head with hair.
    kick (1 to the right, -1 to the left) swings one leg out and the arms wide for balance."""
    u = size
    trousers = shade(coat, 0.45)
    sleeve = shade(coat, 0.12)
    shadow(s, x, y, u * 0.22, u * 0.05)
    # Arms behind the coat, so only the sleeves and hands show beside it.
    if kick:
        d = kick
        arms = (((x - d * 0.14 * u, y - u * 0.78), (x - d * 0.36 * u, y - u * 0.9)),
                ((x + d * 0.14 * u, y - u * 0.78), (x + d * 0.34 * u, y - u * 0.62)))
    else:
        arms = (((x - 0.14 * u, y - u * 0.78), (x - 0.21 * u, y - u * 0.44)),
                ((x + 0.14 * u, y - u * 0.78), (x + 0.21 * u, y - u * 0.44)))
    for (sx, sy), (hx, hy) in arms:
        s.line([(sx, sy), (hx, hy)], sleeve, u * 0.085)
        s.circle(hx, hy, u * 0.045, skin)
    if kick:
        d = kick
        s.rect(x - d * 0.055 - u * 0.035, y - u * 0.42, u * 0.07, u * 0.42, trousers, r=u * 0.03)
        s.line([(x + d * u * 0.05, y - u * 0.4), (x + d * u * 0.3, y - u * 0.16)], trousers, u * 0.075)
        s.ellipse(x + d * u * 0.33, y - u * 0.14, u * 0.06, u * 0.035, INK, rotate=40 * d)
        s.ellipse(x - d * u * 0.055 - d * u * 0.02, y - u * 0.01, u * 0.06, u * 0.03, INK)
    else:
        s.rect(x - u * 0.09, y - u * 0.42, u * 0.07, u * 0.42, trousers, r=u * 0.03)
        s.rect(x + u * 0.02, y - u * 0.42, u * 0.07, u * 0.42, trousers, r=u * 0.03)
        s.ellipse(x - u * 0.06, y - u * 0.01, u * 0.06, u * 0.03, INK)
        s.ellipse(x + u * 0.06, y - u * 0.01, u * 0.06, u * 0.03, INK)
    # The coat: square shoulders, a slight taper to the hem.
    s.path("M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s %s Z" % (
        f(x - u * 0.15), f(y - u * 0.36), f(x - u * 0.17), f(y - u * 0.76), f(x - u * 0.17), f(y - u * 0.84), f(x - u * 0.09), f(y - u * 0.85),
        f(x + u * 0.09), f(y - u * 0.85), f(x + u * 0.17), f(y - u * 0.84), f(x + u * 0.17), f(y - u * 0.76), f(x + u * 0.15), f(y - u * 0.36)), coat)
    s.rect(x - u * 0.04, y - u * 0.9, u * 0.08, u * 0.07, skin)
    s.circle(x, y - u * 0.98, u * 0.12, skin)
    s.path("M%s %s A%s %s 0 0 1 %s %s Q%s %s %s %s Z" % (f(x - u * 0.13), f(y - u * 0.97), f(u * 0.13), f(u * 0.13), f(x + u * 0.13), f(y - u * 0.97),
                                                      f(x), f(y - u * 1.04), f(x - u * 0.13), f(y - u * 0.97)), hair)


def bicycle(s, x, y, size, frame=BLUE_DARK):
    u = size
    s.circle(x - u * 0.3, y - u * 0.2, u * 0.2, INK, 0.85)
    s.circle(x - u * 0.3, y - u * 0.2, u * 0.15, CREAM)
    s.circle(x + u * 0.3, y - u * 0.2, u * 0.2, INK, 0.85)
    s.circle(x + u * 0.3, y - u * 0.2, u * 0.15, CREAM)
    s.line([(x - u * 0.3, y - u * 0.2), (x - u * 0.05, y - u * 0.45), (x + u * 0.22, y - u * 0.45), (x + u * 0.3, y - u * 0.2)], frame, u * 0.05)
    s.line([(x - u * 0.3, y - u * 0.2), (x, y - u * 0.2), (x - u * 0.05, y - u * 0.45)], frame, u * 0.05)
    s.line([(x, y - u * 0.2), (x + u * 0.22, y - u * 0.45)], frame, u * 0.05)
    s.line([(x + u * 0.22, y - u * 0.45), (x + u * 0.18, y - u * 0.58), (x + u * 0.28, y - u * 0.6)], INK, u * 0.04)
    s.rect(x - u * 0.14, y - u * 0.55, u * 0.16, u * 0.05, INK, r=u * 0.02)


def boat(s, x, y, size, hull=WHITE, sail=None, trim=BLUE_DARK):
    u = size
    s.path("M%s %s L%s %s Q%s %s %s %s Z" % (f(x - u * 0.5), f(y - u * 0.15), f(x + u * 0.5), f(y - u * 0.15), f(x + u * 0.35), f(y + u * 0.05),
                                           f(x - u * 0.35), f(y + u * 0.05)), hull)
    s.rect(x - u * 0.46, y - u * 0.15, u * 0.92, u * 0.04, trim)
    if sail:
        s.rect(x - u * 0.01, y - u * 0.95, u * 0.025, u * 0.8, INK)
        s.poly([(x + u * 0.03, y - u * 0.92), (x + u * 0.03, y - u * 0.2), (x + u * 0.42, y - u * 0.2)], sail)
        s.poly([(x - u * 0.03, y - u * 0.8), (x - u * 0.03, y - u * 0.2), (x - u * 0.32, y - u * 0.2)], tint(sail, 0.3))
    s.ellipse(x, y + u * 0.1, u * 0.5, u * 0.05, INK, 0.1)


def lantern(s, x, y, size, colour=RED):
    u = size
    s.line([(x, y - u * 0.6), (x, y - u * 0.45)], INK, u * 0.04)
    s.rect(x - u * 0.2, y - u * 0.48, u * 0.4, u * 0.06, GOLD, r=u * 0.02)
    s.ellipse(x, y - u * 0.22, u * 0.26, u * 0.24, colour)
    s.ellipse(x - u * 0.07, y - u * 0.26, u * 0.07, u * 0.15, WHITE, 0.22)
    s.rect(x - u * 0.2, y - u * 0.02, u * 0.4, u * 0.06, GOLD, r=u * 0.02)
    s.line([(x, y + u * 0.04), (x, y + u * 0.2)], GOLD, u * 0.03)


def string_of_lights(s, x0, y0, x1, y1, sag, count, colour, size):
    s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f((x0 + x1) / 2), f((y0 + y1) / 2 + sag * 2), f(x1), f(y1)), INK, size * 0.05, 0.5)
    for i in range(1, count + 1):
        t = i / (count + 1)
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * ((y0 + y1) / 2 + sag * 2) + t * t * y1
        s.circle(x, y + size * 0.15, size * 0.14, colour)
        s.circle(x, y + size * 0.15, size * 0.3, colour, 0.18)


def paving(s, y0, y1, colour, lines, vanish_x=None, opacity=0.12, horizon=None):
    """Lines fanning from a vanishing point on the horizon over a plaza from y0 to y1; they
    start a little below the horizon so they do not knot into one point there."""
    vx = s.W / 2 if vanish_x is None else vanish_x
    hz = y0 if horizon is None else horizon
    start = max(y0, hz + (y1 - hz) * 0.05)
    k = (start - hz) / (y1 - hz)
    for i in range(lines + 1):
        t = i / lines
        x = -s.W * 0.6 + t * s.W * 2.2
        s.line([(vx + (x - vx) * k, start), (x, y1)], colour, s.u * 3, opacity)
    y = y0
    step = (y1 - y0) * 0.06
    while y < y1:
        s.line([(0, y), (s.W, y)], colour, s.u * 2.5, opacity * 0.9)
        step *= 1.35
        y += step


def fence(s, x0, x1, y, h, colour=WHITE, gap=None):
    gap = gap or h * 0.35
    s.rect(x0, y - h * 0.75, x1 - x0, h * 0.08, colour)
    s.rect(x0, y - h * 0.35, x1 - x0, h * 0.08, colour)
    x = x0
    while x < x1:
        s.poly([(x, y), (x, y - h * 0.9), (x + gap * 0.25, y - h), (x + gap * 0.5, y - h * 0.9), (x + gap * 0.5, y)], colour)
        x += gap


def stone_wall(s, x0, x1, y, h, colour=STONE_DARK, seed=0):
    """A dry stone dyke: a band of rounded stones with a row of cope stones."""
    rng = random.Random(seed)
    s.rect(x0, y - h, x1 - x0, h, shade(colour, 0.25), r=h * 0.1)
    rows = 3
    for r in range(rows):
        yy = y - h + r * h / rows
        x = x0 - rng.uniform(0, h * 0.3)
        while x < x1:
            w = rng.uniform(h * 0.35, h * 0.7)
            s.rect(max(x, x0), yy + h * 0.03, min(w, x1 - max(x, x0)) - h * 0.05, h / rows - h * 0.06,
                   mix(colour, "#ffffff", rng.uniform(0, 0.3)), r=h * 0.08)
            x += w
    x = x0
    while x < x1:
        s.rect(x, y - h * 1.22, h * 0.14, h * 0.26, shade(colour, 0.1), r=h * 0.04)
        x += h * 0.17


def birds(s, points, size, colour=INK):
    for x, y in points:
        s.stroke("M%s %s q%s %s %s %s q%s %s %s %s" % (f(x - size), f(y), f(size * 0.5), f(-size * 0.5), f(size), f(0),
                                                     f(size * 0.5), f(-size * 0.5), f(size), f(0)), colour, size * 0.18, 0.55)


def veil_edges(s, colour, opacity):
    """Soft darkening at the four edges so detail frames a calm centre."""
    if s.portrait:
        fill = s.gradient([(0, colour, opacity), (0.22, colour, 0), (0.78, colour, 0), (1, colour, opacity)], 0, 0, 1, 0)
    else:
        fill = s.gradient([(0, colour, opacity), (0.2, colour, 0), (0.8, colour, 0), (1, colour, opacity)], 0, 0, 1, 0)
    s.rect(0, 0, s.W, s.H, fill)
