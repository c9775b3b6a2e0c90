"""The 26 worlds of the learning path, each composed for landscape and portrait.

A world is told by its architecture, plants, water and light and one landmark,
placed at the edges; the middle, where the path's nodes sit, stays calm."""

import math
import random

from art import *
from worlds import edges


# ---------------------------------------------------------------- perspective

class Receding(tuple):
    """A wall's quad whose far edge is k times its near edge: the wall runs straight at the
    vanishing point, so equal steps along it shrink as they go (see bilinear)."""

    def __new__(cls, corners, k, near_at):
        quad = super().__new__(cls, corners)
        quad.k = k
        quad.near_at = near_at
        return quad


def bilinear(q, u, v):
    """Point (u, v) of the unit square mapped onto quad q = (top-left, top-right, bottom-right, bottom-left).
    On a receding wall u is a distance along the wall, so its windows and pillars keep even spacing in depth."""
    if isinstance(q, Receding) and q.k != 1:
        d = u if q.near_at == 0 else 1 - u
        scale = 1 / (1 + d * (1 / q.k - 1))
        across = (1 - scale) / (1 - q.k)
        u = across if q.near_at == 0 else 1 - across
    (x0, y0), (x1, y1), (x2, y2), (x3, y3) = q
    tx, ty = x0 + (x1 - x0) * u, y0 + (y1 - y0) * u
    bx, by = x3 + (x2 - x3) * u, y3 + (y2 - y3) * u
    return tx + (bx - tx) * v, ty + (by - ty) * v


def qpoly(s, q, points, fill, opacity=1.0):
    s.poly([bilinear(q, u, v) for u, v in points], fill, opacity)


def qrect(s, q, u0, v0, u1, v1, fill, opacity=1.0):
    qpoly(s, q, [(u0, v0), (u1, v0), (u1, v1), (u0, v1)], fill, opacity)


def arch_points(u0, u1, v_spring, v_bottom, steps=10):
    """An arch opening in unit space: round top from u0 to u1."""
    cu = (u0 + u1) / 2
    ru = (u1 - u0) / 2
    points = [(u0, v_bottom)]
    for i in range(steps + 1):
        a = math.pi - math.pi * i / steps
        points.append((cu + math.cos(a) * ru, v_spring - math.sin(a) * ru * 1.1 * (v_bottom - v_spring) / max(ru * 3, 1e-6)))
    points.append((u1, v_bottom))
    return points


def surface(points, x):
    """The height of a hill's crest at x, between the points its outline passes through."""
    for (xa, ya), (xb, yb) in zip(points, points[1:]):
        if xa <= x <= xb:
            return ya + (yb - ya) * (x - xa) / max(xb - xa, 1e-6)
    return points[0][1] if x < points[0][0] else points[-1][1]


def footing(points, x0, x1):
    """The lowest ground under a house from x0 to x1, so that none of it overhangs the slope."""
    return max(surface(points, x0 + (x1 - x0) * k / 8) for k in range(9))


def wall(s, side, near_x, far_x, ground_near, ground_far, h_near, h_far):
    """The quad of a wall that recedes from the picture's edge towards the middle."""
    if side == "left":
        quad = ((near_x, ground_near - h_near), (far_x, ground_far - h_far), (far_x, ground_far), (near_x, ground_near))
    else:
        quad = ((far_x, ground_far - h_far), (near_x, ground_near - h_near), (near_x, ground_near), (far_x, ground_far))
    s.walls.append(quad)
    return quad


def receding(s, side, near_x, far_x, ground_near, h_near, vanish):
    """A wall standing on the ground from the picture's edge towards the middle: its foot and its
    top both run at the vanishing point on the horizon, and it stops at far_x."""
    vx, vy = vanish
    k = (vx - far_x) / (vx - near_x)
    ground_far = vy + (ground_near - vy) * k
    return Receding(wall(s, side, near_x, far_x, ground_near, ground_far, h_near, h_near * k), k, 0 if side == "left" else 1)


def row_beyond(s, side, near_x, from_x, to_x, ground, h, vanish, colour, sky_colour, window, arcade=None, bays=6):
    """The far part of a street's row, from from_x to to_x: the same wall as the near part that
    starts at near_x (on `ground`, `h` tall there), plainer and seen through the haze."""
    k = (vanish[0] - from_x) / (vanish[0] - near_x)
    q = receding(s, side, from_x, to_x, vanish[1] + (ground - vanish[1]) * k, h * k, vanish)
    wall_colour = far(colour, sky_colour, 0.35)
    qpoly(s, q, [(0, 0), (1, 0), (1, 1), (0, 1)], wall_colour)
    if arcade:
        qrect(s, q, 0, 0.68, 1, 1.0, far(arcade, sky_colour, 0.35))
    for c in range(bays):
        if arcade:
            qrect(s, q, c / bays - 0.02, 0.68, c / bays + 0.02, 1.0, wall_colour)
        qrect(s, q, c / bays + 0.06, 0.12, c / bays + 0.12, 0.58 if arcade else 0.8, far(window, sky_colour, 0.45))
    return q


def receding_windows(s, q, cols, rows, colour, v0=0.1, v1=0.95, frame=None, arch=False, fill=0.55):
    rng = random.Random(cols * 31 + rows)
    for c in range(cols):
        for r in range(rows):
            u0 = (c + (1 - fill) / 2) / cols
            u1 = (c + (1 + fill) / 2) / cols
            vr0 = v0 + (v1 - v0) * (r + 0.2) / rows
            vr1 = v0 + (v1 - v0) * (r + 0.8) / rows
            if frame:
                qrect(s, q, u0 - 0.012, vr0 - 0.015, u1 + 0.012, vr1 + 0.02, frame)
            if arch:
                qpoly(s, q, arch_points(u0, u1, vr0 + (vr1 - vr0) * 0.25, vr1), colour)
            else:
                qrect(s, q, u0, vr0, u1, vr1, colour)
                # Life behind some panes: a drawn curtain or a plant on the sill.
                touch = rng.random()
                if touch < 0.25:
                    qrect(s, q, u0, vr0, u0 + (u1 - u0) * 0.3, vr1, "#f3e6c8", 0.85)
                elif touch < 0.4:
                    qrect(s, q, u0 + (u1 - u0) * 0.2, vr1 - (vr1 - vr0) * 0.22, u1 - (u1 - u0) * 0.2, vr1, "#5f9f52")


# ---------------------------------------------------------------- landmarks and props

def tram(s, x, y, size, body="#f5c518", trim="#ffffff"):
    """A small yellow tram with its trolley pole, on a rail that runs right across the picture."""
    u = size
    s.line([(-10, y + u * 0.02), (s.W + 10, y + u * 0.02)], "#6d6a63", u * 0.03)
    shadow(s, x, y + u * 0.02, u * 0.75, u * 0.06)
    s.line([(x + u * 0.1, y - u * 0.95), (x + u * 0.6, y - u * 1.35)], INK, u * 0.025)
    s.rect(x - u * 0.75, y - u * 0.98, u * 1.5, u * 0.1, "#e3e0d6", r=u * 0.04)
    s.rect(x - u * 0.7, y - u * 0.9, u * 1.4, u * 0.82, body, r=u * 0.1)
    s.rect(x - u * 0.7, y - u * 0.42, u * 1.4, u * 0.34, trim, r=u * 0.04)
    s.rect(x - u * 0.7, y - u * 0.3, u * 1.4, u * 0.22, body)
    for i in range(5):
        s.rect(x - u * 0.62 + i * u * 0.25, y - u * 0.8, u * 0.19, u * 0.28, "#cfeaf6", r=u * 0.03)
    s.rect(x - u * 0.72, y - u * 0.1, u * 1.44, u * 0.06, INK)
    for dx in (-0.42, 0.42):
        s.circle(x + dx * u, y - u * 0.02, u * 0.08, INK)
    s.circle(x + u * 0.62, y - u * 0.2, u * 0.04, "#fff3b0")


def lighthouse(s, x, ground, size):
    u = size
    s.poly([(x - u * 0.3, ground), (x - u * 0.2, ground - u * 1.6), (x + u * 0.2, ground - u * 1.6), (x + u * 0.3, ground)], WHITE)
    for i in range(4):
        y0 = ground - u * (0.2 + i * 0.4)
        k0 = 0.3 - 0.1 * (0.2 + i * 0.4) / 1.6
        k1 = 0.3 - 0.1 * (0.4 + i * 0.4) / 1.6
        s.poly([(x - u * k0, y0), (x - u * k1, y0 - u * 0.2), (x + u * k1, y0 - u * 0.2), (x + u * k0, y0)], RED)
    s.rect(x - u * 0.26, ground - u * 1.66, u * 0.52, u * 0.08, INK)
    s.rect(x - u * 0.15, ground - u * 1.92, u * 0.3, u * 0.26, "#fff3b0")
    s.poly([(x - u * 0.2, ground - u * 1.92), (x, ground - u * 2.1), (x + u * 0.2, ground - u * 1.92)], RED)
    s.poly([(x + u * 0.15, ground - u * 1.85), (x + u * 1.4, ground - u * 2.05), (x + u * 1.4, ground - u * 1.6)], "#fff3b0", 0.25)
    s.rect(x - u * 0.06, ground - u * 0.3, u * 0.12, u * 0.3, BLUE_DARK, r=u * 0.05)


def rocks(s, x, ground, w, colour=STONE_DARK, seed=0):
    rng = random.Random(seed)
    for i in range(7):
        rx = x + rng.uniform(-w / 2, w / 2)
        r = rng.uniform(w * 0.1, w * 0.22)
        s.ellipse(rx, ground - r * 0.3, r, r * 0.7, mix(colour, INK, rng.uniform(0, 0.25)))


def stone_bridge(s, x0, x1, deck, height, colour=STONE, arches=3):
    w = x1 - x0
    s.rect(x0, deck, w, height, colour)
    s.rect(x0 - w * 0.02, deck - height * 0.14, w * 1.04, height * 0.16, shade(colour, 0.12))
    aw = w / arches
    for i in range(arches):
        cx = x0 + aw * (i + 0.5)
        s.path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(cx - aw * 0.38), f(deck + height), f(aw * 0.38), f(height * 0.7),
                                              f(cx + aw * 0.38), f(deck + height)), shade(colour, 0.45))


def wooden_arch_bridge(s, x0, x1, base, rise, colour=WOOD):
    """A wooden footbridge arching over water, posts and rail."""
    w = x1 - x0
    mid = (x0 + x1) / 2
    s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(base), f(mid), f(base - rise * 2), f(x1), f(base)), shade(colour, 0.25), rise * 0.22)
    s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(base - rise * 0.05), f(mid), f(base - rise * 2.05), f(x1), f(base - rise * 0.05)), colour, rise * 0.12)
    for i in range(9):
        t = i / 8
        x = x0 + w * t
        y = (1 - t) ** 2 * base + 2 * (1 - t) * t * (base - rise * 2) + t * t * base
        s.rect(x - rise * 0.03, y - rise * 0.42, rise * 0.06, rise * 0.42, shade(colour, 0.2))
    s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(base - rise * 0.42), f(mid), f(base - rise * 2.42), f(x1), f(base - rise * 0.42)), colour, rise * 0.07)
    for x in (x0 + w * 0.2, x1 - w * 0.2):
        s.rect(x - rise * 0.04, base - rise * 0.6, rise * 0.08, rise * 1.4, shade(colour, 0.35))


def narrowboat(s, at, x0, z_near, length, hull="#2f5e4a", roof="#9a2f2f"):
    """A narrowboat moored along a canal that runs away from the viewer, seen from behind its
    stern: at(x, y, z) gives the picture point of a spot x metres across the canal from its
    left bank, y metres above the water and z metres away."""
    x1 = x0 + 2.1
    z_cab0, z_cab1, z_far = z_near + 0.9, z_near + length - 3.0, z_near + length
    bow = z_far + 2.2

    def quad(points, colour, opacity=1.0):
        s.poly([at(*p) for p in points], colour, opacity)

    # Its reflection and shadow on the water along the near side.
    quad([(x1, 0, z_near + 0.8), (x1, 0, z_far), (x1 + 0.4, -0.2, z_far), (x1 + 0.4, -0.2, z_near + 0.8)], INK, 0.1)
    # The black hull: the side we see, the pointed bow beyond it and the stern facing us.
    quad([(x1, 0, z_near + 0.8), (x1, 0, z_far), ((x0 + x1) / 2, 0, bow), ((x0 + x1) / 2, 1.0, bow), (x1, 0.8, z_far), (x1, 0.8, z_near),
          (x1 - 0.05, 0.45, z_near)], "#1f2a30")
    quad([(x0, 0.8, z_far), (x1, 0.8, z_far), ((x0 + x1) / 2, 1.0, bow)], "#3a4650")
    quad([(x1, 0.62, z_near), (x1, 0.62, z_far), (x1, 0.68, z_far), (x1, 0.68, z_near)], GOLD)
    # The stern's counter rounds in towards the water line, under a rubbing strake.
    quad([(x0 + 0.35, 0, z_near), (x1 - 0.35, 0, z_near), (x1 - 0.05, 0.45, z_near), (x1, 0.8, z_near), (x0, 0.8, z_near),
          (x0 + 0.05, 0.45, z_near)], "#2b363e")
    quad([(x0, 0.7, z_near), (x1, 0.7, z_near), (x1, 0.8, z_near), (x0, 0.8, z_near)], "#3a4650")
    quad([(x0, 0.8, z_near), (x1, 0.8, z_near), (x1, 0.8, z_cab0), (x0, 0.8, z_cab0)], "#4a3a30")
    # The cabin: its long side with a coachline and windows, its back with two doors, the roof.
    c0, c1 = x0 + 0.12, x1 - 0.12
    quad([(c1, 0.8, z_cab0), (c1, 0.8, z_cab1), (c1, 1.85, z_cab1), (c1, 1.85, z_cab0)], hull)
    quad([(c1, 0.95, z_cab0), (c1, 0.95, z_cab1), (c1, 1.0, z_cab1), (c1, 1.0, z_cab0)], GOLD)
    quad([(c1, 1.72, z_cab0), (c1, 1.72, z_cab1), (c1, 1.85, z_cab1), (c1, 1.85, z_cab0)], roof)
    z = z_cab0 + 1.0
    while z + 0.7 < z_cab1:
        quad([(c1, 1.2, z), (c1, 1.2, z + 0.6), (c1, 1.55, z + 0.6), (c1, 1.55, z)], "#fff3c9")
        quad([(c1, 1.2, z), (c1, 1.2, z + 0.18), (c1, 1.55, z + 0.18), (c1, 1.55, z)], WHITE, 0.35)
        z += 1.6
    quad([(c0, 0.8, z_cab0), (c1, 0.8, z_cab0), (c1, 1.85, z_cab0), (c0, 1.85, z_cab0)], shade(hull, 0.15))
    for d0, d1 in ((0.12, 0.47), (0.53, 0.88)):
        quad([(c0 + (c1 - c0) * d0, 0.82, z_cab0), (c0 + (c1 - c0) * d1, 0.82, z_cab0),
              (c0 + (c1 - c0) * d1, 1.6, z_cab0), (c0 + (c1 - c0) * d0, 1.6, z_cab0)], shade(hull, 0.35))
    quad([(c0, 1.85, z_cab0), (c1, 1.85, z_cab0), (c1, 1.85, z_cab1), (c0, 1.85, z_cab1)], roof)
    # Pots of flowers along the roof and a chimney near the bow.
    for k, colour in enumerate((RED, GOLD, WHITE, RED)):
        zk = z_cab0 + 2.5 + k * 3.2
        px, py = at((c0 + c1) / 2, 1.85, zk)
        scale = at((c0 + c1) / 2 + 1, 1.85, zk)[0] - px
        s.rect(px - scale * 0.18, py - scale * 0.22, scale * 0.36, scale * 0.24, "#8a4a30", r=scale * 0.04)
        s.circle(px, py - scale * 0.3, scale * 0.2, GREEN_DARK)
        s.circle(px - scale * 0.07, py - scale * 0.36, scale * 0.08, colour)
        s.circle(px + scale * 0.08, py - scale * 0.3, scale * 0.07, colour)
    cx_, cy_ = at((c0 + c1) / 2, 1.85, z_cab1 - 1.5)
    scale = at((c0 + c1) / 2 + 1, 1.85, z_cab1 - 1.5)[0] - cx_
    s.rect(cx_ - scale * 0.08, cy_ - scale * 0.6, scale * 0.16, scale * 0.6, INK)
    # The tiller over the stern deck.
    (ax, ay), (bx, by) = at(x0 + 1.05, 1.0, z_near + 0.1), at(x0 + 1.05, 1.6, z_near + 0.8)
    s.line([(ax, ay), (bx, by)], WOOD_DARK, max(3, (at(x0 + 1.1, 0, z_near)[0] - at(x0 + 1.0, 0, z_near)[0]) * 0.5))
    (rx, ry), (rx2, ry2) = at(x0 + 1.05, 0.1, z_near), at(x0 + 1.05, 1.0, z_near)
    s.line([(rx, ry), (rx2, ry2)], INK, max(3, (at(x0 + 1.1, 0, z_near)[0] - at(x0 + 1.0, 0, z_near)[0]) * 0.6))


def hanok_roof(s, x0, x1, top, depth, colour="#4a4f57"):
    """A tiled hanok roof: a long, gently sagging eave whose corners lift, hipped slopes and a ridge
    with raised ends, over the shadow of the rafters."""
    w = x1 - x0
    lift = depth * 0.34
    lx, rx = x0 - w * 0.07, x1 + w * 0.07
    eave_y = top + depth * 0.06
    rl, rr = x0 + w * 0.16, x1 - w * 0.16
    ridge_y = top - depth
    # Rafters' shadow under the eave.
    s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
        f(lx + w * 0.04), f(eave_y - lift * 0.6), f((x0 + x1) / 2), f(eave_y + depth * 0.12), f(rx - w * 0.04), f(eave_y - lift * 0.6),
        f(x1), f(eave_y + depth * 0.2), f((x0 + x1) / 2), f(eave_y + depth * 0.2), f(x0), f(eave_y + depth * 0.2)), shade(colour, 0.35))
    # The roof: the eave's sag, slopes bowed in towards the ridge.
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
        f(lx), f(eave_y - lift), f((lx + x1) / 2 - w * 0.2), f(eave_y + depth * 0.02), f((x0 + x1) / 2), f(eave_y),
        f((x0 + rx) / 2 + w * 0.2), f(eave_y + depth * 0.02), f(rx), f(eave_y - lift),
        f((rx + rr) / 2 + w * 0.01), f((eave_y - lift + ridge_y) / 2 + depth * 0.04), f(rr), f(ridge_y),
        f(rl), f(ridge_y), f((lx + rl) / 2 - w * 0.01), f((eave_y - lift + ridge_y) / 2 + depth * 0.04), f(lx), f(eave_y - lift)), colour)
    # Rows of round tiles running down the slope.
    n = 26
    for i in range(n):
        t = (i + 0.5) / n
        xt = rl + (rr - rl) * t
        xb = lx + (rx - lx) * t
        yb = eave_y - lift * (2 * abs(t - 0.5)) ** 2.5
        s.line([(xt, ridge_y + depth * 0.06), (xb, yb - depth * 0.04)], tint(colour, 0.16), w * 0.005, 0.7)
    # White plaster at the eave's edge, then the ridge with its upturned ends.
    s.stroke("M%s %s Q%s %s %s %s Q%s %s %s %s" % (
        f(lx), f(eave_y - lift), f((lx + x1) / 2 - w * 0.2), f(eave_y + depth * 0.02), f((x0 + x1) / 2), f(eave_y),
        f((x0 + rx) / 2 + w * 0.2), f(eave_y + depth * 0.02), f(rx), f(eave_y - lift)), shade(colour, 0.25), depth * 0.06)
    s.path("M%s %s L%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (
        f(rl), f(ridge_y + depth * 0.04), f(rr), f(ridge_y + depth * 0.04), f(rr + w * 0.015), f(ridge_y + depth * 0.02),
        f(rr + w * 0.025), f(ridge_y - depth * 0.2), f(rl - w * 0.025), f(ridge_y - depth * 0.2), f(rl - w * 0.015), f(ridge_y + depth * 0.02),
        f(rl), f(ridge_y + depth * 0.04)), shade(colour, 0.3))
    s.rect(rl, ridge_y - depth * 0.1, rr - rl, depth * 0.04, "#f3ecdc", opacity=0.5)


def curved_roof(s, cx, top, w, h, colour, tips=True):
    """A pavilion roof with upturned corners."""
    s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(cx - w / 2), f(top + h * 0.1), f(cx - w * 0.38), f(top + h * 0.55), f(cx - w * 0.3), f(top + h * 0.5),
        f(cx + w * 0.3), f(top + h * 0.5), f(cx + w * 0.38), f(top + h * 0.55), f(cx + w / 2), f(top + h * 0.1),
        f(cx), f(top - h * 0.5), f(cx - w / 2), f(top + h * 0.1)), colour)
    if tips:
        # The finial sits on the ridge, which peaks at 0.2 h above top.
        s.circle(cx, top - h * 0.28, h * 0.1, GOLD)


def pole_wires(s, x, ground, height, other_x, other_height, sag):
    """Two utility poles with their wires slung from one cross-arm to the other."""
    for px, ph in ((x, height), (other_x, other_height)):
        s.rect(px - ph * 0.018, ground - ph, ph * 0.036, ph, "#8e8a82")
        s.rect(px - ph * 0.08, ground - ph * 0.95, ph * 0.16, ph * 0.02, "#6d6a63")
    for i in range(3):
        y0 = ground - height * 0.95
        y1 = ground - other_height * 0.95
        xa = x + (i - 1) * height * 0.06
        xb = other_x + (i - 1) * other_height * 0.06
        s.stroke("M%s %s Q%s %s %s %s" % (f(xa), f(y0), f((xa + xb) / 2), f((y0 + y1) / 2 + sag * (2 + i * 0.4)), f(xb), f(y1)), INK, 3, 0.55)


def flag(s, x, ground, height, colours, canton=None):
    s.rect(x - 5, ground - height, 10, height, "#c9ccd1")
    s.circle(x, ground - height, 9, GOLD)
    n = len(colours)
    for i, c in enumerate(colours):
        s.rect(x + 5, ground - height + 6 + i * height * 0.22 / n, height * 0.32, height * 0.22 / n + 1, c)
    if canton:
        s.rect(x + 5, ground - height + 6, height * 0.13, height * 0.22 * 3 / n, canton)
        for r in range(3):
            for c in range(3):
                s.circle(x + 5 + height * (0.025 + c * 0.04), ground - height + 6 + height * 0.22 * 3 / n * (0.2 + r * 0.3), height * 0.007, WHITE)


def stepping_stones(s, points, r, colour=STONE):
    for x, y in points:
        s.ellipse(x, y + r * 0.12, r, r * 0.32, shade(colour, 0.35))
        s.ellipse(x, y, r, r * 0.32, colour)


def lily_pads(s, x0, x1, y0, y1, count, r, seed=0, flower=PINK):
    rng = random.Random(seed)
    for _ in range(count):
        x, y = rng.uniform(x0, x1), rng.uniform(y0, y1)
        rr = r * rng.uniform(0.6, 1.2)
        s.path("M%s %s A%s %s 0 1 1 %s %s L%s %s Z" % (f(x + rr * 0.1), f(y - rr * 0.3), f(rr), f(rr * 0.4), f(x + rr * 0.2), f(y),
                                                      f(x), f(y)), "#4f9a4a")
        if rng.random() < 0.4:
            s.circle(x, y - rr * 0.15, rr * 0.22, flower)


def reeds(s, x0, x1, y, h, colour="#6f9a4a", count=14, seed=0):
    rng = random.Random(seed)
    for _ in range(count):
        x = rng.uniform(x0, x1)
        hh = h * rng.uniform(0.6, 1.1)
        s.stroke("M%s %s q%s %s %s %s" % (f(x), f(y), f(rng.uniform(-10, 10)), f(-hh * 0.5), f(rng.uniform(-20, 20)), f(-hh)), colour, 6)
        if rng.random() < 0.5:
            s.ellipse(x + rng.uniform(-6, 6), y - hh * 0.9, 7, 22, "#8a5a33")


def land(s, y0, colour):
    """Ground from y0 to the bottom, lighter in the distance and a touch deeper near the viewer."""
    s.rect(0, y0, s.W, s.H - y0 + 2, s.gradient([(0, tint(colour, 0.1)), (1, shade(colour, 0.08))], 0, y0, 0, s.H, user=True))


def canopy_corner(s, side, colour, depth, seed=0, fruit=None):
    """Foliage reaching into a top corner from outside the picture: frames a tall sky."""
    rng = random.Random(seed)
    x0 = 0 if side == "left" else s.W
    d = 1 if side == "left" else -1
    s.stroke("M%s %s Q%s %s %s %s" % (f(x0 - d * 40), f(depth * 0.9), f(x0 + d * depth * 0.5), f(depth * 0.5), f(x0 + d * depth * 1.1), f(depth * 0.35)),
             WOOD_DARK, depth * 0.06)
    for i in range(16):
        t = rng.uniform(0, 1)
        x = x0 + d * (t * depth * 1.25)
        y = rng.uniform(-depth * 0.1, depth * (0.75 - 0.45 * t))
        r = depth * rng.uniform(0.14, 0.26)
        s.ellipse(x, y, r * 1.25, r, shade(colour, rng.uniform(0, 0.2)) if i % 3 else tint(colour, 0.12))
    if fruit:
        for _ in range(7):
            s.circle(x0 + d * rng.uniform(0.1, 1.0) * depth, rng.uniform(0.1, 0.6) * depth, depth * 0.035, fruit)


def glint(s, x, y0, y1, w, colour, rows=14):
    """The sun's path on water: broken strokes that narrow and fade towards the viewer."""
    rng = random.Random(int(x))
    for i in range(rows):
        t = i / rows
        y = y0 + (y1 - y0) * (t + 0.03)
        half = w * (0.5 - 0.25 * t) * rng.uniform(0.6, 1.0)
        s.line([(x - half, y), (x + half, y)], colour, 6 + 10 * t, 0.55 * (1 - t) + 0.1)


def sky_with(s, top, bottom, hz, sun_at=None, sun_colour=GOLD, cloud_boxes=(), cloud_colour=WHITE, cloud_opacity=0.85):
    s.horizon = hz
    sky(s, top, bottom, hz + 4)
    if sun_at:
        sun(s, sun_at[0] * s.W, sun_at[1] * s.H, 54, sun_colour)
    clouds(s, cloud_boxes, cloud_colour, cloud_opacity)


def far(colour, sky_colour, t=0.45):
    """A colour seen through the haze of distance."""
    return mix(colour, sky_colour, t)


# ================================================================ the worlds
# Landscape: W 2560, H 1440. Portrait: W 1440, H 2560. Each world decides its
# horizon and edge pieces for both.

def global_story_garden(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.56 if not P else 0.5)
    sky_with(s, "#a9dcf5", "#fff1dc", hz, (0.5, 0.16 if not P else 0.12), "#ffd77a",
             [(0.2, 0.14, 260), (0.74, 0.1, 200), (0.5, 0.3 if P else 0.2, 160)])
    # A storybook castle far off, small and hazy, then rolling hills.
    cx = W * 0.62
    base = hz - 10
    col = far("#b8a7d6", "#fff1dc", 0.3)
    for dx, w, h in ((-70, 40, 150), (0, 70, 110), (70, 40, 170), (-30, 30, 190)):
        s.rect(cx + dx - w / 2, base - h, w, h, col)
        s.poly([(cx + dx - w / 2 - 6, base - h), (cx + dx, base - h - w * 1.2), (cx + dx + w / 2 + 6, base - h)], far("#8e6bb8", "#fff1dc", 0.3))
    ridge(s, hz, 36, far("#8ccf8a", "#fff1dc", 0.35), 11, waves=2)
    ridge(s, hz + H * 0.06, 40, "#8cc97a", 12, waves=2)
    land(s, hz + H * 0.1, "#7cc16c")
    # A winding garden path up the middle.
    s.path("M%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z" % (
        f(W * 0.4), f(H), f(W * 0.55), f(H * 0.85), f(W * 0.42), f(hz + H * 0.2), f(W * 0.49), f(hz + H * 0.07),
        f(W * 0.51), f(hz + H * 0.07), f(W * 0.47), f(hz + H * 0.2), f(W * 0.66), f(H * 0.85), f(W * 0.6), f(H)), "#f3e2bd")
    # Left: a tree with a little house in its crown.
    tx = W * 0.13
    ground = H * 0.93
    tree_round(s, tx, ground, H * (0.62 if not P else 0.42), "#5aa65a")
    hx, hy = tx - 40, ground - H * (0.62 if not P else 0.42) * 0.95
    s.rect(hx - 80, hy - 110, 160, 110, "#f3c892", r=10)
    s.poly([(hx - 100, hy - 104), (hx, hy - 190), (hx + 100, hy - 104)], BRICK)
    s.circle(hx, hy - 56, 26, "#fff3b0")
    s.rect(hx - 104, hy, 208, 14, WOOD_DARK, r=5)
    for i in range(9):
        s.line([(hx + 60, hy + 10 + i * 50), (hx + 100, hy + 10 + i * 50)], WOOD, 8)
    s.line([(hx + 60, hy), (hx + 60, ground)], WOOD, 8)
    s.line([(hx + 100, hy), (hx + 100, ground)], WOOD, 8)
    # Right: a hedge arch with roses and topiary balls.
    ax = W * (0.86 if not P else 0.84)
    ag = H * (0.84 if not P else 0.8)
    aw = W * (0.12 if not P else 0.2)
    ah = H * (0.36 if not P else 0.22)
    s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s L%s %s L%s %s A%s %s 0 0 0 %s %s L%s %s Z" % (
        f(ax - aw), f(ag), f(ax - aw), f(ag - ah * 0.6), f(aw), f(ah * 0.4), f(ax + aw), f(ag - ah * 0.6), f(ax + aw), f(ag),
        f(ax + aw * 0.62), f(ag), f(ax + aw * 0.62), f(ag - ah * 0.6), f(aw * 0.62), f(ah * 0.26), f(ax - aw * 0.62), f(ag - ah * 0.6),
        f(ax - aw * 0.62), f(ag)), GREEN_DARK)
    flowers(s, ax - aw, ax + aw, ag - ah * 0.9, [RED, BLUSH, WHITE], 22, 12, seed=2)
    for x in (ax - aw * 1.6, ax + aw * 1.5):
        s.rect(x - 10, ag - 120, 20, 120, WOOD_DARK)
        s.circle(x, ag - 150, 70, GREEN)
        s.circle(x - 20, ag - 170, 30, GREEN_LIGHT)
    hedge(s, W * 0.66, H * 0.97, W * 0.34, H * 0.07)
    hedge(s, 0, H * 0.99, W * 0.3, H * 0.06)
    # Giant toadstools and kites: a storybook's garden.
    for x, y, r in ((W * 0.28, H * 0.97, 90), (W * 0.32, H * 0.99, 60)):
        s.rect(x - r * 0.2, y - r * 0.9, r * 0.4, r * 0.9, CREAM, r=r * 0.1)
        s.path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(x - r), f(y - r * 0.8), f(r), f(r * 0.8), f(x + r), f(y - r * 0.8)), RED)
        for dx, dy in ((-0.5, 1.05), (0.2, 1.3), (0.55, 0.95)):
            s.circle(x + dx * r, y - dy * r, r * 0.12, WHITE)
    # A stack of giant storybooks at the front right, a reading nook for the garden.
    bx0 = W * (0.8 if not P else 0.66)
    by = H * 0.985
    bw = W * (0.15 if not P else 0.3)
    for i, (c, dx) in enumerate(((BLUE_DARK, 0.0), (RED, 0.04), (GREEN_DARK, -0.02), (ORANGE, 0.05))):
        bh = H * (0.045 if not P else 0.028)
        x = bx0 + dx * bw
        y = by - (i + 1) * bh
        s.rect(x, y, bw, bh, c, r=bh * 0.15)
        s.rect(x + bw * 0.04, y + bh * 0.18, bw * 0.92, bh * 0.64, CREAM, r=bh * 0.1)
        s.rect(x + bw * 0.9, y, bw * 0.1, bh, c)
        s.rect(x + bw * 0.2, y + bh * 0.3, bw * 0.05, bh * 0.4, GOLD)
    ob = by - 4 * H * (0.045 if not P else 0.028)
    ox = bx0 + bw * 0.5
    s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (f(ox), f(ob), f(ox - bw * 0.25), f(ob - bw * 0.14), f(ox - bw * 0.48), f(ob - bw * 0.06),
                                                        f(ox - bw * 0.48), f(ob), f(ox - bw * 0.25), f(ob - bw * 0.08), f(ox), f(ob)), WHITE)
    s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (f(ox), f(ob), f(ox + bw * 0.25), f(ob - bw * 0.14), f(ox + bw * 0.48), f(ob - bw * 0.06),
                                                        f(ox + bw * 0.48), f(ob), f(ox + bw * 0.25), f(ob - bw * 0.08), f(ox), f(ob)), "#f4f8ff")
    for k in range(3):
        s.line([(ox - bw * 0.4, ob - bw * (0.03 + k * 0.025) + 6), (ox - bw * 0.1, ob - bw * (0.06 + k * 0.025) + 6)], "#9fb6d6", 5)
    kx, ky = W * (0.8 if not P else 0.75), H * (0.18 if not P else 0.22)
    s.poly([(kx, ky - 70), (kx + 50, ky), (kx, ky + 90), (kx - 50, ky)], ORANGE)
    s.poly([(kx, ky - 70), (kx + 50, ky), (kx, ky)], RED)
    # Its string runs out past the right edge to whoever flies it.
    s.stroke("M%s %s Q%s %s %s %s" % (f(kx), f(ky + 90), f(kx + (W - kx) * 0.35), f(ky + 250), f(W + 20), f(ky + 300)), INK, 3, 0.5)
    bows = [(kx - 10 + k * 26, ky + 130 + k * 44) for k in range(3)]
    s.stroke(smooth([(kx, ky + 90)] + bows + [(kx + 44, ky + 250)]), INK, 3, 0.5)
    for k in range(3):
        bx_, by_ = bows[k]
        s.poly([(bx_ - 12, by_), (bx_, by_ - 10), (bx_ + 12, by_), (bx_, by_ + 10)], [RED, GOLD, BLUE][k])
    flowers(s, W * 0.04, W * 0.3, H * 0.9, [GOLD, BLUSH, WHITE, PURPLE], 26, 10, seed=8)
    if P:
        canopy_corner(s, "right", "#7cc16c", W * 0.26, seed=8, fruit=BLUSH)


def global_discovery_harbour(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.5 if not P else 0.44)
    sky_with(s, "#7fcbef", "#e6f6fd", hz, (0.36, 0.16 if not P else 0.1), GOLD,
             [(0.18, 0.14, 240), (0.62, 0.08, 200)])
    # The open sea and a far island.
    ridge(s, hz, 22, far("#6fa98c", "#e6f6fd", 0.5), 5, waves=1, x0=W * 0.35, x1=W * 0.6)
    quay = H * (0.8 if not P else 0.82)
    water(s, hz, quay + 40, "#4cb3df", "#2b88c0", seed=3, ripples=40)
    for x, y, sz, sail in ((0.46, 0.62, 160, WHITE), (0.58, 0.56, 100, "#ffe0a8"), (0.55, 0.74, 200, "#ffd0d8")):
        boat(s, W * x, hz + (quay - hz) * ((y - 0.5) / 0.3) * 0.7, sz * (1.2 if P else 1), WHITE, sail=sail)
    # Right: a lighthouse on rocks.
    lx = W * (0.86 if not P else 0.8)
    lg = hz + H * 0.08
    s.path(smooth([(W * 0.7, lg + 60), (W * 0.76, lg - 20), (lx, lg - 40), (W * 0.95, lg - 10), (W + 20, lg + 30)], quay + 40), "#8d8a80")
    rrng = random.Random(14)
    for _ in range(22):
        rx = rrng.uniform(W * 0.74, W)
        ry = rrng.uniform(lg + 30, quay + 20)
        rr = rrng.uniform(40, 110)
        s.ellipse(rx, ry, rr, rr * 0.55, mix("#8d8a80", rrng.choice([INK, "#ffffff"]), rrng.uniform(0.05, 0.22)))
    s.rect(W * 0.72, quay - 10, W * 0.28, 40, "#5f7a5a", opacity=0.6)
    rocks(s, lx, lg + 40, W * 0.2, "#8d8a80", 3)
    lighthouse(s, lx, lg - 30, H * (0.22 if not P else 0.15))
    # Left: warehouses, a crane and crates on the quay.
    x = 0
    for i, (w, h, c) in enumerate(((0.09, 0.24, BRICK), (0.08, 0.2, "#e7b44f"), (0.07, 0.16, "#3f8fb0"))):
        w *= W * (1 if not P else 1.6)
        h *= H * (1 if not P else 0.75)
        facade(s, x, quay, w, h, c, roof="gable", roof_colour=shade(c, 0.3), win=CREAM, cols=2, rows=2, door=shade(c, 0.4))
        x += w
    cx = W * (0.26 if not P else 0.18)
    s.line([(cx, quay), (cx, quay - H * 0.36)], "#e2483d", 16)
    s.line([(cx - 40, quay - H * 0.34), (cx + W * 0.12, quay - H * 0.3)], "#e2483d", 14)
    load = quay - H * (0.16 if not P else 0.22)
    s.line([(cx + W * 0.11, quay - H * 0.3), (cx + W * 0.11, load)], INK, 3)
    s.rect(cx + W * 0.11 - 30, load, 60, 40, ORANGE, r=4)
    # A dinghy moored at the quay: its rope runs from the bollard's neck to the bow.
    dx, dy = W * (0.36 if not P else 0.42), quay - 34
    du = 170 * (1.2 if P else 1)
    boat(s, dx, dy, du, "#f3efe6", None, "#c9472f")
    land(s, quay, "#b7ab98")
    s.rect(0, quay, W, 14, "#8d8373")
    for x in (W * 0.3, W * 0.56, W * 0.7):
        s.rect(x - 14, quay - 6, 28, 34, INK, r=10)
        s.rect(x - 20, quay - 10, 40, 10, INK, r=5)
    bx = W * 0.3
    s.stroke("M%s %s Q%s %s %s %s" % (f(bx + 10), f(quay - 2), f((bx + dx - du * 0.45) / 2), f(quay + 4), f(dx - du * 0.45), f(dy - du * 0.13)), "#c9a06a", 8)
    s.ellipse(bx, quay + 2, 18, 6, "#c9a06a")
    # A shipping container at its true size beside the people (half again as tall as a man),
    # running out of the picture's left edge.
    man = H * (0.12 if not P else 0.07)
    foot = quay + H * (0.13 if not P else 0.12)
    ch, cl = man * 1.5, man * 3.4
    x0, y0 = -cl * 0.45, foot - ch
    shadow(s, x0 + cl / 2, foot, cl * 0.55, ch * 0.06)
    s.rect(x0, y0, cl, ch, BLUE, r=4)
    s.rect(x0, y0, cl, ch * 0.06, shade(BLUE, 0.25))
    s.rect(x0, y0 + ch * 0.94, cl, ch * 0.06, shade(BLUE, 0.25))
    for k in range(int(cl / (ch * 0.14))):
        s.rect(x0 + ch * 0.06 + k * ch * 0.14, y0 + ch * 0.1, ch * 0.06, ch * 0.8, shade(BLUE, 0.18))
    s.rect(x0 + cl - ch * 0.06, y0, ch * 0.06, ch, shade(BLUE, 0.3))
    person(s, W * 0.62, quay + H * 0.12, man, ORANGE)
    person(s, W * (0.4 if not P else 0.5), quay + H * 0.15, H * (0.125 if not P else 0.075), BLUE_DARK)
    birds(s, [(W * 0.5, H * 0.12), (W * 0.55, H * 0.15), (W * 0.7, H * 0.2)], 26)
    # A brass telescope on its tripod, pointed out to sea.
    tx, ty = W * (0.24 if not P else 0.3), H * 0.975
    th = H * (0.16 if not P else 0.1)
    shadow(s, tx, ty, th * 0.5, th * 0.06)
    s.line([(tx, ty - th * 0.7), (tx - th * 0.3, ty)], WOOD_DARK, th * 0.04)
    s.line([(tx, ty - th * 0.7), (tx + th * 0.3, ty)], WOOD_DARK, th * 0.04)
    s.line([(tx, ty - th * 0.7), (tx, ty)], WOOD_DARK, th * 0.04)
    s.line([(tx - th * 0.35, ty - th * 0.62), (tx + th * 0.45, ty - th * 0.9)], "#c9962f", th * 0.09)
    s.line([(tx + th * 0.3, ty - th * 0.85), (tx + th * 0.5, ty - th * 0.92)], "#e0b04a", th * 0.12)


def uk_bookshop_square(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.62 if not P else 0.56)
    sky_with(s, "#b9cfdf", "#eef2f5", hz, None, None, [(0.3, 0.12, 320), (0.7, 0.2, 260), (0.5, 0.06, 200)], WHITE, 0.9)
    # A church spire far off in the middle, soft.
    sx = W * 0.55
    col = far("#9aa4ad", "#eef2f5", 0.3)
    s.rect(sx - 30, hz - 240, 60, 240, col)
    s.poly([(sx - 34, hz - 240), (sx, hz - 420), (sx + 34, hz - 240)], col)
    for x0, x1, h in ((W * 0.3, W * 0.46, 150), (W * 0.6, W * 0.72, 130)):
        s.rect(x0, hz - h, x1 - x0, h, far("#c4a48c", "#eef2f5", 0.45))
    # The square: a small railed garden with a plane tree in the middle distance.
    land(s, hz, "#cfc8bb")
    paving(s, hz, H, INK, 18, opacity=0.06)
    gx0, gx1 = W * 0.38, W * 0.62
    s.rect(gx0, hz + 10, gx1 - gx0, H * 0.05, "#79b86a", r=10)
    for i in range(40):
        x = gx0 + (gx1 - gx0) * i / 39
        s.rect(x - 2, hz - 24, 4, 40, INK)
    s.rect(gx0, hz - 22, gx1 - gx0, 4, INK)
    tree_round(s, W * 0.47, hz + 24, H * (0.24 if not P else 0.13), "#6aa95c")
    # Brick Georgian terraces receding on both sides.
    a, b = edges(s)
    near_h = H * (0.7 if not P else 0.62)
    gnear = H * 0.9
    # The right side stays open: a white stucco terrace faces us across the square, and a red
    # double-decker waits at its stop in front of it.
    tx0 = W * (0.66 if not P else 0.68)
    tg = hz + H * 0.12
    th = H * (0.22 if not P else 0.14)
    s.rect(tx0, tg - th, W - tx0 + 10, th, "#f1ede4")
    s.rect(tx0 - 6, tg - th - H * 0.012, W - tx0 + 16, H * 0.014, "#d9d2c4")
    bays = 6 if not P else 4
    for k in range(bays):
        wx = tx0 + (W - tx0) * (k + 0.25) / bays
        ww = (W - tx0) / bays * 0.5
        for r in range(3):
            s.rect(wx, tg - th + th * (0.1 + r * 0.28), ww, th * 0.18, "#3a4852")
        s.rect(wx - ww * 0.1, tg - th * 0.44, ww * 1.2, th * 0.02, INK)
    s.rect(tx0, tg - th * 0.2, W - tx0 + 10, th * 0.2, "#e6e0d4")
    bx0 = W * (0.74 if not P else 0.655)
    bg = H * (0.82 if not P else 0.8)
    # In the tall picture the bus is a little smaller so that all of it fits inside the frame.
    bh = H * (0.2 if not P else 0.1)
    bl = bh * 1.9
    shadow(s, bx0 + bl / 2, bg, bl * 0.55, bh * 0.05)
    s.rect(bx0, bg - bh, bl, bh * 0.92, "#cc2a2a", r=bh * 0.06)
    s.rect(bx0, bg - bh * 0.5, bl, bh * 0.04, "#f3ecdc")
    for r, (y0, hh) in enumerate(((0.88, 0.22), (0.44, 0.22))):
        # The lower deck has four windows: the rear platform's door takes the fifth place.
        for k in range(5 if r == 0 else 4):
            s.rect(bx0 + bl * (0.04 + k * 0.19), bg - bh * y0, bl * 0.15, bh * hh, "#2f3b44", r=bh * 0.02)
            s.rect(bx0 + bl * (0.04 + k * 0.19), bg - bh * y0, bl * 0.05, bh * hh, WHITE, opacity=0.18)
    s.rect(bx0 + bl * 0.83, bg - bh * 0.4, bl * 0.13, bh * 0.32, "#2f3b44", r=bh * 0.02)
    for wx in (bx0 + bl * 0.2, bx0 + bl * 0.7):
        s.circle(wx, bg - bh * 0.06, bh * 0.1, INK)
        s.circle(wx, bg - bh * 0.06, bh * 0.045, "#9aa3ad")
    for side, nx, fx in (("left", 0, a),):
        # The terrace runs at the paving's vanishing point on the horizon.
        q = receding(s, side, nx, fx, gnear, near_h, (W * 0.5, hz))
        qpoly(s, q, [(0, 0), (1, 0), (1, 1), (0, 1)], BRICK if side == "left" else "#b6563d")
        # Brick courses, faint, so the wall reads as brick without noise.
        for k in range(1, 48):
            qrect(s, q, 0, k / 48 - 0.0015, 1, k / 48 + 0.0015, "#8f3d2c", 0.35)
        qrect(s, q, 0, -0.04, 1, 0.02, "#e9e2d4")
        qrect(s, q, 0, 0.02, 1, 0.05, "#5c4a44")
        receding_windows(s, q, 5, 3, "#33414c", 0.12, 0.74, frame=WHITE)
        # Shopfronts along the ground floor.
        for c in range(5):
            u0, u1 = c / 5 + 0.02, (c + 1) / 5 - 0.02
            colour = ["#2f5e4a", "#1f3b5a", "#7a2f3a", "#2f5e4a", "#5a4a7a"][c]
            qrect(s, q, u0, 0.76, u1, 1.0, colour)
            qrect(s, q, u0 + 0.02, 0.8, u1 - 0.02, 0.96, "#d8ecf5")
            if side == "left" and c in (0, 1):
                # The bookshop window: rows of book spines.
                rng = random.Random(c)
                for r in range(3):
                    for k in range(9):
                        uu = u0 + 0.025 + (u1 - u0 - 0.05) * k / 9
                        qrect(s, q, uu, 0.82 + r * 0.045, uu + (u1 - u0 - 0.05) / 10, 0.855 + r * 0.045,
                              rng.choice([RED, BLUE_DARK, GOLD, GREEN, CREAM, ORANGE]))
    # Foreground: a red telephone box, lamps and a bench.
    px = W * (0.58 if not P else 0.6)
    pg = H * 0.96
    ph = H * (0.24 if not P else 0.15)
    pw = ph * 0.34
    shadow(s, px, pg, pw * 0.9, 14)
    s.rect(px - pw / 2, pg - ph, pw, ph, "#cc2a2a", r=8)
    s.path("M%s %s Q%s %s %s %s Z" % (f(px - pw / 2 - 6), f(pg - ph), f(px), f(pg - ph - pw * 0.35), f(px + pw / 2 + 6), f(pg - ph)), "#b02222")
    for r in range(4):
        for c in range(3):
            s.rect(px - pw * 0.36 + c * pw * 0.25, pg - ph * 0.86 + r * ph * 0.15, pw * 0.2, ph * 0.12, "#e7f2f8", r=2)
    s.rect(px - pw * 0.4, pg - ph * 0.96, pw * 0.8, ph * 0.05, INK, opacity=0.8)
    for x in (W * 0.3, W * 0.7):
        lamp(s, x, H * 0.94, H * (0.26 if not P else 0.16), INK)
    bench(s, W * (0.12 if not P else 0.03), H * 0.97, H * (0.18 if not P else 0.12), "#2f5e4a")
    person(s, W * (0.84 if not P else 0.84), H * 0.95, H * (0.13 if not P else 0.08), "#c9a227", hair=WOOD_DARK)


def uk_canal_garden(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.5 if not P else 0.42)
    sky_with(s, "#a7d3ef", "#f3f6ee", hz, (0.7, 0.14), "#ffe38a", [(0.25, 0.16, 260), (0.55, 0.08, 180)])
    ridge(s, hz, 30, far("#8dbf7e", "#f3f6ee", 0.45), 21, waves=2)
    land(s, hz + 10, "#8cc27a")
    # The canal runs straight away from us to its vanishing point on the horizon; a brick bridge crosses it.
    vx = W * 0.5
    near_l, near_r = W * (0.2 if not P else 0.14), W * (0.78 if not P else 0.86)
    cy0 = hz + H * 0.06

    def across(edge, y):
        return vx + (edge - vx) * (y - hz) / (H - hz)

    s.poly([(across(near_l, cy0), cy0), (across(near_r, cy0), cy0), (near_r, H), (near_l, H)], "#5aa4c0")
    for i in range(22):
        t = (i + 1) / 23
        y = cy0 + (H - cy0) * t * t
        xl, xr = across(near_l, y), across(near_r, y)
        s.line([(xl + (xr - xl) * 0.55, y), (xl + (xr - xl) * 0.7, y)], WHITE, 3 + 6 * t, 0.3)
    # Towpaths.
    s.poly([(across(near_l, cy0), cy0), (across(near_l - W * 0.1, cy0), cy0), (near_l - W * 0.1, H), (near_l, H)], "#d6c6a2")
    s.poly([(across(near_r, cy0), cy0), (across(near_r + W * 0.1, cy0), cy0), (near_r + W * 0.1, H), (near_r, H)], "#d6c6a2")
    by = cy0 - 4
    s.rect(vx - 180, by - 90, 360, 90, BRICK)
    s.rect(vx - 190, by - 100, 380, 16, BRICK_DARK)
    s.path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(vx - 90), f(by), f(90), f(70), f(vx + 90), f(by)), "#2f5d73")
    # A narrowboat moored along the left bank, its stern towards us. The canal is nine metres
    # wide, which sets the eye's height; the focal length sets how fast the boat shrinks.
    eye = (H - hz) * 9 / (near_r - near_l)
    focal = H * 1.6

    def at(x, y, z):
        base = hz + focal * eye / z
        metre = focal / z
        return across(near_l, base) + x * metre, base - y * metre

    narrowboat(s, at, 0.3, focal * eye / (H * (0.92 if not P else 0.9) - hz), 17)
    # A weeping willow on the right, a cottage and flowers on the left.
    willow(s, W * (0.85 if not P else 0.82), H * (0.78 if not P else 0.72), H * (0.42 if not P else 0.3))
    cx = W * (0.1 if not P else 0.14)
    cg = H * (0.72 if not P else 0.66)
    cw = W * (0.16 if not P else 0.26)
    facade(s, cx - cw / 2, cg, cw, cw * 0.55, CREAM, roof="gable", roof_colour="#5c4a44", win="#33414c", cols=2, rows=1,
           door="#2f5e4a", frame=WHITE)
    bush(s, cx - cw * 0.4, cg + 10, 160, GREEN, flowers=BLUSH, seed=1)
    bush(s, cx + cw * 0.45, cg + 10, 140, GREEN_DARK, flowers=WHITE, seed=2)
    flowers(s, 0, W * (0.24 if not P else 0.17), H * 0.8, [PURPLE, BLUSH, GOLD, WHITE], 30, 10, seed=3)
    # Lock gate beams at the near right.
    beams = 4 if not P else 3
    lx = min(near_r + W * 0.03, W - (beams - 1) * 70 - 64)
    for k in range(beams):
        s.rect(lx + k * 70, H * 0.84, 14, 70, "#f2efe8")
    s.rect(lx, H * 0.85, (beams - 1) * 70 + 14, 12, "#f2efe8")
    birds(s, [(W * 0.4, H * 0.16), (W * 0.45, H * 0.12)], 24)
    if P:
        canopy_corner(s, "left", "#6aa25a", W * 0.34, seed=3)


def us_neighbourhood_library(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.6 if not P else 0.5)
    sky_with(s, "#8fcff1", "#f4f8ec", hz, (0.5, 0.12), GOLD, [(0.3, 0.12, 260), (0.78, 0.18, 220)])
    ridge(s, hz, 20, far("#7fb56f", "#f4f8ec", 0.5), 31, waves=3)
    if P:
        # A water tower and a church steeple on the far edge of town.
        s.rect(W * 0.76, hz - 330, 16, 330, far("#8a7a6a", "#f4f8ec", 0.4))
        s.rect(W * 0.86, hz - 330, 16, 330, far("#8a7a6a", "#f4f8ec", 0.4))
        s.ellipse(W * 0.81, hz - 380, 140, 90, far("#b9c3cc", "#f4f8ec", 0.4))
        s.poly([(W * 0.81 - 140, hz - 400), (W * 0.81, hz - 500), (W * 0.81 + 140, hz - 400)], far("#8a9aaa", "#f4f8ec", 0.4))
        s.rect(W * 0.12, hz - 260, 90, 260, far("#f1ece2", "#f4f8ec", 0.3))
        s.poly([(W * 0.12 - 10, hz - 260), (W * 0.12 + 45, hz - 460), (W * 0.12 + 100, hz - 260)], far("#c9c2b5", "#f4f8ec", 0.3))
    land(s, hz, "#84c46f")
    # Street and sidewalk at the bottom.
    road = H * 0.9
    s.rect(0, road - 30, W, 30, "#e2ddd2")
    s.rect(0, road, W, H - road, "#6f7479")
    for i in range(12):
        s.rect(i * W / 11 + 40, road + (H - road) * 0.45, W / 24, 12, GOLD)
    # Left: the library: steps, columns, a pediment and a flag.
    lw = W * (0.3 if not P else 0.42)
    lx = W * 0.0
    lg = road - 30
    lh = H * (0.36 if not P else 0.24)
    man = H * (0.11 if not P else 0.07)
    s.rect(lx, lg - lh, lw, lh, "#efe6d2")
    s.rect(lx, lg - lh - 30, lw, 30, "#d9ccb0")
    s.poly([(lx + lw * 0.05, lg - lh - 30), (lx + lw * 0.52, lg - lh - lh * 0.3), (lx + lw * 1.0, lg - lh - 30)], "#e4d8bf")
    s.poly([(lx + lw * 0.2, lg - lh - 40), (lx + lw * 0.52, lg - lh - lh * 0.24), (lx + lw * 0.85, lg - lh - 40)], "#d2c3a4")
    # Tall doors on the top step between the columns (drawn first, so the columns stand in front),
    # half as tall again as the man on the sidewalk.
    top_step = lg - 80
    door_h = man * 1.6
    door_w = lw * 0.075
    for u in (0.36, 0.52, 0.68):
        s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
            f(lx + lw * u - door_w / 2), f(top_step), f(lx + lw * u - door_w / 2), f(top_step - door_h + door_w / 2),
            f(door_w / 2), f(door_w / 2), f(lx + lw * u + door_w / 2), f(top_step - door_h + door_w / 2),
            f(lx + lw * u + door_w / 2), f(top_step)), "#5b4636")
    for i in range(6):
        x = lx + lw * (0.12 + i * 0.16)
        s.rect(x - lw * 0.03, lg - lh * 0.92, lw * 0.06, lh * 0.92 - 80, WHITE)
        s.rect(x - lw * 0.04, lg - lh * 0.95, lw * 0.08, lh * 0.04, "#e4d8bf")
        s.rect(x - lw * 0.04, top_step - 14, lw * 0.08, 14, "#e4d8bf")
    for i in range(4):
        s.rect(lx, lg - 10 * (4 - i) * 2, lw * (1.02 + i * 0.02), 20, "#dcd3c2")
    # Right: clapboard houses with porches.
    hx = W
    for i, c in enumerate(("#a7c8e0", "#f3d77a")):
        hw = W * (0.15 if not P else 0.27)
        hh = H * (0.22 if not P else 0.13)
        x0 = hx - hw
        g = lg - i * H * 0.04
        facade(s, x0, g, hw, hh, c, roof="gable", roof_colour="#6c5a4e", cols=2, rows=2)
        for k in range(8):
            s.line([(x0, g - hh + k * hh / 8), (x0 + hw, g - hh + k * hh / 8)], shade(c, 0.1), 2)
        # The windows go on after the clapboard lines, so the lines stop at their frames.
        windows(s, x0, g - hh, hw, hh * 0.95, 2, 2, "#3a4a58", frame=WHITE)
        s.rect(x0 - 10, g - hh * 0.38, hw + 20, 14, WHITE)
        for k in range(5):
            s.rect(x0 + k * hw / 4 - 6, g - hh * 0.38, 12, hh * 0.38, WHITE)
        hx -= hw * 1.05
        if P:
            break
    # Autumn maples, a mailbox and a hydrant.
    for x, sz, c in (((W * 0.36, 0.3, "#e8862f"), (W * 0.64, 0.26, "#d9532f")) if not P else
                     ((W * 0.5, 0.12, "#e8862f"), (W * 0.94, 0.2, "#d9532f"))):
        tree_round(s, x, road - 30, H * sz, c)
    # The flag stands on the sidewalk in front of the trees, clear of their crowns.
    flag(s, lx + lw * 1.08, lg + 12, lh * 1.5, ["#c8102e", WHITE, "#c8102e", WHITE, "#c8102e", WHITE, "#c8102e"], "#1f3f8c")
    # A mailbox on its post reaches the man's waist; its flag is up.
    mx = W * (0.78 if not P else 0.72)
    post = man * 0.45
    s.rect(mx - 6, road - 30 - post, 12, post, INK)
    box_l, box_h = man * 0.34, man * 0.18
    bx, by, br = mx - box_l / 2, road - 30 - post, box_h * 0.5
    s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
        f(bx), f(by), f(bx), f(by - box_h + br), f(br), f(br), f(bx + br), f(by - box_h),
        f(bx + box_l - br), f(by - box_h), f(br), f(br), f(bx + box_l), f(by - box_h + br), f(bx + box_l), f(by)), "#1f4e8c")
    s.rect(bx + box_l * 0.62, by - box_h * 1.5, 5, box_h * 1.1, "#c8102e")
    s.rect(bx + box_l * 0.62, by - box_h * 1.5, box_h * 0.55, box_h * 0.3, "#c8102e")
    hx2 = W * (0.24 if not P else 0.3)
    hy = man * 0.38
    s.rect(hx2 - 16, road - 30 - hy, 32, hy, "#d9332f", r=8)
    s.circle(hx2, road - 30 - hy, 19, "#d9332f")
    s.rect(hx2 - 27, road - 30 - hy * 0.7, 54, 12, "#b52a27", r=5)
    person(s, W * 0.6, road - 30, man, BLUE, hair=WOOD_DARK)
    if P:
        canopy_corner(s, "left", "#e8862f", W * 0.36, seed=1)
        canopy_corner(s, "right", "#d9532f", W * 0.3, seed=2)


def us_lakeside_pavilion(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.52 if not P else 0.45)
    sky_with(s, "#f6b48a", "#ffe7c4", hz, (0.5, 0.36 if not P else 0.3), "#fff0b0", [(0.2, 0.14, 280), (0.8, 0.1, 240)], "#ffd9c8", 0.8)
    # Old, rounded hills in their autumn colours, not sharp peaks.
    ridge(s, hz - H * 0.07, H * 0.05, far("#8a7f9f", "#ffe7c4", 0.35), 43, waves=1)
    ridge(s, hz - H * 0.04, H * 0.04, far("#7f6f6a", "#ffe7c4", 0.25), 44, waves=2)
    rng_f = random.Random(45)
    for _ in range(90 if not P else 60):
        x = rng_f.uniform(0, W)
        y = hz - rng_f.uniform(0, H * 0.05)
        r = rng_f.uniform(18, 34)
        s.ellipse(x, y, r, r * 0.8, far(rng_f.choice(["#d9532f", "#e8862f", "#f2b23a", "#b8402a", "#5f7f4a"]), "#ffe7c4", 0.3))
    ridge(s, hz, 16, "#4f7f67", 41, waves=4)
    shore = H * (0.78 if not P else 0.8)
    water(s, hz, shore, "#f0b48e", "#6f9fc0", seed=4, ripples=40, ripple_colour="#fff0d8")
    glint(s, W * 0.5, hz, shore, W * 0.1, "#fff0b0")
    # Left: tall pines on the shore.
    for x, sz in ((0.03, 0.5), (0.1, 0.42), (0.17, 0.34), (0.24, 0.24)):
        tree_cone(s, W * x * (1 if not P else 1.1), shore + 20, H * sz * (0.75 if P else 1), "#2f5f48")
    # A wooden dock with a canoe.
    dx0, dx1 = W * (0.58 if not P else 0.5), W
    dy = shore - H * 0.02
    s.rect(dx0, dy - 20, dx1 - dx0, 24, WOOD)
    for i in range(8):
        s.rect(dx0 + i * (dx1 - dx0) / 8, dy, 12, 50, WOOD_DARK)
    # A red canoe tied up beside the dock, a paddle across it.
    cx0, cx1, cy = dx0 - W * 0.13, dx0 - W * 0.01, dy + 46
    s.ellipse((cx0 + cx1) / 2, cy + 22, (cx1 - cx0) * 0.55, 10, INK, 0.15)
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(cx0), f(cy - 10), f((cx0 + cx1) / 2), f(cy + 44), f(cx1), f(cy - 10),
                                                 f((cx0 + cx1) / 2), f(cy + 6), f(cx0), f(cy - 10)), "#c9472f")
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(cx0 + 20), f(cy - 4), f((cx0 + cx1) / 2), f(cy + 10), f(cx1 - 20), f(cy - 4),
                                                 f((cx0 + cx1) / 2), f(cy + 2), f(cx0 + 20), f(cy - 4)), "#8a2f22")
    s.line([(cx0 + (cx1 - cx0) * 0.3, cy + 14), (cx0 + (cx1 - cx0) * 0.75, cy - 16)], WOOD, 8)
    # Two Adirondack chairs on the dock, facing the sunset.
    for k, colour in enumerate(("#c9472f", "#f4f1ea") if not P else ("#c9472f",)):
        ax = dx0 + W * (0.06 + k * 0.07) * (1 if not P else 1.6)
        adirondack(s, ax, dy - 20, H * (0.1 if not P else 0.06), colour)
    # Right: the white pavilion on a lawn.
    s.path(smooth([(W * 0.62, shore + 40), (W * 0.75, shore - 40), (W + 10, shore - 60)], H + 2), "#6da35c")
    land(s, shore + 40, "#6da35c")
    px = W * (0.84 if not P else 0.76)
    pg = shore - 30
    pw = W * (0.16 if not P else 0.3)
    ph = H * (0.2 if not P else 0.12)
    shadow(s, px, pg + 10, pw * 0.6, 18)
    s.rect(px - pw * 0.52, pg - 30, pw * 1.04, 34, "#efe9de")
    for i in range(5):
        s.rect(px - pw * 0.45 + i * pw * 0.225 - 8, pg - 30 - ph, 16, ph, WHITE)
    s.rect(px - pw * 0.45, pg - 30 - ph * 0.28, pw * 0.9, 8, WHITE)
    s.poly([(px - pw * 0.62, pg - 30 - ph), (px, pg - 30 - ph * 1.75), (px + pw * 0.62, pg - 30 - ph)], "#4f6d7a")
    # Red, white and blue bunting swagged under the eave, a flag beside the steps.
    for i in range(4):
        x0_ = px - pw * 0.45 + i * pw * 0.225
        x1_ = x0_ + pw * 0.225
        yb = pg - 30 - ph * 0.98
        for k, colour in enumerate(("#c8102e", WHITE, "#1f3f8c")):
            s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x0_), f(yb + k * ph * 0.05), f((x0_ + x1_) / 2), f(yb + ph * (0.36 - k * 0.05)), f(x1_), f(yb + k * ph * 0.05),
                                                         f((x0_ + x1_) / 2), f(yb + ph * (0.26 - k * 0.05)), f(x0_), f(yb + k * ph * 0.05)), colour)
    s.rect(px - 6, pg - 30 - ph * 1.95, 12, ph * 0.25, "#4f6d7a")
    s.circle(px, pg - 30 - ph * 1.98, 12, GOLD)
    if not P:
        flag(s, W * 0.645, shore + 36, H * 0.4, ["#c8102e", WHITE, "#c8102e", WHITE, "#c8102e", WHITE, "#c8102e"], "#1f3f8c")
    flowers(s, W * 0.62, W, H * 0.94, [GOLD, WHITE, "#e8862f"], 20, 10, seed=5)
    birds(s, [(W * 0.46, H * 0.2), (W * 0.52, H * 0.17)], 26, "#6b4a5a")


def adirondack(s, x, floor, h, colour):
    """An Adirondack chair in profile-ish three-quarter view: a tall slatted back leaning away,
    wide flat arms and a low seat."""
    dark = shade(colour, 0.25)
    s.ellipse(x + h * 0.1, floor, h * 0.45, h * 0.05, INK, 0.15)
    s.poly([(x - h * 0.3, floor), (x - h * 0.26, floor), (x - h * 0.1, floor - h * 0.36), (x - h * 0.16, floor - h * 0.36)], dark)
    for k in range(4):
        s.poly([(x - h * 0.18 + k * h * 0.09, floor - h * 0.4), (x - h * 0.32 + k * h * 0.1, floor - h * 1.0 - (k in (1, 2)) * h * 0.06),
                (x - h * 0.25 + k * h * 0.1, floor - h * 1.0 - (k in (1, 2)) * h * 0.06), (x - h * 0.11 + k * h * 0.09, floor - h * 0.4)], colour)
    s.poly([(x - h * 0.2, floor - h * 0.42), (x + h * 0.3, floor - h * 0.36), (x + h * 0.32, floor - h * 0.3), (x - h * 0.18, floor - h * 0.34)], colour)
    s.rect(x - h * 0.3, floor - h * 0.6, h * 0.7, h * 0.06, colour)
    for lx in (x - h * 0.2, x + h * 0.3):
        s.rect(lx, floor - h * 0.6, h * 0.06, h * 0.6, dark)


def azulejo_facade(s, x, ground, w, h, tile, roof=TERRACOTTA, seed=0):
    """A Lisbon house front clad in patterned tiles, with iron balconies."""
    top = ground - h
    s.rect(x, top, w, h, "#f4f6fb")
    size = 26
    rows = int(h / size)
    cols = int(w / size) + 1
    for r in range(rows):
        for c in range(cols):
            cx = x + c * size + size / 2
            cy = top + r * size + size / 2
            if cx > x + w - 4:
                continue
            s.poly([(cx, cy - size * 0.42), (cx + size * 0.42, cy), (cx, cy + size * 0.42), (cx - size * 0.42, cy)], tile, 0.85)
            s.circle(cx, cy, size * 0.12, "#f4f6fb")
    s.poly([(x - 12, top), (x + w * 0.08, top - 60), (x + w * 0.92, top - 60), (x + w + 12, top)], roof)
    s.rect(x, top, w, 14, WHITE)
    floors = 3
    for f_ in range(floors):
        fy = top + h * (0.12 + f_ * 0.26)
        for k in range(2):
            wx = x + w * (0.18 + k * 0.4)
            s.rect(wx - 8, fy - 8, w * 0.26 + 16, h * 0.16 + 12, WHITE)
            s.rect(wx, fy, w * 0.26, h * 0.16, "#2f4f6a")
            s.rect(wx, fy, w * 0.1, h * 0.16, WHITE, opacity=0.15)
            s.rect(wx - 14, fy + h * 0.12, w * 0.26 + 28, 8, INK)
            for i in range(7):
                s.rect(wx - 10 + i * (w * 0.26 + 20) / 6, fy + h * 0.12, 4, h * 0.05, INK)
            s.rect(wx - 14, fy + h * 0.165, w * 0.26 + 28, 6, INK)
    s.rect(x + w * 0.4, ground - h * 0.16, w * 0.2, h * 0.16, "#6b3f2a", r=6)


def portugal_tiled_square(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.56 if not P else 0.5)
    sky_with(s, "#6fc3ef", "#e9f7fd", hz, (0.62, 0.1), GOLD, [(0.4, 0.14, 200)])
    # Far: a hill of pastel houses under castle walls.
    col = "#e9f7fd"
    hill = [(W * 0.28, hz), (W * 0.4, hz - H * 0.1), (W * 0.55, hz - H * 0.14), (W * 0.72, hz)]
    s.path(smooth(hill, hz + 2), far("#9fbf8a", col, 0.4))
    s.rect(W * 0.44, hz - H * 0.17, W * 0.12, H * 0.07, far("#c9b89a", col, 0.35))
    for i in range(6):
        s.rect(W * 0.44 + i * W * 0.022, hz - H * 0.19, W * 0.012, H * 0.025, far("#c9b89a", col, 0.35))
    rng = random.Random(2)
    for i in range(18):
        x = W * rng.uniform(0.32, 0.68)
        w = W * 0.02
        y = footing(hill, x, x + w) + H * rng.uniform(0.004, 0.03)
        s.rect(x, y - w * 0.8, w, w * 0.8, far(rng.choice([CREAM, "#f3c3a0", "#f6e08a", "#f4f6fb"]), col, 0.35))
        s.rect(x - 2, y - w * 0.9, w + 4, w * 0.15, far(TERRACOTTA, col, 0.35))
    # The square: calçada paving in black and white waves.
    land(s, hz, "#f2efe7")
    for i in range(14):
        y = hz + (H - hz) * ((i + 1) / 15) ** 1.5
        amp = 8 + 30 * (y - hz) / (H - hz)
        pts = [(x, y + math.sin(x / (120 + 200 * (y - hz) / (H - hz))) * amp) for x in range(-40, W + 80, 80)]
        s.stroke(smooth(pts), "#3a3f44", 4 + 10 * (y - hz) / (H - hz), 0.3)
    # Tiled facades on both sides.
    a, b = edges(s)
    ground = H * (0.78 if not P else 0.74)
    hh = H * (0.46 if not P else 0.34)
    x = 0
    for i, tile in enumerate(("#2a6fb5", "#3d8f7a", "#2a6fb5")):
        w = a / (2 if not P else 1)
        if x >= a - 10:
            break
        azulejo_facade(s, x, ground + i * 0, w, hh * (1 - 0.12 * i), tile, seed=i)
        x += w
    x = W
    for i, tile in enumerate(("#c9a227", "#2a6fb5")):
        w = (W - b) / (2 if not P else 1)
        if x <= b + 10:
            break
        azulejo_facade(s, x - w, ground, w, hh * (1 - 0.1 * i), tile, seed=5 + i)
        x -= w
    s.rect(0, ground, W, 14, "#d6d0c4", opacity=0.6)
    # The yellow tram crossing at the front, a jacaranda in bloom.
    # In the tall picture the jacaranda's crown spreads over the second lamp's place.
    for x in ((W * 0.34, W * 0.66) if not P else (W * 0.34,)):
        lamp(s, x, H * 0.86, H * (0.2 if not P else 0.12), "#3a3f44")
    # The tram's overhead wire runs in from the left and is tied to the first lamp post.
    tu = H * (0.2 if not P else 0.12)
    s.line([(-10, H * 0.95 - tu * 1.35), (W * 0.34, H * 0.95 - tu * 1.35)], INK, 4, 0.7)
    tram(s, W * 0.2, H * 0.95, tu)
    jx = W * (0.84 if not P else 0.8)
    maple(s, jx, H * (0.92 if not P else 0.9), H * (0.34 if not P else 0.24), "#9b7fd4")
    person(s, W * 0.58, H * 0.88, H * (0.1 if not P else 0.06), "#e2483d")


def portugal_riverside(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.46 if not P else 0.4)
    sky_with(s, "#ffd0a0", "#fff1dc", hz, (0.44, 0.3 if not P else 0.26), "#ffe08a", [(0.2, 0.1, 260), (0.8, 0.18, 180)], "#fff6ea")
    far_bank = hz
    s.path(smooth([(0, hz - H * 0.05), (W * 0.2, hz - H * 0.08), (W * 0.5, hz - H * 0.02), (W * 0.8, hz - H * 0.09), (W, hz - H * 0.06)], hz + 20),
           far("#9fb08a", "#fff1dc", 0.4))
    # Christ the King on his tall portal above the far bank.
    s.path(smooth([(W * (0.14 if not P else -0.1), hz + 14), (W * (0.28 if not P else 0.14), hz - H * (0.08 if not P else 0.06)),
                   (W * (0.42 if not P else 0.38), hz + 14)], hz + 16), far("#8fa27a", "#fff1dc", 0.25))
    cristo_rei(s, W * (0.28 if not P else 0.14), hz - H * (0.075 if not P else 0.055), H * (0.34 if not P else 0.2), "#efe8da")
    # The red suspension bridge reaching across on the right; its left end lands on a headland.
    t1 = W * (0.66 if not P else 0.58)
    t2 = W * (0.96 if not P else 1.1)
    deck = hz - H * 0.02
    top = hz - H * (0.2 if not P else 0.13)
    col = "#c84a32"
    for t in (t1, t2):
        s.rect(t - 14, top, 28, deck - top + H * 0.03, col)
        s.rect(t - 22, top + (deck - top) * 0.4, 44, 10, col)
    s.stroke("M%s %s Q%s %s %s %s" % (f(t1), f(top), f((t1 + t2) / 2), f(deck - 10), f(t2), f(top)), col, 6)
    s.stroke("M%s %s Q%s %s %s %s" % (f(t1), f(top), f(t1 - W * 0.12), f(deck - 10), f(t1 - W * 0.25), f(deck)), col, 6)
    end = t1 - W * 0.25
    head = far("#7f9a6a", "#fff1dc", 0.2)
    s.path(smooth([(end - W * 0.1, hz + 14), (end - W * 0.03, deck - 6), (end + W * 0.03, deck + 6), (end + W * 0.08, hz + 14)], hz + 16), head)
    s.rect(end - 20, deck - 26, 70, 40, far("#b9ad98", "#fff1dc", 0.2), r=6)
    s.rect(end, deck, t2 - t1 + W * 0.3, 14, col)
    for i in range(12):
        x = t1 + (t2 - t1) * (i + 1) / 13
        tt = (i + 1) / 13
        y = (1 - tt) ** 2 * top + 2 * (1 - tt) * tt * (deck - 10) + tt * tt * top
        s.line([(x, y), (x, deck)], col, 2, 0.8)
    quay = H * (0.78 if not P else 0.8)
    water(s, hz + 10, quay, "#f7c7a0", "#4f8fb8", seed=6, ripples=40, ripple_colour="#fff6ea")
    glint(s, W * 0.44, hz + 10, quay, W * 0.08, "#fff0b0")
    # Left: the old river tower with its battlements and a watch turret.
    tx = W * (0.13 if not P else 0.2)
    tw = W * (0.12 if not P else 0.22)
    th = H * (0.34 if not P else 0.22)
    tg = quay - 10
    s.rect(tx - tw * 0.7, tg - th * 0.35, tw * 1.4, th * 0.35, "#eadfc8")
    s.rect(tx - tw / 2, tg - th, tw, th, "#f1e7d2")
    for i in range(7):
        s.rect(tx - tw / 2 + i * tw / 6.2, tg - th - 24, tw / 12, 26, "#f1e7d2")
    for i in range(9):
        s.rect(tx - tw * 0.7 + i * tw * 1.4 / 8.5, tg - th * 0.35 - 20, tw / 14, 22, "#eadfc8")
    s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(tx - tw * 0.12), f(tg - th * 0.5), f(tx - tw * 0.12), f(tg - th * 0.6), f(tw * 0.12),
                                                        f(tw * 0.12), f(tx + tw * 0.12), f(tg - th * 0.6), f(tx + tw * 0.12), f(tg - th * 0.5)), "#6b5a48")
    s.rect(tx - tw * 0.24, tg - th * 0.8, tw * 0.48, 10, "#cdbf9f")
    for dx in (-0.5, 0.5):
        s.rect(tx + dx * tw - 14, tg - th - 60, 28, 60, "#e6dac0")
        s.path("M%s %s A14 18 0 0 1 %s %s Z" % (f(tx + dx * tw - 16), f(tg - th - 60), f(tx + dx * tw + 16), f(tg - th - 60)), "#cdbf9f")
    # The promenade with lamps; terracotta roofs climbing at the far left.
    land(s, quay, "#e8dcc6")
    s.rect(0, quay, W, 16, "#c9b99b")
    for i in range(20):
        s.line([(i * W / 19, quay + 20), (i * W / 19 - 80, H)], "#d8cab0", 6)
    for x in ((W * 0.36, W * 0.64, W * 0.9) if not P else (W * 0.42, W * 0.66, W * 0.9)):
        lamp(s, x, quay + 10, H * (0.18 if not P else 0.11), "#3a3f44")
    person(s, W * 0.72, H * 0.93, H * (0.12 if not P else 0.07), "#2a6fb5")
    boat(s, W * 0.5, hz + (quay - hz) * 0.4, 140, WHITE, sail=WHITE)


def cristo_rei(s, x, ground, h, colour):
    """The statue of Christ over the river: a tall tapering portal and the figure with open arms."""
    dark = shade(colour, 0.2)
    s.poly([(x - h * 0.09, ground), (x - h * 0.05, ground - h * 0.72), (x + h * 0.05, ground - h * 0.72), (x + h * 0.09, ground)], colour)
    s.poly([(x + h * 0.01, ground), (x + h * 0.01, ground - h * 0.72), (x + h * 0.05, ground - h * 0.72), (x + h * 0.09, ground)], dark)
    s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(x - h * 0.035), f(ground), f(x - h * 0.035), f(ground - h * 0.3), f(h * 0.035),
                                                        f(h * 0.05), f(x + h * 0.035), f(ground - h * 0.3), f(x + h * 0.035), f(ground)), shade(colour, 0.35))
    s.rect(x - h * 0.065, ground - h * 0.75, h * 0.13, h * 0.04, dark)
    # The robed figure, arms spread wide.
    s.poly([(x - h * 0.03, ground - h * 0.75), (x - h * 0.018, ground - h * 0.93), (x + h * 0.018, ground - h * 0.93), (x + h * 0.03, ground - h * 0.75)], colour)
    s.poly([(x - h * 0.12, ground - h * 0.905), (x + h * 0.12, ground - h * 0.905), (x + h * 0.12, ground - h * 0.885), (x - h * 0.12, ground - h * 0.875)], colour)
    s.circle(x, ground - h * 0.955, h * 0.022, colour)


def banana(s, x, y, size):
    """A banana plant: a short stem and long ribbed leaves arching out."""
    u = size
    shadow(s, x, y, u * 0.4, u * 0.05)
    s.rect(x - u * 0.05, y - u * 0.5, u * 0.1, u * 0.5, "#8aa64a", r=u * 0.04)
    for angle, length in ((-150, 0.55), (-115, 0.62), (-80, 0.6), (-45, 0.6), (-15, 0.5), (-170, 0.42)):
        a = math.radians(angle)
        cx, cy = x + math.cos(a) * u * length * 0.5, y - u * 0.5 + math.sin(a) * u * length * 0.5
        s.ellipse(cx, cy, u * length * 0.5, u * 0.11, "#5fae55" if angle % 2 else "#4f9a4a", rotate=angle)
        s.line([(x, y - u * 0.5), (x + math.cos(a) * u * length * 0.95, y - u * 0.5 + math.sin(a) * u * length * 0.95)], "#3f8a40", u * 0.012)


def brazil_neighbourhood_courtyard(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.58 if not P else 0.5)
    sky_with(s, "#57c0f0", "#e8f8ff", hz, (0.5, 0.1), GOLD, [(0.32, 0.16, 220), (0.68, 0.08, 160)])
    # A green morro behind the roofs.
    s.path(smooth([(W * 0.2, hz), (W * 0.38, hz - H * 0.22), (W * 0.52, hz - H * 0.26), (W * 0.66, hz - H * 0.12), (W * 0.8, hz)], hz + 2), "#5f9f62")
    s.path(smooth([(W * 0.3, hz), (W * 0.46, hz - H * 0.12), (W * 0.62, hz - H * 0.06), (W * 0.74, hz)], hz + 2), "#4e8a55")
    # Courtyard floor of big river stones.
    land(s, hz, "#d9cbb0")
    rng = random.Random(3)
    for _ in range(140):
        x = rng.uniform(0, W)
        t = rng.uniform(0, 1)
        y = hz + (H - hz) * t
        r = 10 + 30 * t
        s.ellipse(x, y, r * 1.3, r * 0.6, rng.choice(["#c8b797", "#e4d7bd", "#bfae8c"]))
    # Colonial houses: white walls, coloured frames, red tile roofs.
    a, b = edges(s)
    ground = H * (0.74 if not P else 0.7)
    for side in ("left", "right"):
        x = 0 if side == "left" else W
        frames = ["#2a6fb5", "#f2b01e", "#2f9a5f"] if side == "left" else ["#2f9a5f", "#d9532f", "#2a6fb5"]
        i = 0
        while (side == "left" and x < a - 10) or (side == "right" and x > b + 10):
            w = W * (0.13 if not P else 0.27)
            h = H * (0.3 if not P else 0.2) * (1 - 0.08 * i)
            x0 = x if side == "left" else x - w
            s.rect(x0, ground - h, w, h, "#fbf7ee")
            s.rect(x0, ground - 26, w, 26, frames[i % 3], opacity=0.9)
            s.poly([(x0 - 14, ground - h), (x0 + w * 0.1, ground - h - 70), (x0 + w * 0.9, ground - h - 70), (x0 + w + 14, ground - h)], "#c4502f")
            for k in range(2):
                wx = x0 + w * (0.15 + k * 0.45)
                s.rect(wx - 10, ground - h * 0.86 - 10, w * 0.3 + 20, h * 0.32 + 20, frames[i % 3])
                s.rect(wx, ground - h * 0.86, w * 0.3, h * 0.32, shade(frames[i % 3], 0.35))
            s.rect(x0 + w * 0.35 - 10, ground - h * 0.4 - 10, w * 0.3 + 20, h * 0.4, frames[i % 3])
            s.rect(x0 + w * 0.35, ground - h * 0.4, w * 0.3, h * 0.4 - 10, shade(frames[i % 3], 0.3))
            x = x0 + w if side == "left" else x0
            i += 1
    # Bougainvillea climbing the left walls on woody stems from the ground, banana leaves and a palm at the right.
    for bx_, by_, bw_, flower, seed in ((W * 0.06, ground - H * 0.24, 300, "#d93a8c", 4), (W * 0.18, ground - H * 0.18, 220, "#e35aa8", 5)):
        s.stroke("M%s %s Q%s %s %s %s Q%s %s %s %s" % (f(bx_ - bw_ * 0.1), f(ground), f(bx_ - bw_ * 0.25), f((ground + by_) / 2 + 40), f(bx_ - bw_ * 0.05), f((ground + by_) / 2),
                                                    f(bx_ + bw_ * 0.12), f((ground + by_) / 2 - 40), f(bx_), f(by_ - bw_ * 0.1)), "#6b4a2e", 14)
        s.stroke("M%s %s q%s %s %s %s" % (f(bx_ - bw_ * 0.05), f((ground + by_) / 2), f(bw_ * 0.2), f(-20), f(bw_ * 0.3), f(-(ground - by_) * 0.35)), "#6b4a2e", 9)
        bush(s, bx_, by_, bw_, "#3f8f4f", flowers=flower, seed=seed)
    px, pb, pu, lean = W * (0.86 if not P else 0.82), H * 0.96, H * (0.5 if not P else 0.34), -0.2
    palm(s, px, pb, pu, lean)
    for x in ((0.27, 0.72) if not P else (0.2,)):
        banana(s, W * x, H * 0.99, H * (0.26 if not P else 0.16))
    # A hammock slung from the palm's trunk to a post beside it, clear of the banana leaves.
    ph = H * (0.11 if not P else 0.07)
    tie = pb - ph + 16
    # Where the trunk's curve (see palm) passes the tie's height.
    lo, hi = 0.0, 1.0
    for _ in range(30):
        t = (lo + hi) / 2
        if pb - 1.4 * pu * t * (1 - t) - 1.3 * pu * t * t > tie:
            lo = t
        else:
            hi = t
    trunk_x = px + 2 * (1 - t) * t * lean * pu * 0.1 + t * t * lean * pu
    hx = trunk_x + pu * 0.04
    post = W * 0.965
    s.rect(post, pb - ph, 14, ph, WOOD_DARK)
    shadow(s, (hx + post) / 2, pb, (post - hx) * 0.45, 10)
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(hx), f(tie), f((hx + post) / 2), f(tie + ph * 0.8), f(post + 4), f(tie),
                                                 f((hx + post) / 2), f(tie + ph * 0.5), f(hx), f(tie)), "#f26b3a")


def brazil_botanical_walk(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.56 if not P else 0.5)
    sky_with(s, "#62c4ef", "#effaf5", hz, (0.22, 0.14), GOLD, [(0.6, 0.12, 240)])
    # The peak above the city, far and hazy in the middle.
    s.path(smooth([(W * 0.36, hz), (W * 0.46, hz - H * 0.12), (W * 0.5, hz - H * 0.24), (W * 0.53, hz - H * 0.2), (W * 0.62, hz)], hz + 2),
           far("#4f8a5f", "#effaf5", 0.5))
    ridge(s, hz, 24, far("#5fa06a", "#effaf5", 0.3), 51, waves=2)
    land(s, hz + 10, "#77b864")
    # The glasshouse at the right stands among the palms: the rows behind it are drawn
    # before it and the rows in front after it, so no trunk shows through its panes.
    gx = W * (0.88 if not P else 0.84)
    gg = H * (0.8 if not P else 0.72)
    gw = W * (0.14 if not P else 0.24)

    def glasshouse():
        s.rect(gx - gw / 2, gg - gw * 0.4, gw, gw * 0.4, "#cfeef5")
        s.path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(gx - gw / 2), f(gg - gw * 0.4), f(gw / 2), f(gw * 0.35), f(gx + gw / 2), f(gg - gw * 0.4)), "#bfe6ef")
        for i in range(7):
            x = gx - gw / 2 + i * gw / 6
            s.line([(x, gg), (x, gg - gw * 0.4 - math.sqrt(max(0, 1 - ((x - gx) / (gw / 2)) ** 2)) * gw * 0.35)], WHITE, 6)
        s.line([(gx - gw / 2, gg - gw * 0.2), (gx + gw / 2, gg - gw * 0.2)], WHITE, 6)
        s.ellipse(gx, gg + 4, gw * 0.55, 14, INK, 0.12)

    # A pond with giant water lilies at the front left: like the glasshouse, it goes in between the
    # rows, so the nearest palm, rooted in front of the pond, stands before it and not in it.
    py = H * (0.91 if not P else 0.88)

    def pond():
        s.ellipse(W * 0.1, py, W * 0.16, H * 0.05, "#4f9fb8")
        for x, y, r in ((0.04, -0.01, 90), (0.12, 0.01, 110), (0.19, -0.02, 70), (0.08, 0.03, 60)):
            cx, cy = W * x, py + H * y
            s.ellipse(cx, cy, r, r * 0.36, "#5a9a3a")
            s.ellipse(cx, cy - 4, r * 0.94, r * 0.3, "#7cbf52")
            s.ellipse(cx, cy + r * 0.3, r * 0.96, r * 0.1, "#c0504a", 0.6)
        s.circle(W * 0.12, py - 30, 20, WHITE)

    # The avenue of royal palms receding to the middle.
    vx = W * 0.5
    built = False
    pooled = False
    # The path, both rows and the palms' heights all shrink towards one point on the horizon.
    half = W * (0.16 if not P else 0.2)
    s.poly([(vx - half * 12 / (H - hz), hz + 12), (vx + half * 12 / (H - hz), hz + 12), (vx + half, H), (vx - half, H)], "#e9d9b4")
    for i in range(7):
        t = (i + 1) / 7
        y = hz + 12 + (H * 1.02 - hz) * t ** 1.6
        scale = (y - hz) / (H * 1.02 - hz)
        spread = W * (0.48 if not P else 0.52) * scale
        if not built and y > gg:
            glasshouse()
            built = True
        if not pooled and y > py + H * 0.06:
            pond()
            pooled = True
        for side in (-1, 1):
            x = vx + side * spread
            hgt = H * (0.7 if not P else 0.52) * scale
            s.rect(x - 14 * scale * 2, y - hgt, 28 * scale * 2, hgt, "#cfc3ad")
            s.rect(x - 14 * scale * 2, y - hgt, 28 * scale * 2, hgt * 0.18, "#7fa35a")
            for ang in (-150, -120, -60, -30, -90, 170, 10):
                r = math.radians(ang)
                L = 150 * scale * 2
                s.stroke("M%s %s Q%s %s %s %s" % (f(x), f(y - hgt), f(x + math.cos(r) * L * 0.6), f(y - hgt + math.sin(r) * L * 0.6 - 20 * scale),
                                                 f(x + math.cos(r) * L), f(y - hgt + math.sin(r) * L * 0.5 + 60 * scale)), "#3f8f4a", 22 * scale * 2)
    if not pooled:
        pond()
    if not built:
        glasshouse()
    flowers(s, W * 0.68, W, H * 0.96, ["#d93a8c", GOLD, "#f26b3a"], 24, 12, seed=6)
    birds(s, [(W * 0.34, H * 0.22), (W * 0.4, H * 0.18)], 22, "#2f5f48")


def bouquiniste(s, x, y, w, open_lid=True):
    h = w * 0.35
    s.rect(x, y - h, w, h, "#2f6b4f")
    if open_lid:
        s.poly([(x, y - h), (x + w, y - h), (x + w * 0.96, y - h - w * 0.42), (x + w * 0.04, y - h - w * 0.42)], "#3a7d5c")
        rng = random.Random(int(x))
        bx = x + w * 0.06
        while bx < x + w * 0.92:
            bw = rng.uniform(w * 0.04, w * 0.08)
            s.rect(bx, y - h - w * 0.12, bw, w * 0.12, rng.choice([RED, BLUE_DARK, GOLD, CREAM, ORANGE, "#6b5ca5"]))
            bx += bw + 3


def france_riverside_books(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.5 if not P else 0.44)
    sky_with(s, "#b3d4ea", "#f3efe6", hz, (0.66, 0.14), "#ffe9a8", [(0.2, 0.12, 280), (0.5, 0.2, 200)])
    # Across the river: a long row of cream buildings under grey mansard roofs.
    far_g = hz
    x = -40
    rng = random.Random(4)
    while x < W:
        w = rng.uniform(180, 260)
        h = H * (0.16 if not P else 0.1)
        facade(s, x, far_g, w, h, far("#efe3c8", "#f3efe6", 0.2), roof="mansard", roof_colour=far("#6f7d8c", "#f3efe6", 0.25),
               win=far("#7d8ea0", "#f3efe6", 0.3), cols=3, rows=3, shadow_side=False)
        x += w
    s.rect(0, far_g - 4, W, 24, far("#cbbf9f", "#f3efe6", 0.2))
    quay = H * (0.78 if not P else 0.82)
    water(s, far_g + 20, quay, "#7fa9b8", "#4f7f94", seed=8, ripples=34)
    # A stone bridge of many arches leaves the near quay beyond the right edge and lands on the far bank.
    # The tall picture's plane tree would hide all but a sliver of it, so it is left out there.
    near_x, near_y = W * 1.12, quay - 30
    far_x, far_y = W * 0.74, far_g + 22
    q = ((far_x, far_y - H * 0.025), (near_x, near_y - H * 0.13), (near_x, near_y), (far_x, far_y))
    if not P:
        qpoly(s, q, [(0, 0), (1, 0), (1, 1), (0, 1)], "#d9cdb2")
        qpoly(s, q, [(0, -0.22), (1, -0.22), (1, 0), (0, 0)], "#c5b797")
        qpoly(s, q, [(0, 0), (1, 0), (1, 0.08), (0, 0.08)], shade("#d9cdb2", 0.12))
        arches = 5
        for k in range(arches):
            u0 = (k + 0.2) / arches
            u1 = (k + 0.8) / arches
            qpoly(s, q, arch_points(u0, u1, 0.45, 1.0), "#40687a")
            qpoly(s, q, [(u0 - 0.06, 1.0), (u0 - 0.06, 0.35), (u0 - 0.12, 0.35), (u0 - 0.12, 1.0)], INK, 0.05)
    # Plane trees and the quay wall with the green book boxes.
    land(s, quay - 30, "#d9cdb2")
    s.rect(0, quay - 30, W, 20, "#c5b797")
    n = 3 if not P else 2
    for i in range(n):
        bouquiniste(s, W * 0.02 + i * W * (0.11 if not P else 0.16), quay - 6, W * (0.1 if not P else 0.15))
    for i in range(n - 1):
        bouquiniste(s, W * (0.77 if not P else 0.74) + i * W * 0.11, quay - 6, W * (0.1 if not P else 0.15), open_lid=False)
    land(s, quay - 10, "#b3a88f")
    for i in range(30):
        s.rect(i * W / 29, quay, W / 60, H - quay, "#a69b82", opacity=0.4)
    lamp(s, W * 0.7, quay - 30, H * (0.24 if not P else 0.14), "#2f3b34")
    # The plane trees grow out of the pavement in front of the stalls, in the gaps between them,
    # so no trunk stands against the river.
    root = quay + (H - quay) * 0.4
    for x, sz in (((0.125, 0.42), (0.235, 0.3), (0.95, 0.42)) if not P else ((0.175, 0.22), (0.94, 0.24))):
        tree_round(s, W * x, root, H * sz, "#6aa25a", trunk="#b5a58a", lift=H * (0.1 if not P else 0.08))
    person(s, W * (0.31 if not P else 0.36), H * 0.94, H * (0.13 if not P else 0.07), "#c9472f")
    bicycle(s, W * 0.8, H * 0.96, H * (0.15 if not P else 0.09), "#2f6b4f")
    boat(s, W * 0.45, far_g + (quay - far_g) * 0.55, 240, "#f3efe6", None, "#2f3b34")


def france_town_courtyard(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.6 if not P else 0.5)
    sky_with(s, "#9fd4f2", "#fbf1df", hz, (0.3, 0.1), GOLD, [(0.66, 0.12, 200)])
    # The square ends at a parapet: beyond it the valley's lavender rows run to a perched
    # village on the right, whose bell tower carries its wrought-iron cage.
    sky_c = "#fbf1df"
    hill = [(W * 0.52, hz + 4), (W * 0.68, hz - H * 0.07), (W * 0.84, hz - H * 0.11), (W + 20, hz - H * 0.05)]
    s.path(smooth(hill, hz + 6), far("#9fae72", sky_c, 0.35))
    rng_v = random.Random(15)
    for _ in range(16 if not P else 10):
        vw = W * rng_v.uniform(0.025, 0.04)
        vx = W * rng_v.uniform(0.62, 0.96)
        vy = footing(hill, vx, vx + vw) + rng_v.uniform(6, H * 0.03)
        s.rect(vx, vy - vw * 0.7, vw, vw * 0.7, far(rng_v.choice(["#efd3a4", "#e7c28a", "#f4e4c6"]), sky_c, 0.3))
        s.poly([(vx - 4, vy - vw * 0.7), (vx + vw / 2, vy - vw * 0.92), (vx + vw + 4, vy - vw * 0.7)], far(TERRACOTTA, sky_c, 0.3))
    bx = W * 0.84
    bg = surface(hill, bx) + 8
    bh = H * (0.2 if not P else 0.13)
    bcol = far("#e3c79a", sky_c, 0.25)
    s.rect(bx - bh * 0.14, bg - bh, bh * 0.28, bh, bcol)
    s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(bx - bh * 0.06), f(bg - bh * 0.62), f(bx - bh * 0.06), f(bg - bh * 0.8), f(bh * 0.06), f(bh * 0.06),
                                                        f(bx + bh * 0.06), f(bg - bh * 0.8), f(bx + bh * 0.06), f(bg - bh * 0.62)), far("#5a4a3a", sky_c, 0.25))
    cage = far(INK, sky_c, 0.35)
    s.stroke("M%s %s Q%s %s %s %s" % (f(bx - bh * 0.12), f(bg - bh), f(bx), f(bg - bh * 1.38), f(bx + bh * 0.12), f(bg - bh)), cage, 6)
    s.stroke("M%s %s Q%s %s %s %s" % (f(bx - bh * 0.06), f(bg - bh), f(bx), f(bg - bh * 1.3), f(bx + bh * 0.06), f(bg - bh)), cage, 4)
    # The cross stands on the cage's crown (the outer curve peaks at 1.19 of the tower's height).
    s.line([(bx, bg - bh * 1.18), (bx, bg - bh * 1.4)], cage, 5)
    s.line([(bx - bh * 0.06, bg - bh * 1.34), (bx + bh * 0.06, bg - bh * 1.34)], cage, 4)
    for cx_ in (W * 0.66, W * 0.7, W * 0.94):
        cypress(s, cx_, surface(hill, cx_) + 10, H * (0.1 if not P else 0.07), far("#3c6b45", sky_c, 0.2))
    land(s, hz, "#9fb86a")
    wall_y = hz + H * (0.12 if not P else 0.1)
    vx0 = W * 0.8
    for i in range(18):
        x_a = W * (0.42 + i * 0.04) - W * 0.02
        x_b = x_a + W * 0.025
        s.poly([(vx0 + (x_a - vx0) * 0.08, hz + 2), (vx0 + (x_b - vx0) * 0.08, hz + 2), (x_b + (x_b - vx0) * 0.6, wall_y), (x_a + (x_a - vx0) * 0.6, wall_y)],
               far("#8e6bb8", sky_c, 0.15))
    s.rect(0, wall_y, W, H - wall_y, "#e8d6b4")
    s.rect(0, wall_y - H * 0.035, W, H * 0.035, "#d2b17a")
    s.rect(0, wall_y - H * 0.04, W, H * 0.01, "#e3c79a")
    rng = random.Random(5)
    for _ in range(130):
        t = rng.uniform(0, 1)
        s.rect(rng.uniform(0, W), wall_y + (H - wall_y) * t, 20 + 40 * t, 10 + 20 * t, "#d9c59e", r=6)
    # Ochre stone houses with lilac and blue shutters, wisteria over the door.
    a, b = edges(s)
    ground = H * (0.78 if not P else 0.72)
    for side, walls, shutters in (("left", ("#e7c28a", "#efd3a4"), ("#8e9bd6", "#6fa3b8")),):
        x = 0 if side == "left" else W
        for i in range(2):
            w = (a if side == "left" else W - b) / (2 if not P else 1) * 1.02
            h = H * (0.42 if not P else 0.3) * (1 - 0.1 * i)
            x0 = x if side == "left" else x - w
            s.rect(x0, ground - h, w, h, walls[i])
            s.poly([(x0 - 14, ground - h), (x0 + w + 14, ground - h), (x0 + w, ground - h - 40), (x0, ground - h - 40)], TERRACOTTA)
            for r in range(2):
                for k in range(2):
                    wx = x0 + w * (0.16 + k * 0.44)
                    wy = ground - h + h * (0.14 + r * 0.36)
                    s.rect(wx, wy, w * 0.24, h * 0.2, "#4a5660")
                    s.rect(wx - w * 0.1, wy, w * 0.1, h * 0.2, shutters[i])
                    s.rect(wx + w * 0.24, wy, w * 0.1, h * 0.2, shutters[i])
                    s.rect(wx - 8, wy + h * 0.2, w * 0.24 + 16, 10, "#d2b17a")
            if P:
                break
            x = x0 + w if side == "left" else x0
    # Wisteria draped over the left house.
    top = ground - H * (0.42 if not P else 0.3) * 0.9
    s.stroke("M0 %s Q%s %s %s %s" % (f(top), f(a * 0.5), f(top - 50), f(a * 0.95), f(top + 10)), WOOD_DARK, 10)
    for i in range(16):
        x = a * (0.04 + i * 0.058)
        y = top - 24 * math.sin(math.pi * x / a) + (i % 4) * 16
        s.ellipse(x, y + 56, 18, 56, "#a88ad8" if i % 2 else "#8e6bb8")
    # A stone fountain at the front right, lavender pots and a café table.
    fx = W * (0.78 if not P else 0.74)
    fg = H * 0.94
    s.ellipse(fx, fg, W * 0.1 * (1 if not P else 1.6), 50, "#cbbf9f")
    s.ellipse(fx, fg - 20, W * 0.095 * (1 if not P else 1.6), 40, "#7fb8cf")
    s.rect(fx - 20, fg - 170, 40, 150, "#cbbf9f")
    s.ellipse(fx, fg - 170, 80, 22, "#cbbf9f")
    s.stroke("M%s %s q-30 -20 -60 60 M%s %s q30 -20 60 60" % (f(fx), f(fg - 176), f(fx), f(fg - 176)), "#bfe6ef", 8)
    for x in ((W * 0.3, W * 0.34, W * 0.66) if not P else (W * 0.06, W * 0.33, W * 0.43)):
        s.rect(x - 40, H * 0.88, 80, 70, TERRACOTTA, r=8)
        for k in range(9):
            s.stroke("M%s %s q%s -40 %s -90" % (f(x - 30 + k * 7.5), f(H * 0.88), f((k - 4) * 3), f((k - 4) * 6)), "#7f9a5a", 5)
            s.ellipse(x - 30 + k * 7.5 + (k - 4) * 6, H * 0.88 - 100, 6, 20, "#8e6bb8")
    tx = W * (0.16 if not P else 0.2)
    s.ellipse(tx, H * 0.86, 100, 22, "#2f4a5a")
    s.rect(tx - 6, H * 0.86, 12, 110, "#2f4a5a")
    s.rect(tx - 40, H * 0.86 + 104, 80, 10, "#2f4a5a", r=5)
    s.rect(tx - 24, H * 0.86 - 44, 26, 34, WHITE, r=6)
    if P:
        canopy_corner(s, "right", "#7fae5a", W * 0.34, seed=11)


def half_timbered(s, x, ground, w, h, infill="#f4ead8", beam="#6b3f2a", roof="#9a4331"):
    top = ground - h
    s.rect(x, top, w, h, infill)
    s.poly([(x - w * 0.06, top), (x + w / 2, top - w * 0.7), (x + w * 1.06, top)], roof)
    floors = 3
    for i in range(floors + 1):
        s.rect(x, top + i * h / floors - 6, w, 12, beam)
    for k in range(5):
        s.rect(x + k * (w - 12) / 4, top, 12, h, beam)
    for i in range(floors):
        y0 = top + i * h / floors
        for k in range(4):
            x0 = x + k * (w - 12) / 4 + 12
            x1 = x + (k + 1) * (w - 12) / 4
            if (i + k) % 2:
                s.line([(x0, y0 + 6), (x1, y0 + h / floors - 6)], beam, 10)
            else:
                s.rect(x0 + (x1 - x0) * 0.22, y0 + h / floors * 0.25, (x1 - x0) * 0.56, h / floors * 0.5, "#3f5366")
    s.poly([(x + w * 0.3, top - w * 0.28), (x + w / 2, top - w * 0.5), (x + w * 0.7, top - w * 0.28)], infill)
    s.line([(x + w / 2, top - w * 0.5), (x + w / 2, top - w * 0.28)], beam, 8)


def germany_river_library(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.5 if not P else 0.44)
    sky_with(s, "#a3d2ef", "#f1f5f2", hz, (0.4, 0.12) if not P else (0.2, 0.09), "#ffe9a8", [(0.7, 0.1, 260), (0.22, 0.2, 200)])
    # A cathedral's twin spires far in the middle, over the roofs of the old town on the far bank.
    sx = W * 0.48
    col = far("#8f8580", "#f1f5f2", 0.45)
    town = hz - H * 0.035
    for dx in (-50, 50):
        s.rect(sx + dx - 30, town - H * 0.2, 60, H * 0.2 + 10, col)
        s.poly([(sx + dx - 34, town - H * 0.2), (sx + dx, town - H * 0.32), (sx + dx + 34, town - H * 0.2)], col)
    s.rect(sx - 60, town - H * 0.09, 120, H * 0.09 + 10, col)
    s.rect(sx + 60, town - H * 0.06, 260, H * 0.06 + 10, col)
    s.poly([(sx + 60, town - H * 0.06), (sx + 80, town - H * 0.09), (sx + 300, town - H * 0.09), (sx + 320, town - H * 0.06)], shade(col, 0.08))
    ridge(s, hz, 14, far("#8fbf7e", "#f1f5f2", 0.4), 61, waves=3)
    # Roofs and trees of the far bank along the water, the cathedral's foot among them.
    roofs = far("#b98a6a", "#f1f5f2", 0.5)
    walls = far("#e9e1d0", "#f1f5f2", 0.5)
    trees = far("#6f9f62", "#f1f5f2", 0.45)
    rng_t = random.Random(62)
    x = W * 0.28
    while x < W * 0.7:
        w = rng_t.uniform(70, 130)
        h = rng_t.uniform(H * 0.018, H * 0.035)
        if rng_t.random() < 0.3:
            s.ellipse(x + w / 2, hz - h * 0.8, w * 0.55, h * 1.1, trees)
        else:
            s.rect(x, hz - h, w, h + 2, walls)
            s.poly([(x - 4, hz - h), (x + w / 2, hz - h - w * 0.3), (x + w + 4, hz - h)], roofs)
        x += w
    s.rect(W * 0.27, hz - 4, W * 0.44, 6, far("#b9ae9a", "#f1f5f2", 0.4))
    bank = H * (0.8 if not P else 0.82)
    water(s, hz + 2, bank, "#86b9cf", "#4f8fae", seed=9, ripples=34)
    # Left: half-timbered houses along the water on their embankment, reflected; the embankment
    # walls rise from the river to the quays the buildings stand on, and stop where they stop.
    x = 0
    hw = W * (0.09 if not P else 0.15)
    houses = 3 if not P else 2
    lquay = hz + H * 0.08
    s.rect(0, lquay, hw * houses + 12, H * 0.02, "#b9ae9a")
    s.rect(0, lquay + H * 0.005, hw * houses + 12, H * 0.015, "#9a8f7c")
    rquay = hz + H * 0.1
    lx_ = W * (0.7 if not P else 0.62)
    s.rect(lx_ - 12, rquay, W, H * 0.02, "#b9ae9a")
    s.rect(lx_ - 12, rquay + H * 0.005, W, H * 0.015, "#9a8f7c")
    for i in range(houses):
        hh = H * (0.2 if not P else 0.13) * (1 - 0.06 * i)
        half_timbered(s, x, hz + H * 0.08, hw, hh, ["#f4ead8", "#f2d4b0", "#e9efd8"][i], roof=[BRICK_DARK, "#7a4a3a", BRICK][i])
        reflection(s, x, hz + H * 0.1, hw, hh * 0.4, "#f4ead8", 0.16)
        x += hw
    s.rect(0, hz + H * 0.08, x, 14, "#a39b8c")
    # Right: the new library, a block of glass behind slim wooden fins.
    lx = W * (0.7 if not P else 0.62)
    lw = W - lx
    lh = H * (0.26 if not P else 0.17)
    lg = hz + H * 0.1
    s.rect(lx, lg - lh, lw, lh, "#cfe3ea")
    s.rect(lx, lg - lh, lw, lh * 0.5, "#b6d3de")
    for i in range(int(lw / 40)):
        s.rect(lx + i * 40, lg - lh, 14, lh, "#c08a52")
    s.rect(lx - 10, lg - lh - 20, lw + 20, 24, "#e9e4da")
    for r in range(3):
        for k in range(int(lw / 80)):
            s.rect(lx + 20 + k * 80, lg - lh + 30 + r * lh * 0.3, 40, 12, ["#e2483d", GOLD, BLUE_DARK][(k + r) % 3], opacity=0.5)
    reflection(s, lx, lg + H * 0.02, lw, lh * 0.35, "#cfe3ea", 0.2)
    # A barge on the river and a stone bridge far right.
    s.poly([(W * 0.3, hz + H * 0.2), (W * 0.55, hz + H * 0.2), (W * 0.53, hz + H * 0.23), (W * 0.31, hz + H * 0.23)], "#2f3b4a")
    s.rect(W * 0.48, hz + H * 0.17, W * 0.05, H * 0.03, WHITE)
    s.rect(W * 0.33, hz + H * 0.185, W * 0.12, H * 0.015, "#c84a32")
    # Near bank: lawn, bicycles and a bench.
    s.path(smooth([(0, bank), (W * 0.3, bank - 20), (W * 0.7, bank + 10), (W, bank - 10)], H + 2), "#7fbf6a")
    # Bicycles side by side with room between them, as at a rack.
    for i, x in enumerate((0.07, 0.155, 0.24) if not P else (0.1, 0.27)):
        bicycle(s, W * x, H * 0.95, H * (0.12 if not P else 0.08), [RED, BLUE_DARK, GREEN_DARK][i])
    bench(s, W * (0.8 if not P else 0.72), H * 0.95, H * (0.14 if not P else 0.09), WOOD)
    tree_round(s, W * 0.94, H * 0.97, H * (0.4 if not P else 0.26), "#5f9f52")
    person(s, W * 0.66, H * 0.96, H * (0.12 if not P else 0.07), "#3f8fb0")


def garden_hut(s, x, ground, w, wall, roof):
    h = w * 0.6
    shadow(s, x + w / 2, ground, w * 0.6, 14)
    s.rect(x, ground - h, w, h, wall)
    for k in range(8):
        s.line([(x + k * w / 8, ground - h), (x + k * w / 8, ground)], shade(wall, 0.1), 3)
    s.poly([(x - w * 0.08, ground - h), (x + w / 2, ground - h - w * 0.4), (x + w * 1.08, ground - h)], roof)
    s.rect(x + w * 0.12, ground - h * 0.75, w * 0.3, h * 0.36, "#d9f1fc")
    s.rect(x + w * 0.08, ground - h * 0.75, w * 0.04, h * 0.36, WHITE)
    s.rect(x + w * 0.42, ground - h * 0.75, w * 0.04, h * 0.36, WHITE)
    s.rect(x + w * 0.58, ground - h * 0.8, w * 0.26, h * 0.8, shade(wall, 0.3), r=4)


def sunflower(s, x, y, h):
    s.line([(x, y), (x, y - h)], "#4f8a3a", 10)
    s.ellipse(x + 20, y - h * 0.5, 30, 12, "#5f9a3a", rotate=-30)
    for i in range(12):
        a = math.radians(i * 30)
        s.ellipse(x + math.cos(a) * 30, y - h + math.sin(a) * 30, 22, 10, GOLD, rotate=i * 30)
    s.circle(x, y - h, 22, "#7a4f2b")


def germany_community_garden(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.54 if not P else 0.46)
    sky_with(s, "#96d0f0", "#f6f7e8", hz, (0.56, 0.12), GOLD, [(0.24, 0.14, 260), (0.82, 0.18, 200)])
    # Far: the town's roofs and a church tower behind a hedge.
    col = "#f6f7e8"
    for i in range(8):
        x = W * (0.3 + i * 0.05)
        s.rect(x, hz - 60, W * 0.04, 60, far("#e9dcc6", col, 0.4))
        s.poly([(x - 6, hz - 60), (x + W * 0.02, hz - 100), (x + W * 0.04 + 6, hz - 60)], far(BRICK, col, 0.4))
    s.rect(W * 0.58, hz - 200, 50, 200, far("#d9c9ae", col, 0.4))
    s.poly([(W * 0.58 - 6, hz - 200), (W * 0.58 + 25, hz - 280), (W * 0.58 + 56, hz - 200)], far("#5f7f6a", col, 0.4))
    hedge(s, 0, hz + 30, W, 50, "#5f9a52")
    land(s, hz + 30, "#8cc774")
    # A central grass path with stepping slabs.
    for i in range(10):
        t = (i + 1) / 11
        y = hz + 40 + (H - hz) * t ** 1.3
        w = 40 + 160 * t
        s.rect(W / 2 - w / 2, y, w, 16 + 30 * t, "#d9d0bf", r=8)
    # Huts at the edges, each in its own colour.
    a, b = edges(s)
    hw = W * (0.12 if not P else 0.22)
    garden_hut(s, W * 0.02, hz + H * 0.2, hw, "#5f9fcf", "#3f4a5a")
    # The clubhouse of the allotments: a half-timbered cottage, and the black, red and gold
    # flag on its pole beside it.
    ch_x, ch_g, ch_w = W * (0.7 if not P else 0.66), hz + H * 0.12, hw * (0.9 if not P else 0.85)
    shadow(s, ch_x + ch_w / 2, ch_g, ch_w * 0.6, 14)
    half_timbered(s, ch_x, ch_g, ch_w, ch_w * 0.62)
    fp = ch_x - W * 0.02
    fh = H * (0.3 if not P else 0.2)
    s.rect(fp - 5, ch_g - fh, 10, fh, "#c9ccd1")
    s.circle(fp, ch_g - fh, 9, GOLD)
    for k, c in enumerate(("#1d1d1d", "#dd0000", "#ffce00")):
        s.rect(fp + 5, ch_g - fh + 6 + k * fh * 0.08, fh * 0.4, fh * 0.08 + 1, c)
    if not P:
        garden_hut(s, W * 0.16, hz + H * 0.1, hw * 0.6, "#d9553f", "#3f4a5a")
    # Raised beds with vegetables, sunflowers, an apple tree and the fence.
    for x0, y0 in ((W * 0.03, H * 0.82), (W * 0.72, H * 0.86)):
        bw = W * (0.22 if not P else 0.26)
        s.rect(x0, y0, bw, 60, WOOD)
        s.rect(x0, y0, bw, 14, WOOD_DARK)
        for k in range(8):
            cx = x0 + 30 + k * (bw - 60) / 7
            s.ellipse(cx, y0 - 10, 30, 24, ["#5f9a3a", "#7fbf4a"][k % 2])
            if k % 3 == 0:
                s.circle(cx + 10, y0 - 18, 10, RED)
    for x in ((W * 0.27, W * 0.3, W * 0.7) if not P else (W * 0.23, W * 0.3, W * 0.7)):
        sunflower(s, x, H * 0.84, H * (0.24 if not P else 0.14))
    apple_x, apple_u = W * (0.92 if not P else 0.9), H * (0.38 if not P else 0.24)
    tree_round(s, apple_x, H * 0.8, apple_u, "#5f9f52")
    # Bunting strung from the blue hut's gable to its neighbour's.
    x0, y0 = W * 0.02 + hw * 0.5, hz + H * 0.2 - hw
    x1, y1 = (W * 0.16 + hw * 0.3, hz + H * 0.1 - hw * 0.6) if not P else (W * 0.34, y0 + 40)
    if P:
        # With no second hut in the tall picture, a bean pole holds the other end.
        s.line([(x1, y1 - 10), (x1 + 6, H * 0.84)], WOOD_DARK, 10)
    s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f((x0 + x1) / 2), f((y0 + y1) / 2 + 60), f(x1), f(y1)), INK, 3, 0.5)
    for i in range(1, 10):
        t = i / 10
        x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + x1) / 2 + t * t * x1
        y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * ((y0 + y1) / 2 + 60) + t * t * y1
        s.poly([(x - 16, y), (x + 16, y), (x, y + 36)], [RED, GOLD, BLUE, GREEN, WHITE][i % 5])
    # Apples hang inside the crown.
    for dx, dy in ((-0.3, 0.8), (0.2, 0.86), (-0.05, 0.98), (0.3, 0.7)):
        s.circle(apple_x + dx * apple_u, H * 0.8 - dy * apple_u, 14, RED)
    fence(s, 0, W * 0.32, H * 0.99, H * (0.08 if not P else 0.05), WHITE)
    fence(s, W * 0.68, W, H * 0.99, H * (0.08 if not P else 0.05), WHITE)
    # A watering can and a garden gnome.
    gx = W * 0.62
    s.rect(gx - 40, H * 0.9, 80, 60, "#3f9a8a", r=10)
    s.line([(gx + 40, H * 0.91), (gx + 90, H * 0.87)], "#3f9a8a", 12)
    gn = W * 0.36
    s.rect(gn - 24, H * 0.93, 48, 50, BLUE, r=12)
    s.circle(gn, H * 0.925, 20, "#f1c9a5")
    s.ellipse(gn, H * 0.935, 22, 18, WHITE)
    s.poly([(gn - 24, H * 0.92), (gn, H * 0.86), (gn + 24, H * 0.92)], RED)
    if P:
        canopy_corner(s, "right", "#5f9f52", W * 0.36, seed=4, fruit=RED)


def scotland_stone_square(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.6 if not P else 0.52)
    sky_with(s, "#aebdca", "#e9edf0", hz, None, None, [(0.3, 0.1, 360), (0.7, 0.18, 300), (0.5, 0.05, 260)], "#f6f8fa", 0.9)
    # The castle on its black crag closes the street: a curtain wall and the round battery,
    # the palace block and the saltire flying over it.
    cx = W * 0.5
    col = "#e9edf0"
    cw_ = W * (0.2 if not P else 0.34)
    crag_top = hz - H * (0.1 if not P else 0.07)
    s.path(smooth([(cx - cw_ * 1.1, hz + 4), (cx - cw_ * 0.8, hz - H * 0.03), (cx - cw_ * 0.5, crag_top + H * 0.01), (cx + cw_ * 0.3, crag_top),
                   (cx + cw_ * 0.7, hz - H * 0.04), (cx + cw_, hz + 4)], hz + 6), far("#4f5550", col, 0.15))
    s.path(smooth([(cx - cw_ * 0.7, hz + 4), (cx - cw_ * 0.45, crag_top + H * 0.03), (cx - cw_ * 0.1, crag_top + H * 0.05), (cx + cw_ * 0.2, hz + 4)], hz + 6),
           far("#5f7a5a", col, 0.2), 0.8)
    stone = far("#8d877c", col, 0.15)
    dark = far("#6f6a60", col, 0.15)
    s.rect(cx - cw_ * 0.55, crag_top - H * 0.035, cw_ * 1.0, H * 0.04, stone)
    for i in range(14):
        s.rect(cx - cw_ * 0.55 + i * cw_ * 0.0745, crag_top - H * 0.045, cw_ * 0.035, H * 0.012, stone)
    s.path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(cx - cw_ * 0.62), f(crag_top + H * 0.01), f(cw_ * 0.12), f(H * 0.05), f(cx - cw_ * 0.38), f(crag_top + H * 0.01)), dark)
    s.rect(cx - cw_ * 0.3, crag_top - H * 0.1, cw_ * 0.46, H * 0.07, stone)
    s.poly([(cx - cw_ * 0.32, crag_top - H * 0.1), (cx - cw_ * 0.07, crag_top - H * 0.135), (cx + cw_ * 0.18, crag_top - H * 0.1)], dark)
    for k in range(5):
        s.rect(cx - cw_ * 0.26 + k * cw_ * 0.085, crag_top - H * 0.085, cw_ * 0.03, H * 0.022, far("#3f4a52", col, 0.2))
    s.rect(cx + cw_ * 0.2, crag_top - H * 0.09, cw_ * 0.12, H * 0.06, stone)
    fx_ = cx + cw_ * 0.26
    ftop = crag_top - H * (0.19 if not P else 0.15)
    s.rect(fx_ - 3, ftop, 6, crag_top - H * 0.09 - ftop, "#5a5a5a")
    fw, fh = H * 0.07, H * 0.045
    s.rect(fx_ + 3, ftop, fw, fh, "#1f5fae")
    s.line([(fx_ + 3, ftop), (fx_ + 3 + fw, ftop + fh)], WHITE, fh * 0.2, cap="butt")
    s.line([(fx_ + 3, ftop + fh), (fx_ + 3 + fw, ftop)], WHITE, fh * 0.2, cap="butt")
    # Wet cobbles.
    land(s, hz, "#a8a49c")
    rng = random.Random(6)
    for _ in range(220):
        t = rng.uniform(0, 1)
        s.rect(rng.uniform(0, W), hz + (H - hz) * t, 14 + 36 * t, 8 + 18 * t, rng.choice(["#9a958c", "#b6b1a8", "#8f8a82"]), r=4)
    # Grey stone tenements with crow-stepped gables, receding.
    a, b = edges(s)
    near_h = H * (0.66 if not P else 0.56)
    vanish = (W * 0.5, hz)
    for side, nx, fx, colour in (("left", 0, a, "#9b978f"), ("right", W, b, "#b0a48f")):
        # Beyond the near tenements the street runs on, hazier, to the foot of the crag.
        end = W * (0.4 if side == "left" else 0.6) if not P else W * (0.36 if side == "left" else 0.64)
        far_q = row_beyond(s, side, nx, fx, end, H * 0.9, near_h, vanish, colour, "#e9edf0", "#2f3b44", bays=4)
        for g in range(4):
            u0 = g / 4 + 0.04
            for k in range(3):
                qrect(s, far_q, u0 + k * 0.04, -0.06 * (k + 1), u0 + 0.16 - k * 0.04, -0.06 * k + 0.002, far(colour, "#e9edf0", 0.35))
        q = receding(s, side, nx, fx, H * 0.9, near_h, vanish)
        qpoly(s, q, [(0, 0), (1, 0), (1, 1), (0, 1)], colour)
        for k in range(6):
            qrect(s, q, 0, k / 6 - 0.002, 1, k / 6 + 0.004, shade(colour, 0.1))
        receding_windows(s, q, 4, 3, "#2f3b44", 0.08, 0.8, frame="#e9e4da")
        for c in range(4):
            u0, u1 = c / 4 + 0.03, (c + 1) / 4 - 0.03
            qrect(s, q, u0, 0.83, u1, 1.0, ["#2f4f6a", "#6b2f3a", "#2f5e4a", "#3f3f5a"][c])
        # Stepped gables on top, each crowned by a chimney stack with its pots.
        for g in range(2):
            u0 = 0.1 + g * 0.5
            for k in range(4):
                qrect(s, q, u0 + k * 0.04, -0.05 * (k + 1), u0 + 0.32 - k * 0.04, -0.05 * k + 0.002, colour)
            qrect(s, q, u0 + 0.12, -0.3, u0 + 0.2, -0.19, shade(colour, 0.15))
            for k in range(3):
                qrect(s, q, u0 + 0.125 + k * 0.025, -0.33, u0 + 0.14 + k * 0.025, -0.295, "#b5643f")
    # The mercat cross: a column on an octagonal base, with a unicorn-like finial.
    mx = W * (0.8 if not P else 0.78)
    mg = H * 0.95
    mh = H * (0.4 if not P else 0.26)
    shadow(s, mx, mg, 160, 20)
    s.rect(mx - 150, mg - 70, 300, 70, "#8f8a82")
    s.rect(mx - 120, mg - 100, 240, 34, "#a39e95")
    s.rect(mx - 22, mg - mh, 44, mh - 100, "#b6b1a8")
    s.rect(mx - 34, mg - mh - 10, 68, 24, "#8f8a82")
    # The finial: a gilded beast on its haunches, a shield before it.
    s.ellipse(mx, mg - mh - 40, 22, 30, GOLD)
    s.circle(mx + 6, mg - mh - 78, 16, GOLD)
    s.poly([(mx + 12, mg - mh - 92), (mx + 30, mg - mh - 122), (mx + 20, mg - mh - 88)], GOLD)
    s.rect(mx - 18, mg - mh - 44, 22, 30, "#1f5fae", r=6)
    s.line([(mx - 16, mg - mh - 42), (mx + 2, mg - mh - 16)], WHITE, 4)
    s.line([(mx + 2, mg - mh - 42), (mx - 16, mg - mh - 16)], WHITE, 4)
    for x in (W * 0.22, W * 0.62):
        lamp(s, x, H * 0.92, H * (0.26 if not P else 0.16), "#2f3b44")
    person(s, W * 0.36, H * 0.93, H * (0.12 if not P else 0.07), "#2f5e4a")
    person(s, W * 0.42, H * 0.96, H * (0.11 if not P else 0.065), "#6b2f3a")
    for x in (W * 0.55, W * 0.58):
        s.ellipse(x, H * 0.97, 22, 14, "#8d8a95")
        s.circle(x + 16, H * 0.962, 9, "#6f6a7a")


def heather(s, x0, x1, y, count, size, seed=0):
    rng = random.Random(seed)
    for _ in range(count):
        x = rng.uniform(x0, x1)
        yy = y + rng.uniform(-size, size)
        s.ellipse(x, yy, size * 1.2, size * 0.7, rng.choice(["#7a5a8a", "#5f7f4a"]))
        for k in range(5):
            s.circle(x + rng.uniform(-size, size), yy - rng.uniform(0, size * 0.8), size * 0.22, rng.choice([HEATHER, "#c48ac4", "#9a5aa0"]))


def scotland_loch_walk(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.5 if not P else 0.44)
    sky_with(s, "#9fb8cf", "#eef0ea", hz, (0.7, 0.16), "#fff3c9", [(0.3, 0.12, 380), (0.62, 0.2, 300)], "#f4f6f7", 0.85)
    s.poly([(W * 0.64, H * 0.1), (W * 0.5, hz), (W * 0.64, hz)], "#fff3c9", 0.12)
    # Hills over the loch: heather-brown and green, layered.
    mountains(s, [(W * 0.2, H * 0.2, W * 0.26), (W * 0.82, H * 0.24, W * 0.28)], hz, far("#7f7390", "#eef0ea", 0.35))
    ridge(s, hz, 46, "#8a6f8a", 71, waves=2, x0=-20, x1=W * 0.4)
    ridge(s, hz, 40, "#6f8a5a", 72, waves=2, x0=W * 0.6, x1=W + 20)
    shore = H * (0.74 if not P else 0.76)
    water(s, hz, shore + 80, "#8fb0c8", "#4f7896", seed=10, ripples=40)
    # A ruined castle on a small island, right of the middle.
    ix = W * 0.7
    iy = hz + (shore - hz) * 0.24
    s.ellipse(ix, iy, W * 0.08, 24, "#5f7a4a")
    s.rect(ix - 60, iy - 140, 120, 140, "#8d8a80")
    s.rect(ix + 40, iy - 90, 70, 90, "#9a968c")
    for i in range(5):
        s.rect(ix - 60 + i * 26, iy - 158, 14, 20, "#8d8a80")
    s.rect(ix - 14, iy - 90, 28, 40, "#4a4a48")
    reflection(s, ix - 60, iy, 170, 90, "#8d8a80", 0.2)
    # The near shore: heather slopes, Scots pines, a stone dyke along the path.
    s.path(smooth([(0, shore - 60), (W * 0.25, shore), (W * 0.5, shore + 30), (W * 0.75, shore), (W, shore - 40)], H + 2), "#7f9a5a")
    for x, sz in ((0.06, 0.5), (0.16, 0.38)):
        tree_pine(s, W * x * (1 if not P else 1.3), shore + 10, H * sz * (0.72 if P else 1))
    tree_pine(s, W * 0.93, shore + 10, H * (0.36 if not P else 0.24))
    heather(s, 0, W * 0.36, shore + H * 0.06, 26, 40, seed=1)
    heather(s, W * 0.64, W, shore + H * 0.04, 22, 40, seed=2)
    dyke = H * (0.93 if not P else 0.92)
    wall_h = H * (0.07 if not P else 0.045)
    # A shaggy highland cow grazing behind the dyke, its legs hidden by the stones.
    cx, cy = W * (0.84 if not P else 0.8), dyke - wall_h * 1.22 - 40
    c = "#b0612f"
    shadow(s, cx, cy + 70, 140, 16)
    for dx in (-80, -40, 50, 80):
        s.rect(cx + dx - 12, cy + 10, 24, 60, shade(c, 0.2), r=8)
    s.ellipse(cx, cy, 130, 70, c)
    s.ellipse(cx - 140, cy + 10, 50, 44, c)
    s.stroke("M%s %s q-40 -30 -20 -60 M%s %s q40 -30 20 -60" % (f(cx - 164), f(cy - 20), f(cx - 116), f(cy - 20)), "#f1e4c8", 10)
    s.ellipse(cx - 140, cy - 2, 44, 20, shade(c, 0.15))
    s.ellipse(cx - 150, cy + 34, 22, 16, "#e9b08a")
    stone_wall(s, -20, W + 20, dyke, wall_h, "#a39e92", seed=3)
    land(s, dyke, "#6f8a4a")
    heather(s, 0, W, H * 0.98, 30, 34, seed=4)


def spain_shaded_plaza(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.58 if not P else 0.52)
    sky_with(s, "#6cc0ee", "#fff4dc", hz, (0.5, 0.08), "#ffe08a", [])
    land(s, hz, "#ecd9b4")
    # The square is closed at the far end by the long arcaded front of a plaza mayor: arches
    # at the ground, two rows of balconies, slate roof and corner spires, no tower in the middle.
    col = "#fff4dc"
    pl0, pl1 = W * 0.2, W * 0.8
    pg = hz + H * 0.01
    ph = H * (0.12 if not P else 0.08)
    front = far("#c9734a", col, 0.3)
    s.rect(pl0, pg - ph, pl1 - pl0, ph, front)
    s.rect(pl0 - W * 0.005, pg - ph - H * 0.012, pl1 - pl0 + W * 0.01, H * 0.014, far("#5a6470", col, 0.35))
    n = 16 if not P else 9
    for k in range(n):
        ax = pl0 + (pl1 - pl0) * (k + 0.5) / n
        aw = (pl1 - pl0) / n * 0.3
        s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(ax - aw), f(pg), f(ax - aw), f(pg - ph * 0.22), f(aw), f(aw), f(ax + aw), f(pg - ph * 0.22),
                                                            f(ax + aw), f(pg)), far("#5a3a2a", col, 0.35))
        for r in range(2):
            wy = pg - ph * (0.55 + r * 0.3)
            s.rect(ax - aw * 0.5, wy, aw, ph * 0.16, far("#4a5660", col, 0.35))
            s.rect(ax - aw * 0.7, wy + ph * 0.15, aw * 1.4, ph * 0.025, far(INK, col, 0.4))
    for sx_ in (pl0, pl1):
        s.rect(sx_ - W * 0.012, pg - ph * 1.25, W * 0.024, ph * 1.25, front)
        s.poly([(sx_ - W * 0.014, pg - ph * 1.25), (sx_, pg - ph * 1.6), (sx_ + W * 0.014, pg - ph * 1.25)], far("#5a6470", col, 0.35))
    paving(s, pg, H, "#b08a5a", 16, opacity=0.16, horizon=hz)
    # White and ochre houses with iron balconies and flowerpots.
    a, b = edges(s)
    ground = H * (0.8 if not P else 0.74)
    for side in ("left", "right"):
        x = 0 if side == "left" else W
        for i in range(2 if not P else 1):
            w = (a if side == "left" else W - b) / (2 if not P else 1)
            h = H * (0.46 if not P else 0.34) * (1 - 0.12 * i)
            x0 = x if side == "left" else x - w
            wall_c = ["#fbf7ee", "#f0c87a"][(i + (side == "right")) % 2]
            s.rect(x0, ground - h, w, h, wall_c)
            s.poly([(x0 - 12, ground - h), (x0 + w + 12, ground - h), (x0 + w, ground - h - 36), (x0, ground - h - 36)], TERRACOTTA)
            for r in range(2):
                wy = ground - h + h * (0.1 + r * 0.36)
                for k in range(2):
                    wx = x0 + w * (0.14 + k * 0.46)
                    s.rect(wx, wy, w * 0.28, h * 0.24, "#3f5a6a")
                    s.rect(wx, wy, w * 0.28, h * 0.24 * 0.3, "#2f8f6a", opacity=0.8)
                    s.rect(wx - 16, wy + h * 0.24, w * 0.28 + 32, 8, INK)
                    for j in range(8):
                        s.rect(wx - 12 + j * (w * 0.28 + 24) / 7, wy + h * 0.16, 4, h * 0.08, INK)
                    for j in range(3):
                        s.circle(wx + j * w * 0.12 + 10, wy + h * 0.15, 14, [RED, "#e35aa8", RED][j])
            s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(x0 + w * 0.35), f(ground), f(x0 + w * 0.35), f(ground - h * 0.2),
                                                                f(w * 0.15), f(w * 0.12), f(x0 + w * 0.65), f(ground - h * 0.2), f(x0 + w * 0.65), f(ground)), "#6b3f2a")
            x = x0 + w if side == "left" else x0
    # Shade sails stretched across the top edges.
    for x0, x1, c, drop in ((-0.03, 0.32, "#fff8ea", 0.16), (0.68, 1.03, "#f7dcb4", 0.13)):
        a_, b_, c_ = (W * x0, -10), (W * x1, H * 0.03), (W * (x0 + x1) / 2 + W * 0.04, H * drop)
        # Taut canvas: each edge curves inwards; a rope runs from the low corner.
        s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
            f(a_[0]), f(a_[1]), f((a_[0] + b_[0]) / 2), f((a_[1] + b_[1]) / 2 + H * 0.025), f(b_[0]), f(b_[1]),
            f((b_[0] + c_[0]) / 2 - W * 0.01), f((b_[1] + c_[1]) / 2 - H * 0.01), f(c_[0]), f(c_[1]),
            f((c_[0] + a_[0]) / 2 + W * 0.02), f((c_[1] + a_[1]) / 2 - H * 0.01), f(a_[0]), f(a_[1])), c, 0.96)
        s.path("M%s %s Q%s %s %s %s L%s %s Z" % (f(a_[0]), f(a_[1]), f((c_[0] + a_[0]) / 2 + W * 0.02), f((c_[1] + a_[1]) / 2 - H * 0.01),
                                               f(c_[0]), f(c_[1]), f((a_[0] + c_[0]) / 2), f(a_[1])), INK, 0.05)
        # Tied at the eave of the house the rope reaches: the second one wide, the only one tall.
        roof_y = ground - H * (0.46 * 0.88 if not P else 0.34)
        s.line([c_, (c_[0] + (W * 0.04 if x0 < 0.5 else -W * 0.04), roof_y)], "#8a7a6a", 4)
    # Orange trees in planters and a tiled fountain at the front.
    for x in (W * 0.3, W * 0.7):
        s.rect(x - 60, H * 0.9, 120, 70, "#3f7fb5")
        s.rect(x - 60, H * 0.9, 120, 14, "#f4f6fb")
        s.rect(x - 10, H * 0.9 - 120, 20, 120, WOOD_DARK)
        s.circle(x, H * 0.9 - 180, 110, "#3f8a4a")
        for k in range(7):
            a_ = math.radians(k * 51)
            s.circle(x + math.cos(a_) * 70, H * 0.9 - 180 + math.sin(a_) * 60, 14, ORANGE)
    fx = W * 0.5
    s.ellipse(fx, H * 0.97, W * 0.09 * (1 if not P else 1.5), 40, "#3f7fb5")
    s.ellipse(fx, H * 0.96, W * 0.085 * (1 if not P else 1.5), 30, "#7fc6e4")
    s.rect(fx - 12, H * 0.9, 24, H * 0.06, "#f4f6fb")
    s.stroke("M%s %s q-40 0 -60 50 M%s %s q40 0 60 50" % (f(fx), f(H * 0.9), f(fx), f(H * 0.9)), "#bfe6ef", 6)


def spain_coastal_promenade(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.46 if not P else 0.4)
    sky_with(s, "#3fb0ea", "#def4ff", hz, (0.8, 0.1), "#fff0a0", [(0.3, 0.14, 220)])
    # The sea in deep blue with a sail or two.
    prom = H * (0.8 if not P else 0.82)
    water(s, hz, prom, "#2f9fd8", "#1f7fbf", seed=11, ripples=40)
    boat(s, W * 0.46, hz + H * 0.06, 120, WHITE, sail=WHITE)
    boat(s, W * 0.56, hz + H * 0.12, 90, WHITE, sail="#ffd0a8")
    # Left: a rocky headland with a white village of tiled roofs tumbling down it, its church
    # tower and, on the crest, the black bull on its hoarding.
    hx = W * (0.22 if not P else 0.3)
    hill = [(-20, hz - H * 0.16), (hx * 0.5, hz - H * 0.2), (hx, hz - H * 0.06), (hx * 1.3, hz + H * 0.06), (hx * 1.55, prom - 60)]
    s.path(smooth(hill, prom), "#c8a27a")
    s.path(smooth([(-20, hz - H * 0.1), (hx * 0.7, hz), (hx * 1.25, hz + H * 0.08), (hx * 1.45, prom - 60)], prom), "#b08a62")
    # The bull on the crest, a little taller than the village's houses below it; every hoof
    # stands on the hill (its lowest ground under them, sunk a touch).
    bull_x = hx * 0.45
    bull_h = H * (0.055 if not P else 0.035)
    osborne_bull(s, bull_x, footing(hill, bull_x - bull_h * 0.5, bull_x + bull_h * 0.5) + 4, bull_h)
    rng = random.Random(7)
    for i in range(24):
        w = rng.uniform(60, 110)
        x = rng.uniform(0, hx * 0.95)
        y = footing(hill, x, x + w) + H * 0.03 + rng.uniform(0, H * 0.08)
        s.rect(x, y - w * 0.7, w, w * 0.7, "#fbfbf7")
        s.rect(x + w * 0.3, y - w * 0.45, w * 0.18, w * 0.25, "#2f6b4f")
        s.poly([(x - 6, y - w * 0.68), (x + w * 0.5, y - w * 0.86), (x + w + 6, y - w * 0.68)], TERRACOTTA)
    for k in range(9):
        s.ellipse(rng.uniform(0, hx), hz - H * rng.uniform(0.0, 0.12) + H * 0.06, rng.uniform(40, 80), rng.uniform(20, 34), "#7f9a4a")
    tx_ = hx * 0.75
    tg_ = footing(hill, tx_, tx_ + 60) + 20
    s.rect(tx_, tg_ - 200, 60, 200, "#fbfbf7")
    s.path("M%s %s L%s %s A12 12 0 0 1 %s %s L%s %s Z" % (f(tx_ + 18), f(tg_ - 140), f(tx_ + 18), f(tg_ - 166), f(tx_ + 42), f(tg_ - 166), f(tx_ + 42), f(tg_ - 140)), "#5a4a3a")
    s.poly([(tx_ - 8, tg_ - 200), (tx_ + 30, tg_ - 250), (tx_ + 68, tg_ - 200)], TERRACOTTA)
    # Beach with striped umbrellas on the right.
    # The sand runs out to nothing at the water's edge instead of ending in a wall.
    s.path(smooth([(W * 0.5, prom - 6), (W * 0.6, prom - H * 0.1), (W * 0.75, prom - H * 0.13), (W + 20, prom - H * 0.16)], prom + 2), "#f3dfae")
    for x, c in ((0.7, RED), (0.8, BLUE), (0.9, GOLD)):
        ux, uy = W * x, prom - H * 0.11
        s.line([(ux, uy), (ux + 10, uy - H * (0.1 if not P else 0.06))], INK, 6)
        uw = W * (0.05 if not P else 0.08)
        s.path("M%s %s A%s %s 0 0 1 %s %s Z" % (f(ux - uw + 10), f(uy - H * (0.1 if not P else 0.06)), f(uw), f(uw * 0.5),
                                              f(ux + uw + 10), f(uy - H * (0.1 if not P else 0.06))), c)
    # The promenade: wave tiles, palms and a railing.
    s.rect(0, prom - 40, W, 40, "#e9e4da")
    for i in range(60):
        s.rect(i * W / 59, prom - 70, 8, 34, WHITE)
    s.rect(0, prom - 76, W, 10, WHITE)
    land(s, prom, "#f1ece2")
    for i in range(9):
        y = prom + (H - prom) * (i + 0.5) / 9
        pts = [(x, y + math.sin(x / 90 + i) * 18) for x in range(-60, W + 120, 120)]
        s.stroke(smooth(pts), "#b08a5a", 12, 0.35)
    for x, sz, lean in ((0.03, 0.36, 0.2), (0.84, 0.5, 0.1), (0.96, 0.58, -0.15)):
        palm(s, W * x, H * 0.98, H * sz * (0.6 if P else 1), lean)
    person(s, W * 0.62, H * 0.93, H * (0.12 if not P else 0.07), "#e35aa8")


def osborne_bull(s, x, ground, h):
    """The black bull silhouette that stands on Spanish hilltops: four legs, the near pair
    black and the far pair a shade lighter, hooves on the ground."""
    w = h * 1.35
    x0 = x - w / 2
    base = ground
    for lx, tilt in ((0.36, 0.04), (0.66, -0.04)):
        s.poly([(x0 + (lx + tilt) * w, base - 0.28 * h), (x0 + (lx + tilt + 0.06) * w, base - 0.28 * h),
                (x0 + (lx + 0.06) * w, base), (x0 + lx * w, base)], "#3a3a3a")
    pts = [(0.1, 0.44), (0.14, 0.58), (0.36, 0.62), (0.56, 0.72), (0.7, 0.74), (0.8, 0.68), (0.88, 0.66), (0.96, 0.56), (1.0, 0.42),
           (0.96, 0.36), (0.88, 0.38), (0.82, 0.26), (0.8, 0.0), (0.73, 0.0), (0.7, 0.22), (0.6, 0.24), (0.42, 0.26), (0.34, 0.22),
           (0.31, 0.0), (0.24, 0.0), (0.2, 0.24), (0.14, 0.3)]
    s.poly([(x0 + px * w, base - py * h) for px, py in pts], "#1a1a1a")
    s.stroke("M%s %s q%s %s %s %s M%s %s q%s %s %s %s" % (
        f(x0 + 0.9 * w), f(base - 0.64 * h), f(0.08 * w), f(-0.02 * h), f(0.08 * w), f(-0.14 * h),
        f(x0 + 0.86 * w), f(base - 0.66 * h), f(-0.04 * w), f(-0.02 * h), f(-0.02 * w), f(-0.13 * h)), "#1a1a1a", h * 0.05)
    s.stroke("M%s %s q%s %s %s %s" % (f(x0 + 0.13 * w), f(base - 0.5 * h), f(-0.08 * w), f(0.05 * h), f(-0.06 * w), f(0.3 * h)), "#1a1a1a", h * 0.03)


def portico_arcade(s, q, arches, pillar, opening, v_spring=0.45):
    """Round-arched arcade on a receding wall quad."""
    qpoly(s, q, [(0, 0), (1, 0), (1, 1), (0, 1)], pillar)
    for i in range(arches):
        u0 = (i + 0.16) / arches
        u1 = (i + 0.84) / arches
        qpoly(s, q, arch_points(u0, u1, v_spring, 1.0, 12), opening)


def italy_portico_courtyard(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.58 if not P else 0.52)
    sky_with(s, "#7fc6ef", "#fdf0dc", hz, (0.3, 0.1), GOLD, [(0.66, 0.1, 200)])
    # Across the piazza on the right: the cathedral's striped marble front, its great ribbed
    # dome on a drum and the slender striped bell tower beside it.
    col = "#fdf0dc"
    cg = hz + H * 0.02
    fx0 = W * (0.68 if not P else 0.6)
    fh = H * (0.15 if not P else 0.1)
    dx_ = W * (0.86 if not P else 0.82)
    dw = W * (0.17 if not P else 0.3)
    marble = far("#f3eee2", col, 0.1)
    green = far("#4f7a5a", col, 0.15)
    s.rect(dx_ - dw * 0.42, cg - fh - dw * 0.32, dw * 0.84, dw * 0.34, marble)
    for k in range(6):
        s.rect(dx_ - dw * 0.38 + k * dw * 0.15, cg - fh - dw * 0.27, dw * 0.05, dw * 0.16, green)
    dome = far("#c4623a", col, 0.1)
    dt = cg - fh - dw * 0.3
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(dx_ - dw * 0.4), f(dt), f(dx_ - dw * 0.38), f(dt - dw * 0.62), f(dx_), f(dt - dw * 0.72),
                                                 f(dx_ + dw * 0.38), f(dt - dw * 0.62), f(dx_ + dw * 0.4), f(dt)), dome)
    for k in (-0.22, 0, 0.22):
        s.stroke("M%s %s Q%s %s %s %s" % (f(dx_ + dw * k * 1.7), f(dt), f(dx_ + dw * k * 1.4), f(dt - dw * 0.55), f(dx_), f(dt - dw * 0.72)), marble, dw * 0.018)
    s.rect(dx_ - dw * 0.05, dt - dw * 0.84, dw * 0.1, dw * 0.13, marble)
    s.poly([(dx_ - dw * 0.06, dt - dw * 0.84), (dx_, dt - dw * 0.92), (dx_ + dw * 0.06, dt - dw * 0.84)], far(GOLD, col, 0.2))
    s.rect(fx0, cg - fh, W - fx0 + 20, fh, marble)
    for k in range(5):
        s.rect(fx0, cg - fh + (k + 0.5) * fh / 5, W - fx0 + 20, fh * 0.04, green)
    s.poly([(fx0 + W * 0.02, cg - fh), (fx0 + (W - fx0) * 0.4, cg - fh * 1.4), (fx0 + (W - fx0) * 0.78, cg - fh)], marble)
    s.circle(fx0 + (W - fx0) * 0.4, cg - fh * 0.62, fh * 0.16, far("#8a5a4a", col, 0.2))
    s.circle(fx0 + (W - fx0) * 0.4, cg - fh * 0.62, fh * 0.11, far("#e9c96a", col, 0.2))
    for k in range(3):
        s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (
            f(fx0 + (W - fx0) * (0.2 + k * 0.2) - fh * 0.08), f(cg), f(fx0 + (W - fx0) * (0.2 + k * 0.2) - fh * 0.08), f(cg - fh * 0.25),
            f(fh * 0.08), f(fh * 0.08), f(fx0 + (W - fx0) * (0.2 + k * 0.2) + fh * 0.08), f(cg - fh * 0.25),
            f(fx0 + (W - fx0) * (0.2 + k * 0.2) + fh * 0.08), f(cg)), far("#6a4a3a", col, 0.15))
    tw = W * (0.03 if not P else 0.05)
    tx = fx0 - tw * 0.2
    th = H * (0.36 if not P else 0.24)
    s.rect(tx - tw / 2, cg - th, tw, th, marble)
    for k in range(7):
        s.rect(tx - tw / 2, cg - th + (k + 0.5) * th / 7, tw, th * 0.02, green)
    for k in range(2):
        s.path("M%s %s L%s %s A%s %s 0 0 1 %s %s L%s %s Z" % (f(tx - tw * 0.3), f(cg - th * (0.86 - k * 0.14)), f(tx - tw * 0.3), f(cg - th * (0.93 - k * 0.14)),
                                                            f(tw * 0.3), f(tw * 0.3), f(tx + tw * 0.3), f(cg - th * (0.93 - k * 0.14)), f(tx + tw * 0.3),
                                                            f(cg - th * (0.86 - k * 0.14))), far("#6a4a3a", col, 0.15))
    s.rect(tx - tw * 0.6, cg - th - H * 0.01, tw * 1.2, H * 0.012, marble)
    land(s, hz, "#e6c9a0")
    paving(s, hz, H, "#a8703f", 18, opacity=0.14)
    # Porticoes in ochre and red on both sides, receding.
    a, b = edges(s)
    near_h = H * (0.78 if not P else 0.64)
    for side, nx, fx, colour, upper in (("left", 0, a, "#e3a35a", "#e9b774"),):
        # The portico runs at the paving's vanishing point on the horizon.
        q = receding(s, side, nx, fx, H * 0.94, near_h, (W * 0.5, hz))
        top = Receding((q[0], q[1], bilinear(q, 1, 0.45), bilinear(q, 0, 0.45)), q.k, q.near_at)
        bottom = Receding((bilinear(q, 0, 0.45), bilinear(q, 1, 0.45), q[2], q[3]), q.k, q.near_at)
        qpoly(s, top, [(0, 0), (1, 0), (1, 1), (0, 1)], upper)
        receding_windows(s, top, 4, 2, "#4a3a30", 0.1, 0.9, frame=CREAM, arch=True)
        qrect(s, top, 0, -0.06, 1, 0.02, "#8a4a30")
        portico_arcade(s, bottom, 4, colour, "#7a4a30", 0.35)
        qrect(s, bottom, 0, -0.02, 1, 0.03, CREAM)
    # Cypresses over the far wall, lemon trees in pots at the front.
    for x in ((W * 0.4, W * 0.44) if not P else (W * 0.36, W * 0.45)):
        cypress(s, x, hz + 10, H * (0.2 if not P else 0.14))
    for x in ((W * 0.36, W * 0.64) if not P else (W * 0.3, W * 0.72)):
        s.path("M%s %s L%s %s L%s %s L%s %s Z" % (f(x - 60), f(H * 0.88), f(x + 60), f(H * 0.88), f(x + 44), f(H * 0.96), f(x - 44), f(H * 0.96)), TERRACOTTA)
        s.rect(x - 8, H * 0.88 - 100, 16, 100, WOOD_DARK)
        s.circle(x, H * 0.88 - 150, 90, "#4f9a4a")
        for k in range(6):
            a_ = math.radians(k * 60 + 20)
            s.ellipse(x + math.cos(a_) * 56, H * 0.88 - 150 + math.sin(a_) * 50, 14, 11, "#f7dc4a")
    bicycle(s, W * 0.45, H * 0.97, H * (0.12 if not P else 0.08), "#2f6b4f")
    person(s, W * 0.58, H * 0.95, H * (0.12 if not P else 0.07), "#3f7fb5")


def italy_lakeside_square(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.5 if not P else 0.44)
    sky_with(s, "#8fd0f2", "#f7f3ea", hz, (0.6, 0.12), GOLD, [(0.3, 0.1, 260)])
    mountains(s, [(W * 0.3, H * 0.26, W * 0.26), (W * 0.6, H * 0.22, W * 0.24), (W * 0.9, H * 0.3, W * 0.26)], hz, far("#6f8fa8", "#f7f3ea", 0.35), "#f4f8fb")
    ridge(s, hz, 40, far("#4f7f5a", "#f7f3ea", 0.25), 81, waves=2)
    quay = H * (0.78 if not P else 0.8)
    water(s, hz, quay, "#6fb8d8", "#2f86b0", seed=12, ripples=36)
    # Left: pastel villas climbing the hillside with cypresses between.
    hill = [(-20, hz - H * 0.2), (W * 0.14, hz - H * 0.14), (W * 0.3, hz + H * 0.02), (W * 0.36, hz + H * 0.1), (W * 0.42, quay + 2)]
    s.path(smooth(hill, quay + 2), "#6f9a5a")
    rng = random.Random(8)
    colours = ["#f3d27a", "#f2b4a0", "#f6e6c4", "#e9a36a", "#f4c2c2"]
    for i in range(14 if not P else 10):
        w = rng.uniform(90, 150) * (1.3 if P else 1)
        x = rng.uniform(-20, W * 0.3 - w)
        y = footing(hill, x, x + w) + 12 + rng.uniform(0, H * 0.12)
        facade(s, x, y, w, w * 0.8, rng.choice(colours), roof="tile", roof_colour=TERRACOTTA, win="#5a6a70", cols=2, rows=2, shadow_side=False)
        if i % 3 == 0:
            cypress(s, x + w + 20, max(y, footing(hill, x + w, x + w + 40) + 12), w * 1.2)
    # Right: a small steamer at the landing stage.
    lx = W * (0.8 if not P else 0.72)
    s.rect(lx - 40, quay - H * 0.06, W - lx + 40, 20, WOOD)
    for i in range(6):
        s.rect(lx - 30 + i * (W - lx) / 5, quay - H * 0.06, 12, H * 0.06, WOOD_DARK)
    bx, by = W * (0.68 if not P else 0.6), quay - H * 0.05
    s.path("M%s %s L%s %s L%s %s L%s %s Z" % (f(bx - 180), f(by - 40), f(bx + 180), f(by - 40), f(bx + 150), f(by + 10), f(bx - 160), f(by + 10)), WHITE)
    s.rect(bx - 120, by - 100, 220, 60, "#f6f2ea")
    s.rect(bx - 130, by - 110, 240, 14, "#3f7fb5")
    for i in range(6):
        s.rect(bx - 110 + i * 36, by - 90, 24, 30, "#5a7a90")
    s.rect(bx + 40, by - 160, 30, 50, GOLD)
    s.rect(bx - 180, by - 44, 360, 8, "#3f7fb5")
    # The lakefront square: balustrade, lamps, a café umbrella, pots of geraniums.
    land(s, quay, "#e9dcc4")
    paving(s, quay, H, "#a8703f", 14, opacity=0.12, horizon=hz)
    s.rect(0, quay - 10, W, 16, "#f3ecdf")
    for i in range(50):
        x = i * W / 49
        s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(x - 10), f(quay + 60), f(x - 16), f(quay + 30), f(x), f(quay + 6),
                                                     f(x + 16), f(quay + 30), f(x + 10), f(quay + 60)), "#f3ecdf")
    s.rect(0, quay + 56, W, 14, "#e0d4bd")
    for x in (W * 0.3, W * 0.7):
        lamp(s, x, H * 0.92, H * (0.22 if not P else 0.13), "#2f3b44")
    ux = W * (0.88 if not P else 0.84)
    s.line([(ux, H * 0.97), (ux, H * 0.8)], "#f3ecdf", 10)
    s.path("M%s %s Q%s %s %s %s Z" % (f(ux - 160), f(H * 0.82), f(ux), f(H * 0.74), f(ux + 160), f(H * 0.82)), "#2f6b4f")
    for x in (W * 0.06, W * 0.14):
        s.rect(x - 40, H * 0.92, 80, 60, TERRACOTTA, r=6)
        bush(s, x, H * 0.925, 120, "#4f8a4a", flowers=RED, seed=int(x))


def machiya(s, x, ground, w, h, wood="#7a4f2b", roof="#4a4f57", noren="#2f4a7a"):
    """A wooden townhouse: lattice front, a low tiled eave and a curtain at the door."""
    top = ground - h
    s.rect(x, top, w, h, "#e8dcc6")
    s.rect(x, top + h * 0.45, w, h * 0.55, wood)
    s.poly([(x - 20, top + h * 0.45), (x + w + 20, top + h * 0.45), (x + w, top + h * 0.36), (x, top + h * 0.36)], roof)
    s.poly([(x - 20, top), (x + w + 20, top), (x + w, top - h * 0.12), (x, top - h * 0.12)], roof)
    for k in range(int(w / 16)):
        s.rect(x + 10 + k * 16, top + h * 0.52, 6, h * 0.4, shade(wood, 0.3))
    s.rect(x + w * 0.2, top + h * 0.1, w * 0.6, h * 0.2, shade(wood, 0.15))
    for k in range(10):
        s.rect(x + w * 0.2 + k * w * 0.06, top + h * 0.1, 4, h * 0.2, "#e8dcc6")
    nx = x + w * 0.58
    s.rect(nx, top + h * 0.5, w * 0.3, h * 0.2, noren)
    s.rect(nx + w * 0.145, top + h * 0.5, 4, h * 0.2, "#e8dcc6")


def japan_neighbourhood_reading_room(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.6 if not P else 0.54)
    sky_with(s, "#f5b68a", "#fde9cf", hz, (0.5, 0.34 if not P else 0.28), "#ffe3a0", [(0.24, 0.12, 240), (0.72, 0.2, 200)], "#ffe2d0", 0.8)
    # Low hills far away, then a quiet lane.
    ridge(s, hz, 30, far("#6f8a7a", "#fde9cf", 0.45), 91, waves=2)
    rng_j = random.Random(21)
    x = W * 0.28
    while x < W * 0.72:
        w = rng_j.uniform(120, 200)
        h = rng_j.uniform(40, 80)
        s.rect(x, hz - h, w, h, far("#d9cdb8", "#fde9cf", 0.4))
        s.poly([(x - 14, hz - h), (x + w / 2, hz - h - 40), (x + w + 14, hz - h)], far("#4a4f57", "#fde9cf", 0.5))
        x += w + rng_j.uniform(10, 40)
    land(s, hz, "#d9cdb8")
    # The lane narrows towards its vanishing point on the horizon.
    s.poly([(W * (0.5 - 0.22 * 0.04), hz + (H - hz) * 0.04), (W * (0.5 + 0.22 * 0.04), hz + (H - hz) * 0.04), (W * 0.72, H), (W * 0.28, H)], "#cfc2aa")
    # Townhouses on the left and the reading room with its deep eave on the right.
    a, b = edges(s)
    ground = H * (0.84 if not P else 0.8)
    x = 0
    mw = W * (0.11 if not P else 0.25)
    # Terraced townhouses share the street's line: both stand on the same ground.
    for i in range(2 if not P else 1):
        machiya(s, x, ground, mw, H * (0.32 if not P else 0.22) * (1 - 0.12 * i), noren=["#2f4a7a", "#7a2f3a"][i])
        x += mw
    rx = W * (0.7 if not P else 0.66)
    rw = W - rx
    rh = H * (0.3 if not P else 0.2)
    # The maple grows in the garden behind the reading room.
    maple(s, W * (0.98 if not P else 0.96), ground - rh * 0.9, rh * 1.1, "#d9532f")
    s.rect(rx, ground - rh, rw, rh, "#8a5a33")
    s.poly([(rx - 60, ground - rh), (W + 20, ground - rh), (W, ground - rh - rh * 0.36), (rx + 20, ground - rh - rh * 0.36)], "#4a4f57")
    s.rect(rx - 40, ground - rh - 6, rw + 60, 14, "#3a3f47")
    for k in range(4):
        px = rx + k * rw / 4 + 20
        s.rect(px, ground - rh * 0.86, rw / 4 - 30, rh * 0.7, "#f6efe0")
        for j in range(4):
            s.rect(px, ground - rh * 0.86 + j * rh * 0.175, rw / 4 - 30, 4, "#8a5a33")
        s.rect(px + (rw / 4 - 30) / 2 - 2, ground - rh * 0.86, 4, rh * 0.7, "#8a5a33")
    s.rect(rx - 30, ground - 40, rw + 40, 40, "#a8703f")
    s.rect(rx - 30, ground - 40, rw + 40, 10, "#7a4f2b")
    # A cat asleep on the engawa.
    cx_, cy_ = rx + rw * 0.55, ground - 40
    s.ellipse(cx_, cy_ - 26, 56, 28, "#f0a04b")
    s.circle(cx_ + 48, cy_ - 44, 24, "#f0a04b")
    s.poly([(cx_ + 32, cy_ - 60), (cx_ + 38, cy_ - 84), (cx_ + 50, cy_ - 64)], "#f0a04b")
    s.poly([(cx_ + 52, cy_ - 64), (cx_ + 64, cy_ - 84), (cx_ + 68, cy_ - 58)], "#f0a04b")
    s.stroke("M%s %s q-40 10 -30 -16" % (f(cx_ - 50), f(cy_ - 12)), "#e08a3a", 12)
    s.stroke("M%s %s q6 5 12 0 M%s %s q6 5 12 0" % (f(cx_ + 34), f(cy_ - 46), f(cx_ + 52), f(cy_ - 46)), INK, 3)
    # Books stacked on the engawa and a paper lantern at the door.
    for k in range(3):
        s.rect(rx + 30 + k * 40, ground - 60 - k * 10, 36, 20 + k * 10, [BLUE_DARK, RED, GOLD][k], r=3)
    # Paper lanterns hang from the eaves: the reading room's and the last townhouse's.
    last = 1 if not P else 0
    last_h = H * (0.32 if not P else 0.22) * (1 - 0.12 * last)
    last_eave = ground - last_h * 0.55
    for lx_, hook in ((rx - 20, ground - rh - 4), (x - 30, last_eave)):
        s.line([(lx_, hook), (lx_, hook + 34)], INK, 3)
        s.ellipse(lx_, hook + 84, 36, 52, "#fff3dc")
        s.rect(lx_ - 30, hook + 32, 60, 8, INK)
        s.rect(lx_ - 30, hook + 130, 60, 8, INK)
        s.ellipse(lx_, hook + 84, 50, 70, "#ffe3a0", 0.25)
    # Utility poles and wires over the top edges, potted plants, a bicycle and a vending machine.
    curb = H * 0.03
    pole_wires(s, W * 0.04, ground + curb, H * (0.8 if not P else 0.6) + curb, W * 0.96, H * (0.78 if not P else 0.58) + curb, 60)
    for x in ((W * 0.26, W * 0.3, W * 0.66) if not P else (W * 0.19, W * 0.61)):
        s.rect(x - 26, ground - 50, 52, 50, "#5a6a7a", r=6)
        bush(s, x, ground - 46, 90, "#4f8a4a")
    vx = W * (0.26 if not P else 0.3)
    bicycle(s, W * 0.6, H * 0.95, H * (0.12 if not P else 0.08), "#c9472f")
    s.rect(vx - 70, ground - 260, 140, 260, "#e9eef3", r=10)
    s.rect(vx - 56, ground - 240, 112, 120, "#bfe6ef", r=6)
    for r in range(3):
        for k in range(4):
            s.rect(vx - 48 + k * 26, ground - 232 + r * 38, 18, 30, [RED, BLUE, GOLD, GREEN][(r + k) % 4], r=4)
    s.rect(vx - 50, ground - 90, 100, 24, INK, r=4)


def japan_riverside_park(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.48 if not P else 0.4)
    sky_with(s, "#a9d8f2", "#fff3e4", hz, (0.7, 0.14), "#ffe7b0", [(0.3, 0.16, 260), (0.56, 0.08, 180)])
    # Wooded hills and a five-storey pagoda, far and soft.
    ridge(s, hz, 60, far("#6f8f6a", "#fff3e4", 0.45), 101, waves=1)
    px = W * 0.6
    col = far("#6a4a3a", "#fff3e4", 0.45)
    # The pagoda stands on a wooded knoll, its base sunk a little into the crest under it.
    knoll = [(px - W * 0.14, hz + 30), (px - W * 0.05, hz - H * 0.03), (px + W * 0.05, hz - H * 0.035), (px + W * 0.15, hz + 30)]
    s.path(smooth(knoll, hz + 60), far("#5f8560", "#fff3e4", 0.45))
    base = footing(knoll, px - 65, px + 65) + 6
    for i in range(5):
        w = 130 - i * 16
        y = base - i * 44
        s.rect(px - w * 0.3, y - 34, w * 0.6, 34, col)
        s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (f(px - w / 2 - 10), f(y - 30), f(px - w * 0.3), f(y - 36), f(px - w * 0.2), f(y - 48),
                                                           f(px + w * 0.2), f(y - 48), f(px + w * 0.3), f(y - 36), f(px + w / 2 + 10), f(y - 30)), col)
    s.rect(px - 3, base - 5 * 44 - 60, 6, 60, col)
    # The river winding down the middle with stepping stones.
    bank = hz + H * 0.04
    land(s, bank - 20, "#8cc27a")
    s.path("M%s %s C%s %s %s %s %s %s L%s %s C%s %s %s %s %s %s Z" % (
        f(W * 0.44), f(bank), f(W * 0.4), f(H * 0.7), f(W * 0.2), f(H * 0.85), f(W * 0.22), f(H),
        f(W * 0.86), f(H), f(W * 0.8), f(H * 0.82), f(W * 0.6), f(H * 0.7), f(W * 0.56), f(bank)), "#6fb8d8")
    for i in range(16):
        t = (i + 1) / 17
        y = bank + (H - bank) * t
        s.line([(W * (0.45 - 0.1 * t), y), (W * (0.5 - 0.06 * t), y)], WHITE, 3 + 5 * t, 0.35)
    stepping_stones(s, [(W * (0.3 + 0.08 * k), H * (0.86 - 0.02 * (k % 2))) for k in range(6)], 40 * (1 if not P else 0.8), "#c9c2b5")
    # The wooden arched bridge upstream.
    wooden_arch_bridge(s, W * 0.4, W * 0.62, bank + H * 0.07, H * 0.04, "#b07a48")
    # Maples in autumn at both edges, a stone lantern on the bank.
    for x, y, sz, c in ((0.08, 0.7, 0.46, "#d9532f"), (0.2, 0.62, 0.3, "#e8862f"), (0.9, 0.68, 0.44, "#c93a2a"), (0.78, 0.58, 0.26, "#e86a3a")):
        maple(s, W * x, H * y, H * sz * (0.7 if P else 1), c)
    lx, ly = W * (0.86 if not P else 0.84), H * 0.94
    s.rect(lx - 50, ly - 24, 100, 24, "#a39e95")
    s.rect(lx - 16, ly - 110, 32, 90, "#b6b1a8")
    # The fire-box reaches up into the roof, so the roof's arched underside rests on it.
    s.rect(lx - 50, ly - 184, 100, 74, "#b6b1a8")
    s.rect(lx - 26, ly - 158, 52, 34, "#fff3c0")
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Z" % (f(lx - 80), f(ly - 170), f(lx), f(ly - 230), f(lx + 80), f(ly - 170), f(lx), f(ly - 190), f(lx - 80), f(ly - 170)), "#8f8a82")
    # The finial sits on the roof's peak (the curve's top is halfway to its control point).
    s.rect(lx - 5, ly - 212, 10, 14, "#8f8a82")
    s.circle(lx, ly - 216, 12, "#8f8a82")
    grass_tufts(s, 0, W * 0.2, H * 0.98, "#6aa85a", 20, 20, seed=1)
    # On the bank, not in the stream.
    person(s, W * (0.93 if not P else 0.9), H * 0.95, H * (0.1 if not P else 0.06), "#7a2f3a")
    if P:
        canopy_corner(s, "left", "#d9532f", W * 0.36, seed=5)
        canopy_corner(s, "right", "#e8862f", W * 0.28, seed=6)


def korea_library_courtyard(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.56 if not P else 0.5)
    sky_with(s, "#9fd4f0", "#f3f1e4", hz, (0.36, 0.1), GOLD, [(0.7, 0.14, 220)])
    # Granite peaks behind the roofs.
    mountains(s, [(W * 0.44, H * 0.26, W * 0.2), (W * 0.62, H * 0.2, W * 0.2)], hz, far("#7f8a8f", "#f3f1e4", 0.35))
    ridge(s, hz, 30, far("#4f7a5a", "#f3f1e4", 0.3), 111, waves=2)
    # A stone wall with a tiled cap across the back of the courtyard.
    wy = hz + H * 0.06
    s.rect(0, wy - 90, W, 90, "#d6cdbb")
    rng = random.Random(12)
    for _ in range(70):
        s.ellipse(rng.uniform(0, W), wy - rng.uniform(20, 70), rng.uniform(16, 30), rng.uniform(9, 14), "#bfb5a0")
    s.rect(0, wy - 110, W, 26, "#4a4f57")
    land(s, wy, "#eadfc8")
    # Hanok halls with curved tiled roofs at both edges.
    a, b = edges(s)
    ground = H * (0.84 if not P else 0.78)
    for side in ("left", "right"):
        x0 = -W * 0.02 if side == "left" else b - W * 0.02
        x1 = a + W * 0.02 if side == "left" else W * 1.02
        hh = H * (0.2 if not P else 0.13)
        s.rect(x0, ground - 40, x1 - x0, 40, "#cfc6b4")
        s.rect(x0, ground - hh, x1 - x0, hh - 40, "#f3ecdc")
        n = 5 if not P else 4
        for k in range(n + 1):
            px = x0 + (x1 - x0) * (0.06 + 0.88 * k / n)
            s.rect(px - 12, ground - hh, 24, hh - 40, "#8a5a33")
        for k in range(n):
            px = x0 + (x1 - x0) * (0.06 + 0.88 * (k + 0.5) / n)
            s.rect(px - (x1 - x0) * 0.06, ground - hh * 0.86, (x1 - x0) * 0.12, hh * 0.56, "#fbf6e8")
            for j in range(4):
                s.rect(px - (x1 - x0) * 0.06, ground - hh * 0.86 + j * hh * 0.14, (x1 - x0) * 0.12, 3, "#8a5a33")
        s.rect(x0, ground - hh - 14, x1 - x0, 22, "#3f8a6a")
        s.rect(x0, ground - hh - 22, x1 - x0, 8, "#c9472f")
        hanok_roof(s, x0, x1, ground - hh - 20, H * (0.14 if not P else 0.09))
    # A twisted pine on the left, a persimmon tree with fruit on the right.
    pxp = W * (0.3 if not P else 0.32)
    s.stroke("M%s %s q-40 -120 30 -220 q60 -90 -10 -180" % (f(pxp), f(ground + 40)), "#8a5a3a", 34)
    for dx, dy, w in ((40, -260, 160), (-50, -400, 130), (70, -440, 110)):
        s.stroke("M%s %s Q%s %s %s %s" % (f(pxp + 14), f(ground + dy + 80), f(pxp + dx * 0.3), f(ground + dy + 10), f(pxp + dx * 0.8), f(ground + dy + 4)), "#8a5a3a", 14)
        s.ellipse(pxp + dx, ground + dy, w, w * 0.32, "#2f6a4a")
        s.ellipse(pxp + dx - 20, ground + dy - 10, w * 0.6, w * 0.14, "#3f8a5a")
    kx = W * (0.72 if not P else 0.7)
    ky = ground - H * (0.24 if not P else 0.16)
    # The persimmon's trunk rises into its crown and forks; the fruit hangs among the leaves.
    bark = "#6a4a3a"
    s.stroke("M%s %s Q%s %s %s %s" % (f(kx), f(ground + 40), f(kx + 16), f((ground + ky) / 2), f(kx - 6), f(ky + 50)), bark, 24)
    s.stroke("M%s %s q60 -30 150 -90 M%s %s q-60 -20 -150 -70 M%s %s q-6 -60 14 -120" % (
        f(kx - 6), f(ky + 60), f(kx - 6), f(ky + 54), f(kx - 6), f(ky + 50)), bark, 14)
    for i in range(70):
        a_ = rng.uniform(0, 6.28)
        rr = rng.uniform(0, 1) ** 0.6 * 190
        s.ellipse(kx + math.cos(a_) * rr, ky + math.sin(a_) * rr * 0.55, 26, 13, rng.choice(["#7f8a3a", "#9a8a3a", "#6f7a34"]), rotate=rng.uniform(0, 180))
    for i in range(26):
        a_ = rng.uniform(0, 6.28)
        rr = rng.uniform(0, 1) ** 0.6 * 150
        s.circle(kx + math.cos(a_) * rr, ky + math.sin(a_) * rr * 0.55, 17, "#f07a2a")
        s.circle(kx + math.cos(a_) * rr - 5, ky + math.sin(a_) * rr * 0.55 - 5, 5, "#ffb070")
    # Stone lanterns, jars on a terrace and a reader's low table.
    for k in range(3):
        x = W * (0.06 + k * (0.04 if not P else 0.075))
        s.ellipse(x, H * 0.94, 46, 60, "#6a4a3a")
        s.ellipse(x, H * 0.94 - 54, 30, 10, "#5a3a2a")
    s.rect(W * 0.82, H * 0.9, 200, 20, "#8a5a33", r=4)
    s.rect(W * 0.82 + 20, H * 0.9, 14, 60, "#7a4a2b")
    s.rect(W * 0.82 + 166, H * 0.9, 14, 60, "#7a4a2b")
    s.rect(W * 0.82 + 50, H * 0.9 - 20, 60, 20, BLUE_DARK, r=3)
    if P:
        canopy_corner(s, "left", "#2f6a4a", W * 0.3, seed=12)


def korea_stream_walk(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.44 if not P else 0.38)
    sky_with(s, "#f2a88a", "#fde6d2", hz, (0.5, 0.3 if not P else 0.24), "#ffe4a0", [(0.2, 0.1, 240), (0.8, 0.16, 200)], "#ffe0d8", 0.75)
    # City towers at the edges of the skyline, low in the middle.
    rng = random.Random(13)
    for i in range(14):
        side = i % 2
        x = W * (rng.uniform(0, 0.1) if side == 0 else rng.uniform(0.7, 1.0))
        w = rng.uniform(120, 220)
        h = H * rng.uniform(0.16, 0.34)
        col = far(rng.choice(["#6f8aa0", "#8a9aaa", "#5f7f9a"]), "#fde6d2", 0.35)
        s.rect(x - w / 2, hz - h, w, h, col)
        for k in range(int(h / 40)):
            s.rect(x - w / 2 + 16, hz - h + 20 + k * 40, w - 32, 14, "#ffe6b0", 0.35)
    s.rect(0, hz - 10, W, 20, far("#6f7a6a", "#fde6d2", 0.4))
    # Namsan rising out of the city with the Seoul tower on its crown.
    nx = W * (0.3 if not P else 0.24)
    crown = hz - H * (0.12 if not P else 0.07)
    s.path(smooth([(nx - W * (0.2 if not P else 0.26), hz + 12), (nx - W * 0.08, hz - H * 0.04), (nx, crown),
                   (nx + W * 0.09, hz - H * 0.05), (nx + W * (0.2 if not P else 0.3), hz + 12)], hz + 14), "#5f8f5a")
    s.path(smooth([(nx - W * 0.1, hz + 12), (nx - W * 0.03, crown + H * 0.035), (nx + W * 0.03, crown + H * 0.02), (nx + W * 0.12, hz - H * 0.02),
                   (nx + W * (0.2 if not P else 0.3), hz + 12)], hz + 14), "#4f7f4c", 0.6)
    seoul_tower(s, nx, crown + 6, H * (0.27 if not P else 0.2))
    # Walkways and stone walls stepping down to the stream.
    land(s, hz + 10, "#cfc6b4")
    # The stream and its stone banks run straight to the vanishing point on the horizon.
    top_l, top_r = W * (0.3 if not P else 0.24), W * (0.7 if not P else 0.76)
    vx = W * 0.5

    def across(x, y):
        return vx + (x - vx) * (y - hz) / (H - hz)

    far_y = hz + 10
    s.poly([(across(top_l, far_y), far_y), (across(top_r, far_y), far_y), (top_r, H), (top_l, H)], "#5aa8c8")
    for i in range(18):
        t = (i + 1) / 19
        y = far_y + (H - far_y) * t * t
        xl, xr = across(top_l, y), across(top_r, y)
        s.line([(xl + (xr - xl) * 0.35, y), (xl + (xr - xl) * 0.5, y)], WHITE, 3 + 5 * t, 0.35)
    for side in (-1, 1):
        inner = top_l if side < 0 else top_r
        outer = inner + side * W * 0.08
        s.poly([(across(inner, far_y), far_y), (across(outer, far_y), far_y), (outer, H), (inner, H)], "#a39e95")
        for k in range(10):
            t = (k + 1) / 11
            y = far_y + (H - far_y) * t * t
            s.line([(across(inner, y), y), (across(outer, y), y)], "#8f8a82", 3 + 4 * t)
    # Stepping stones shrink with distance like everything else on the stream.
    for k in range(6):
        y = H * (0.64 + k * 0.06)
        near = (y - hz) / (H * 0.94 - hz)
        stepping_stones(s, [(W * 0.5 + (k % 2 - 0.5) * 40 * near, y)], (60 if not P else 50) * near, "#e9e4da")
    # Willows, reeds and a string of lanterns at the edges.
    willow(s, W * (0.12 if not P else 0.14), H * 0.78, H * (0.42 if not P else 0.28))
    willow(s, W * (0.9 if not P else 0.86), H * 0.74, H * (0.38 if not P else 0.26), "#9fcf6a")
    reeds(s, top_l - 40, top_l + 80, H * 0.98, 160, seed=1)
    reeds(s, top_r - 80, top_r + 40, H * 0.96, 140, seed=2)
    # Lantern strings run from beyond the picture's edge to a post on the walk.
    for x0, x1, y, post in ((0, W * 0.3, H * 0.52, W * 0.3), (W * 0.7, W, H * 0.5, W * 0.7)):
        foot = H * 0.82
        s.rect(post - 9, y - 20, 18, foot - y + 20, "#5a5048")
        s.rect(post - 16, y - 30, 32, 14, "#4a4038", r=4)
        s.ellipse(post, foot, 40, 8, INK, 0.15)
        s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(y), f((x0 + x1) / 2), f(y + 60), f(x1), f(y)), INK, 3, 0.5)
        for k in range(5):
            t = (k + 1) / 6
            x = x0 + (x1 - x0) * t
            yy = (1 - t) ** 2 * y + 2 * (1 - t) * t * (y + 60) + t * t * y
            s.line([(x, yy), (x, yy + 14)], INK, 3, 0.5)
            s.ellipse(x, yy + 46, 26, 34, ["#f26b5a", "#f2b84a", "#5ab4e6"][k % 3])
    person(s, W * 0.16, H * 0.94, H * (0.12 if not P else 0.07), "#3f7fb5")


def seoul_tower(s, x, ground, h):
    """The Seoul tower: a slim white shaft, the ringed observation deck and a banded mast."""
    s.poly([(x - h * 0.045, ground), (x - h * 0.028, ground - h * 0.6), (x + h * 0.028, ground - h * 0.6), (x + h * 0.045, ground)], "#eef0f0")
    s.poly([(x + h * 0.005, ground), (x + h * 0.005, ground - h * 0.6), (x + h * 0.028, ground - h * 0.6), (x + h * 0.045, ground)], "#c9cfd3")
    s.rect(x - h * 0.06, ground - h * 0.12, h * 0.12, h * 0.1, "#d6dadc", r=h * 0.01)
    s.path("M%s %s L%s %s Q%s %s %s %s Z" % (f(x - h * 0.075), f(ground - h * 0.62), f(x + h * 0.075), f(ground - h * 0.62),
                                          f(x), f(ground - h * 0.55), f(x - h * 0.075), f(ground - h * 0.62)), "#d6dadc")
    s.rect(x - h * 0.085, ground - h * 0.72, h * 0.17, h * 0.1, "#eef0f0", r=h * 0.02)
    for k in range(3):
        s.rect(x - h * 0.085, ground - h * (0.705 - k * 0.03), h * 0.17, h * 0.012, "#6f8aa0")
    s.rect(x - h * 0.05, ground - h * 0.76, h * 0.1, h * 0.04, "#d6dadc", r=h * 0.01)
    for k in range(6):
        s.rect(x - h * 0.012, ground - h * (0.8 + k * 0.035), h * 0.024, h * 0.036, RED if k % 2 == 0 else WHITE)
    s.rect(x - h * 0.005, ground - h, h * 0.01, h * 0.04, "#8a8f93")


def taiwan_neighbourhood_arcade(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.56 if not P else 0.5)
    sky_with(s, "#f0b27a", "#fde7c8", hz, (0.5, 0.22), "#ffe9a8", [(0.3, 0.14, 220)], "#ffe6d6", 0.75)
    # Green mountains beyond the end of the street.
    s.path(smooth([(W * 0.3, hz), (W * 0.42, hz - H * 0.14), (W * 0.56, hz - H * 0.1), (W * 0.7, hz)], hz + 2), far("#4f8a5a", "#fde7c8", 0.35))
    land(s, hz, "#b7b0a4")
    # A temple closes the street: red hall, swallowtail ridges and bright ridge ornaments.
    temple_taiwan(s, W * 0.5, hz + 12, W * (0.2 if not P else 0.34))
    # The street, its walls and their arcades all run at one point on the horizon.
    vanish = (W * 0.5, hz)
    road_end = hz + 12
    spread = (road_end - hz) / (H - hz)
    s.poly([(W * (0.5 - 0.28 * spread), road_end), (W * (0.5 + 0.28 * spread), road_end), (W * 0.78, H), (W * 0.22, H)], "#8a8680")
    for i in range(8):
        t = (i + 0.5) / 8
        y = hz + (H - hz) * t ** 1.4
        s.rect(W * 0.5 - 4 - 6 * t, y, 8 + 12 * t, 30 * t + 10, WHITE, opacity=0.6)
    # Arcade buildings on both sides: covered walkways under pillars, upper floors with signs.
    a, b = edges(s)
    near_h = H * (0.86 if not P else 0.7)
    ground = H * 0.92
    quads = {}
    for side, nx, fx, colour in (("left", 0, a, "#e9d2b0"), ("right", W, b, "#d9c3c9")):
        # The row goes on, hazier, towards the temple.
        end = W * (0.42 if side == "left" else 0.58) if not P else W * (0.35 if side == "left" else 0.65)
        row_beyond(s, side, nx, fx, end, ground, near_h, vanish, colour, "#fde7c8", "#3f5366", arcade="#5a4a44")
        q = receding(s, side, nx, fx, ground, near_h, vanish)
        quads[side] = q
        qpoly(s, q, [(0, 0), (1, 0), (1, 1), (0, 1)], colour)
        receding_windows(s, q, 4, 3, "#3f5366", 0.04, 0.62, frame=WHITE)
        # Air conditioners and balconies.
        for c in range(4):
            qrect(s, q, c / 4 + 0.14, 0.2, c / 4 + 0.2, 0.24, "#e9eef3")
        # The arcade: dark covered walk with square pillars and a lit shop inside.
        qrect(s, q, 0, 0.68, 1, 1.0, "#5a4a44")
        qrect(s, q, 0, 0.66, 1, 0.7, shade(colour, 0.2))
        for c in range(5):
            qrect(s, q, c / 4 - 0.03, 0.68, c / 4 + 0.03, 1.0, colour)
        for c in range(4):
            qrect(s, q, c / 4 + 0.06, 0.76, c / 4 + 0.2, 0.98, ["#ffe3a0", "#f6c89a", "#ffe9c0", "#f2b98a"][c], 0.7)
        # Vertical signboards in bright colours, no writing.
        for c in range(4):
            qrect(s, q, c / 4 + 0.21, 0.1, c / 4 + 0.24, 0.58, ["#d9332f", "#f2b01e", "#2a6fb5", "#2f9a5f"][(c + (side == "right")) % 4])
    # Red lanterns strung across the street from one facade to the other.
    for k in range(3):
        u = 0.04 + k * (0.22 if not P else 0.14)
        v = 0.03 if not P else 0.03 + k * 0.1
        x0, y0 = bilinear(quads["left"], u, v)
        x1, y1 = bilinear(quads["right"], 1 - u, v)
        sag = (y0 - y1) * 0 + H * 0.06 * (1 - 0.5 * u)
        for hx, hy in ((x0, y0), (x1, y1)):
            s.circle(hx, hy, 9 * (1 - 0.5 * u), INK, 0.7)
        s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(y0), f((x0 + x1) / 2), f((y0 + y1) / 2 + sag), f(x1), f(y1)), INK, 3, 0.5)
        n = (12 if not P else 10) - 2 * k
        for i in range(n):
            t = (i + 0.5) / n
            if 0.3 < t < 0.7:
                continue
            x = (1 - t) ** 2 * x0 + 2 * (1 - t) * t * (x0 + x1) / 2 + t * t * x1
            y = (1 - t) ** 2 * y0 + 2 * (1 - t) * t * ((y0 + y1) / 2 + sag) + t * t * y1
            lantern(s, x, y + 60 * (1 - 0.45 * u), (110 if not P else 90) * (1 - 0.45 * u), RED if (i + k) % 3 else "#f2b01e")
    # Scooters parked under the arcades.
    for x, c in ((W * (0.08 if not P else 0.13), "#3f8fb0"), (W * (0.86 if not P else 0.84), "#e9eef3"), (W * 0.2, "#d9332f")):
        if P and x == W * 0.2:
            continue
        sy = H * 0.97
        u = H * (0.1 if not P else 0.065)
        # A scooter: wheels, a low deck, the seat body and the front shield with handlebar.
        shadow(s, x, sy, u * 0.9, u * 0.08)
        s.circle(x - u * 0.6, sy - u * 0.2, u * 0.2, INK)
        s.circle(x + u * 0.6, sy - u * 0.2, u * 0.2, INK)
        s.circle(x - u * 0.6, sy - u * 0.2, u * 0.08, "#9aa3ad")
        s.circle(x + u * 0.6, sy - u * 0.2, u * 0.08, "#9aa3ad")
        s.rect(x - u * 0.3, sy - u * 0.32, u * 0.75, u * 0.1, shade(c, 0.25), r=u * 0.04)
        s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s Z" % (f(x - u * 0.9), f(sy - u * 0.25), f(x - u * 0.95), f(sy - u * 0.7), f(x - u * 0.45), f(sy - u * 0.68),
                                                            f(x - u * 0.2), f(sy - u * 0.3), f(x - u * 0.5), f(sy - u * 0.2), f(x - u * 0.9), f(sy - u * 0.25)), c)
        s.rect(x - u * 0.85, sy - u * 0.8, u * 0.5, u * 0.13, INK, r=u * 0.06)
        s.poly([(x + u * 0.35, sy - u * 0.3), (x + u * 0.5, sy - u * 1.0), (x + u * 0.7, sy - u * 1.0), (x + u * 0.62, sy - u * 0.3)], c)
        s.line([(x + u * 0.4, sy - u * 1.05), (x + u * 0.8, sy - u * 1.1)], INK, u * 0.06)
        s.circle(x + u * 0.66, sy - u * 0.86, u * 0.06, "#fff3b0")
    person(s, W * 0.4, H * 0.94, H * (0.11 if not P else 0.07), "#2f9a5f")


def temple_taiwan(s, cx, base, w):
    """A Taiwanese temple front: stone terrace, red hall and doors, a curved tiled roof
    whose ridge splits into upswept swallowtails, with a pearl and coloured shards on it."""
    h = w * 0.5
    s.rect(cx - w * 0.52, base - h * 0.1, w * 1.04, h * 0.1, "#cfc6b4")
    s.rect(cx - w * 0.42, base - h * 0.55, w * 0.84, h * 0.45, "#b8342a")
    for k in range(3):
        dx = (k - 1) * w * 0.27
        s.rect(cx + dx - w * 0.09, base - h * 0.46, w * 0.18, h * 0.36, "#7a1f1a", r=w * 0.01)
        s.circle(cx + dx - w * 0.03, base - h * 0.3, w * 0.012, GOLD)
        s.circle(cx + dx + w * 0.03, base - h * 0.3, w * 0.012, GOLD)
    for k in range(4):
        s.rect(cx - w * 0.42 + k * w * 0.27 - w * 0.02, base - h * 0.55, w * 0.04, h * 0.45, "#8a2a22")
    s.rect(cx - w * 0.46, base - h * 0.6, w * 0.92, h * 0.06, "#2f6a5a")
    roof = "#c8643a"
    ey = base - h * 0.58
    ry = base - h * 0.95
    s.path("M%s %s Q%s %s %s %s L%s %s Q%s %s %s %s L%s %s L%s %s Z" % (
        f(cx - w * 0.62), f(ey - h * 0.14), f(cx - w * 0.55), f(ey + h * 0.02), f(cx - w * 0.4), f(ey),
        f(cx + w * 0.4), f(ey), f(cx + w * 0.55), f(ey + h * 0.02), f(cx + w * 0.62), f(ey - h * 0.14),
        f(cx + w * 0.38), f(ry), f(cx - w * 0.38), f(ry)), roof)
    for k in range(13):
        x = cx - w * 0.36 + k * w * 0.06
        s.line([(x, ry + h * 0.04), (x + (x - cx) * 0.25, ey - h * 0.02)], shade(roof, 0.18), w * 0.008, 0.7)
    # The ridge and its two swallowtails, each split in two prongs curling up.
    s.rect(cx - w * 0.38, ry - h * 0.07, w * 0.76, h * 0.08, "#8a2a22", r=h * 0.02)
    for d in (-1, 1):
        x0 = cx + d * w * 0.36
        for lift, reach, width in ((0.3, 0.12, 0.026), (0.18, 0.09, 0.018)):
            s.stroke("M%s %s Q%s %s %s %s" % (f(x0), f(ry - h * 0.03), f(x0 + d * w * reach * 0.7), f(ry - h * 0.02),
                                            f(x0 + d * w * reach), f(ry - h * lift)), "#8a2a22", w * width)
    for k in range(9):
        x = cx - w * 0.32 + k * w * 0.08
        s.circle(x, ry - h * 0.1, w * 0.018, ["#2f9a5f", "#2a6fb5", GOLD, "#e35aa8"][k % 4])
    s.circle(cx, ry - h * 0.18, w * 0.035, GOLD)
    s.poly([(cx - w * 0.07, ry - h * 0.12), (cx, ry - h * 0.16), (cx + w * 0.07, ry - h * 0.12), (cx, ry - h * 0.09)], "#2f9a5f")


def taiwan_riverside_garden(s):
    W, H, P = s.W, s.H, s.portrait
    hz = H * (0.48 if not P else 0.42)
    sky_with(s, "#8fd0ea", "#f2f7ea", hz, (0.3, 0.12), GOLD, [(0.66, 0.1, 260)])
    # Misty mountains, the river and a slender tower of stacked tiers far off.
    mountains(s, [(W * 0.2, H * 0.18, W * 0.22), (W * 0.76, H * 0.22, W * 0.26)], hz, far("#5f8a7a", "#f2f7ea", 0.45))
    tx = W * 0.6
    col = far("#6f8f9a", "#f2f7ea", 0.4)
    # The tower rises from the city on the far bank, not from the river: a low band of far
    # blocks runs along the shore and hides its foot.
    city = hz - H * 0.012
    for i in range(8):
        w = 60 - i * 2
        s.poly([(tx - w / 2, city - i * 46), (tx + w / 2, city - i * 46), (tx + w / 2 + 8, city - i * 46 - 46), (tx - w / 2 - 8, city - i * 46 - 46)], col)
    s.rect(tx - 3, city - 8 * 46 - 80, 6, 80, col)
    s.rect(tx - 34, city, 68, hz - city + 2, col)
    rng_c = random.Random(17)
    x = W * 0.3
    while x < W * 0.9:
        w = rng_c.uniform(50, 120)
        h = rng_c.uniform(H * 0.008, H * 0.03)
        s.rect(x, hz - h, w, h + 2, far("#8fa9ad", "#f2f7ea", 0.5 + rng_c.uniform(0, 0.1)))
        x += w + rng_c.uniform(0, 30)
    water(s, hz, hz + H * 0.06, "#9fcbd8", "#7fb8cc", seed=13, ripples=10)
    land(s, hz + H * 0.06, "#8cc27a")
    # The lotus pond in the middle-front, a zigzag bridge over it.
    py0 = hz + H * 0.16
    s.path(smooth([(W * 0.22, py0 + 60), (W * 0.5, py0), (W * 0.8, py0 + 40), (W * 0.86, H * 0.86), (W * 0.5, H * 0.96), (W * 0.16, H * 0.86), (W * 0.22, py0 + 60)]), "#5faac4")
    lily_pads(s, W * 0.24, W * 0.44, py0 + 80, H * 0.9, 16, 50, seed=3)
    lily_pads(s, W * (0.56 if not P else 0.52), W * (0.72 if not P else 0.62), py0 + 60, H * 0.88, 12, 50, seed=4)
    # The zigzag bridge stands on short piers from the near bank to the far one, its rail above the deck.
    zz = [(W * 0.3, H * 0.97), (W * 0.42, H * 0.86), (W * 0.36, H * 0.78), (W * 0.5, H * 0.7), (W * 0.44, py0 - 30)]
    s.line([(x, y + 30) for x, y in zz], INK, 30, 0.15)
    for x, y in zz[1:-1] + [((a_[0] + b_[0]) / 2, (a_[1] + b_[1]) / 2) for a_, b_ in zip(zz, zz[1:])]:
        s.rect(x - 7, y, 14, 34, "#8a6a4a")
    s.line(zz, "#b9a98c", 30)
    s.line([(x, y - 5) for x, y in zz], "#e9dcc4", 22)
    rail = [(x, y - 34) for x, y in zz]
    for (xa, ya), (xb, yb) in zip(zz, zz[1:]):
        for k in range(5):
            tk = k / 4
            xk, yk = xa + (xb - xa) * tk, ya + (yb - ya) * tk
            s.line([(xk, yk - 8), (xk, yk - 34)], "#c9472f", 6)
    s.line(rail, "#c9472f", 8)
    # Left: a white wall with a moon gate and a banyan. Right: a pavilion with upturned eaves.
    wx1 = W * (0.26 if not P else 0.3)
    wg = hz + H * (0.3 if not P else 0.26)
    wh = H * (0.22 if not P else 0.15)
    s.rect(0, wg - wh, wx1, wh, "#f6f2ea")
    s.path("M%s %s Q%s %s %s %s Z" % (f(-20), f(wg - wh), f(wx1 / 2), f(wg - wh - 40), f(wx1 + 20), f(wg - wh)), "#4a4f57")
    s.rect(-20, wg - wh - 10, wx1 + 40, 16, "#4a4f57")
    gx = wx1 * 0.6
    s.circle(gx, wg - wh * 0.45, wh * 0.4, "#9fd07a")
    s.circle(gx, wg - wh * 0.45, wh * 0.4 - 12, "#7fbf6a")
    s.rect(gx - wh * 0.4, wg - 4, wh * 0.8, 8, "#d9cdb2")
    bx = W * 0.08
    s.rect(bx - 30, wg - wh * 1.6, 60, wh * 1.6, "#8a6a4a")
    for k in range(8):
        s.line([(bx - 120 + k * 34, wg - wh * 1.2), (bx - 120 + k * 34, wg)], "#8a6a4a", 6)
    s.ellipse(bx, wg - wh * 1.7, W * (0.1 if not P else 0.16), wh * 0.6, "#3f7f4a")
    s.ellipse(bx + 60, wg - wh * 1.9, W * 0.06, wh * 0.4, "#4f9a5a")
    pvx = W * (0.84 if not P else 0.78)
    pvg = H * (0.82 if not P else 0.78)
    pw = W * (0.14 if not P else 0.26)
    ph = H * (0.16 if not P else 0.1)
    # The water pavilion stands on a stone plinth built up from the pond's bed.
    s.rect(pvx - pw * 0.5, pvg + 10, pw * 1.0, H * 0.05, "#a39b8c")
    s.rect(pvx - pw * 0.5, pvg + 10 + H * 0.035, pw * 1.0, H * 0.015, "#7f8a8f")
    s.rect(pvx - pw * 0.52, pvg + 10 + H * 0.05, pw * 1.04, 10, INK, opacity=0.15)
    s.rect(pvx - pw * 0.55, pvg - 20, pw * 1.1, 30, "#e9dcc4")
    for k in range(4):
        s.rect(pvx - pw * 0.42 + k * pw * 0.28 - 10, pvg - ph, 20, ph, "#c9472f")
    s.rect(pvx - pw * 0.44, pvg - ph * 0.35, pw * 0.88, 10, "#c9472f")
    # A short red drum carries the upper roof above the lower one.
    s.rect(pvx - pw * 0.22, pvg - ph * 1.26, pw * 0.44, ph * 0.2, "#c9472f")
    curved_roof(s, pvx, pvg - ph - 10, pw * 1.3, ph * 0.55, "#2f6a5a", tips=False)
    curved_roof(s, pvx, pvg - ph - ph * 0.42, pw * 0.8, ph * 0.4, "#2f6a5a")
    # Lanterns hang from posts on the banks.
    for x, d in ((W * (0.96 if not P else 0.94), -1), (W * (0.12 if not P else 0.1), 1)):
        foot = H * 0.97
        top = foot - H * (0.2 if not P else 0.12)
        s.ellipse(x, foot, 36, 8, INK, 0.15)
        s.rect(x - 8, top, 16, foot - top, "#6a3a2a")
        s.rect(min(x - 8, x + d * 90), top, 98, 12, "#6a3a2a")
        lantern(s, x + d * 74, top + 78, 100, RED)
    bush(s, W * 0.94, H * 0.99, 260, "#4f8a4a", flowers="#f26b8a", seed=9)
    bush(s, W * 0.04, H * 0.99, 240, "#3f7f4a", flowers=WHITE, seed=10)
    if P:
        canopy_corner(s, "right", "#4f8a4a", W * 0.3, seed=7)


WORLDS = {
    "global-story-garden": global_story_garden,
    "global-discovery-harbour": global_discovery_harbour,
    "uk-bookshop-square": uk_bookshop_square,
    "uk-canal-garden": uk_canal_garden,
    "us-neighbourhood-library": us_neighbourhood_library,
    "us-lakeside-pavilion": us_lakeside_pavilion,
    "portugal-tiled-square": portugal_tiled_square,
    "portugal-riverside": portugal_riverside,
    "brazil-neighbourhood-courtyard": brazil_neighbourhood_courtyard,
    "brazil-botanical-walk": brazil_botanical_walk,
    "france-riverside-books": france_riverside_books,
    "france-town-courtyard": france_town_courtyard,
    "germany-river-library": germany_river_library,
    "germany-community-garden": germany_community_garden,
    "scotland-stone-square": scotland_stone_square,
    "scotland-loch-walk": scotland_loch_walk,
    "spain-shaded-plaza": spain_shaded_plaza,
    "spain-coastal-promenade": spain_coastal_promenade,
    "italy-portico-courtyard": italy_portico_courtyard,
    "italy-lakeside-square": italy_lakeside_square,
    "japan-neighbourhood-reading-room": japan_neighbourhood_reading_room,
    "japan-riverside-park": japan_riverside_park,
    "korea-library-courtyard": korea_library_courtyard,
    "korea-stream-walk": korea_stream_walk,
    "taiwan-neighbourhood-arcade": taiwan_neighbourhood_arcade,
    "taiwan-riverside-garden": taiwan_riverside_garden,
}
