"""The small learning pictures: the mascot's poses, the picture cards, the
interest scenes, the path nodes and the rewards."""

import math

from art import *


# ---------------------------------------------------------------- the mascot

BELLY_FEATHERS = "M103 186 l5 5 l5 -5 M123 186 l5 5 l5 -5 M143 186 l5 5 l5 -5 M113 202 l5 5 l5 -5 M133 202 l5 5 l5 -5"


def owl(s, eyes="open", beak="closed", left_wing=None, right_wing=None, blush=True, feet=True, ground=True):
    """Sarvel as in the brand mascot; wings given as (cx, cy, rotation) or None for resting.
    Standing on the ground, it casts a shadow there."""
    if ground:
        s.ellipse(128, 238, 66, 9, INK, 0.12)
    s.add('<path d="M62 86 L70 28 L110 62 Z M194 86 L186 28 L146 62 Z" fill="#0a7fbd" stroke="#0a7fbd" stroke-width="8" stroke-linejoin="round"/>')
    lw = left_wing or (46, 160, -14)
    rw = right_wing or (210, 160, 14)
    s.ellipse(lw[0], lw[1], 18, 38, BLUE_DARK, rotate=lw[2])
    s.ellipse(rw[0], rw[1], 18, 38, BLUE_DARK, rotate=rw[2])
    s.ellipse(128, 142, 86, 90, BLUE)
    s.ellipse(128, 176, 54, 52, BLUE_LIGHT)
    # Feather tips on the belly: small chevrons in staggered rows, not a mouth.
    s.stroke(BELLY_FEATHERS, "#b9e1f5", 4)
    if feet:
        s.ellipse(106, 230, 15, 7, ORANGE)
        s.ellipse(150, 230, 15, 7, ORANGE)
    if blush:
        s.circle(70, 152, 10, BLUSH, 0.55)
        s.circle(186, 152, 10, BLUSH, 0.55)
    s.circle(98, 118, 27, WHITE)
    s.circle(158, 118, 27, WHITE)
    if eyes == "open":
        s.circle(101, 121, 12, INK)
        s.circle(155, 121, 12, INK)
        s.circle(105, 116, 4, WHITE)
        s.circle(159, 116, 4, WHITE)
    elif eyes == "up":
        s.circle(103, 113, 12, INK)
        s.circle(157, 113, 12, INK)
        s.circle(107, 108, 4, WHITE)
        s.circle(161, 108, 4, WHITE)
    elif eyes == "side":
        s.circle(108, 122, 12, INK)
        s.circle(165, 122, 12, INK)
        s.circle(112, 117, 4, WHITE)
        s.circle(169, 117, 4, WHITE)
    elif eyes == "happy":
        s.stroke("M86 124 Q98 108 110 124 M146 124 Q158 108 170 124", INK, 7)
    elif eyes == "closed":
        s.stroke("M86 118 Q98 130 110 118 M146 118 Q158 130 170 118", INK, 6)
    if beak == "closed":
        s.add('<path d="M119 146 h18 l-9 13 z" fill="#f5a524" stroke="#f5a524" stroke-width="5" stroke-linejoin="round"/>')
    elif beak == "open":
        s.add('<path d="M117 143 h22 l-11 9 z" fill="#f5a524" stroke="#f5a524" stroke-width="5" stroke-linejoin="round"/>')
        s.ellipse(128, 158, 9, 7, "#7a2e3a")
        s.add('<path d="M121 160 h14 l-7 8 z" fill="#e0901a" stroke="#e0901a" stroke-width="4" stroke-linejoin="round"/>')
    elif beak == "smile":
        s.add('<path d="M119 146 h18 l-9 13 z" fill="#f5a524" stroke="#f5a524" stroke-width="5" stroke-linejoin="round"/>')


def sparkle(s, x, y, r, colour=ORANGE, opacity=1.0):
    s.path("M%s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Q%s %s %s %s Z" % (
        f(x), f(y - r), f(x + r * 0.15), f(y - r * 0.15), f(x + r), f(y), f(x + r * 0.15), f(y + r * 0.15), f(x), f(y + r),
        f(x - r * 0.15), f(y + r * 0.15), f(x - r), f(y), f(x - r * 0.15), f(y - r * 0.15), f(x), f(y - r)), colour, opacity)


def pose_welcome(s):
    owl(s, eyes="happy", right_wing=(214, 96, -150))
    # Motion arcs beside the waving wing.
    s.stroke("M222 50 q12 12 10 30 M234 38 q16 18 13 42", ORANGE, 6)


def pose_discovery(s):
    # The right wing reaches down to the magnifying glass's handle and grips its end, so the
    # glass is held, not floating; the lens stands up in front of the body. Its ring is ink, not
    # the wing's blue, and stays inside the body's outline, so ring and wing read as two shapes.
    owl(s, eyes="side", right_wing=(212, 186, -11))
    s.line([(182, 197), (224, 222)], WOOD_DARK, 12)
    s.circle(162, 184, 30, INK)
    s.circle(162, 184, 23, "#d9f1fc")
    s.ellipse(154, 176, 8, 12, WHITE, 0.8, rotate=40)
    s.ellipse(217, 218, 9, 13, BLUE_DARK, rotate=-45)
    sparkle(s, 226, 140, 12, ORANGE)
    sparkle(s, 34, 70, 8, ORANGE, 0.8)


def pose_listening(s):
    owl(s, eyes="closed", beak="smile")
    # A headset over the head, cups over the ears.
    s.stroke("M52 126 Q54 20 128 20 Q202 20 204 126", "#e08a12", 10)
    s.rect(34, 104, 34, 56, ORANGE, r=14)
    s.rect(188, 104, 34, 56, ORANGE, r=14)
    s.rect(42, 114, 14, 36, "#ffc864", r=6)
    s.rect(200, 114, 14, 36, "#ffc864", r=6)
    for i, (x, y) in enumerate(((16, 60), (238, 72))):
        s.circle(x, y, 6, BLUE)
        s.rect(x + 4, y - 34, 4, 34, BLUE)
        s.path("M%s %s q14 4 12 18 q-6 -10 -12 -8 Z" % (f(x + 4), f(y - 34)), BLUE)


def pose_speaking(s):
    owl(s, eyes="open", beak="open", left_wing=(40, 150, 20))
    # Sound lines leaving the open beak, outside the body.
    for i, r in enumerate((14, 26, 38)):
        x = 222 + 9 * i
        s.stroke("M%s %s A%s %s 0 0 1 %s %s" % (f(x), f(150 - r * 0.7), f(r), f(r), f(x), f(150 + r * 0.7)),
                 ORANGE if i != 1 else BLUE_DARK, 7 - i)


def pose_encouraging(s):
    owl(s, eyes="happy", beak="open", left_wing=(36, 86, 150), right_wing=(220, 86, -150))
    sparkle(s, 22, 34, 14, ORANGE)
    sparkle(s, 236, 30, 12, ORANGE)
    sparkle(s, 128, 12, 9, BLUSH)
    s.circle(16, 132, 5, BLUSH)
    s.circle(242, 128, 5, BLUE)


def pose_resting(s):
    # Asleep on a branch under a crescent moon: high up, so no shadow on a ground.
    s.circle(212, 42, 22, "#ffe7a1")
    s.path("M212 20 A22 22 0 1 0 234 50 A18 18 0 1 1 212 20 Z", "#ffd766")
    sparkle(s, 180, 24, 6, "#ffd766")
    sparkle(s, 30, 40, 7, "#ffd766")
    s.begin("translate(0 -8)")
    owl(s, eyes="closed", beak="closed", feet=False, left_wing=(52, 166, -4), right_wing=(204, 166, 4), ground=False)
    s.end()
    s.stroke("M6 232 Q120 216 250 226", WOOD_DARK, 16)
    s.stroke("M60 226 q16 -18 36 -20", WOOD_DARK, 8)
    s.ellipse(100, 204, 18, 8, GREEN, rotate=-20)
    s.ellipse(214, 218, 16, 7, GREEN_DARK, rotate=10)
    s.ellipse(104, 224, 14, 6, ORANGE)
    s.ellipse(152, 224, 14, 6, ORANGE)


POSES = {
    "welcome": pose_welcome,
    "discovery": pose_discovery,
    "listening": pose_listening,
    "speaking": pose_speaking,
    "encouraging": pose_encouraging,
    "resting": pose_resting,
}


def mascot(pose):
    s = Svg(256, 256)
    POSES[pose](s)
    return s.text()


# ---------------------------------------------------------------- picture cards

def card_base(s, colour, ground=True, ground_line=214):
    """The card's disc and, for things that stand on the ground, their shadow, centred on the
    line where they touch the ground."""
    s.circle(128, 128, 116, colour)
    if ground:
        s.ellipse(128, ground_line, 80, 12, INK, 0.1)


def card_cat(s):
    card_base(s, "#fde7cf")
    s.stroke("M176 196 Q232 190 214 130 Q208 112 196 118", "#e9933d", 16)
    s.ellipse(128, 170, 54, 44, "#f0a04b")
    s.ellipse(128, 182, 30, 30, "#fbe0bf")
    s.poly([(80, 96), (88, 44), (118, 76)], "#f0a04b")
    s.poly([(176, 96), (168, 44), (138, 76)], "#f0a04b")
    s.poly([(90, 84), (94, 60), (110, 78)], BLUSH)
    s.poly([(166, 84), (162, 60), (146, 78)], BLUSH)
    s.ellipse(128, 104, 54, 46, "#f0a04b")
    s.path("M112 62 q4 12 0 22 M128 60 v24 M144 62 q-4 12 0 22", "#d9822f")
    s.stroke("M112 62 q4 12 0 20 M128 60 v22 M144 62 q-4 12 0 20", "#d9822f", 5)
    s.ellipse(108, 104, 9, 11, INK)
    s.ellipse(148, 104, 9, 11, INK)
    s.circle(111, 100, 3, WHITE)
    s.circle(151, 100, 3, WHITE)
    s.poly([(121, 118), (135, 118), (128, 126)], BLUSH)
    s.stroke("M128 126 q-6 8 -14 4 M128 126 q6 8 14 4", INK, 3.5)
    s.stroke("M96 120 h-28 M96 128 l-26 6 M160 120 h28 M160 128 l26 6", INK, 2.5, 0.5)
    s.ellipse(106, 210, 16, 9, "#f0a04b")
    s.ellipse(150, 210, 16, 9, "#f0a04b")


def card_dog(s):
    card_base(s, "#e2f1dd")
    s.stroke("M178 178 Q206 168 208 136", "#b5793f", 14)
    s.ellipse(128, 176, 50, 40, "#c88a4c")
    s.ellipse(128, 186, 26, 26, "#f3dcc0")
    s.ellipse(128, 108, 52, 48, "#c88a4c")
    s.ellipse(78, 112, 18, 38, "#8a5a2e", rotate=18)
    s.ellipse(178, 112, 18, 38, "#8a5a2e", rotate=-18)
    s.ellipse(128, 128, 28, 20, "#f3dcc0")
    s.circle(108, 100, 9, INK)
    s.circle(148, 100, 9, INK)
    s.circle(111, 97, 3, WHITE)
    s.circle(151, 97, 3, WHITE)
    s.ellipse(128, 120, 12, 8, INK)
    s.stroke("M128 128 v6 M128 134 q-8 6 -14 0 M128 134 q8 6 14 0", INK, 3.5)
    s.ellipse(136, 146, 7, 9, "#ef6f7f")
    s.rect(98, 150, 60, 10, RED, r=5)
    s.circle(128, 164, 7, GOLD)
    s.ellipse(104, 212, 16, 9, "#c88a4c")
    s.ellipse(152, 212, 16, 9, "#c88a4c")


def card_bird(s):
    # It perches on a branch in the air: no shadow on a ground.
    card_base(s, "#dff1fb", ground=False)
    s.stroke("M40 196 Q128 180 220 196", WOOD_DARK, 10)
    s.ellipse(186, 186, 16, 7, GREEN, rotate=-20)
    s.poly([(156, 150), (214, 124), (206, 150)], "#e0584a")
    s.ellipse(126, 140, 52, 46, "#ef6b55")
    s.ellipse(118, 156, 32, 26, "#ffd3a8")
    s.ellipse(144, 142, 30, 20, "#c7483d", rotate=-20)
    s.circle(96, 108, 32, "#ef6b55")
    s.poly([(58, 108), (70, 96), (72, 118)], ORANGE)
    s.circle(90, 102, 7, INK)
    s.circle(92, 100, 2.5, WHITE)
    s.line([(112, 184), (110, 196)], ORANGE, 5)
    s.line([(136, 184), (138, 196)], ORANGE, 5)


def card_fish(s):
    # It swims: no shadow on a ground.
    card_base(s, "#d8f0fb", ground=False)
    s.poly([(180, 128), (226, 92), (218, 128), (226, 164)], "#f08a3a")
    s.ellipse(124, 128, 66, 44, ORANGE)
    s.path("M104 88 Q128 60 156 90 Z", "#f08a3a")
    s.path("M112 168 Q126 186 142 168 Z", "#f08a3a")
    s.stroke("M126 92 q-14 36 0 72 M150 96 q-10 32 0 64", WHITE, 8, 0.8)
    s.circle(88, 118, 10, WHITE)
    s.circle(86, 118, 6, INK)
    s.stroke("M62 136 q8 4 14 0", INK, 3.5)
    s.circle(60, 70, 8, WHITE, 0.9)
    s.circle(44, 50, 5, WHITE, 0.9)
    s.circle(74, 46, 4, WHITE, 0.9)
    s.stroke("M40 206 q16 -10 32 0 q16 10 32 0", WATER_DARK, 5, 0.6)


def card_tree(s):
    card_base(s, "#e5f3d8")
    s.ellipse(128, 210, 74, 10, GREEN_DARK, 0.35)
    s.rect(116, 138, 24, 74, WOOD_DARK, r=6)
    s.stroke("M128 170 q20 -10 30 -30", WOOD_DARK, 8)
    s.circle(84, 124, 42, "#4f9f52")
    s.circle(172, 124, 42, "#4f9f52")
    s.circle(128, 82, 56, GREEN)
    s.circle(110, 70, 26, GREEN_LIGHT)
    s.circle(128, 140, 36, GREEN)
    for x, y in ((96, 100), (160, 96), (140, 136), (104, 146)):
        s.circle(x, y, 7, RED)


def card_apple(s):
    card_base(s, "#fde2dd")
    s.path("M128 78 C90 56 46 80 52 134 C58 184 96 216 128 200 C160 216 198 184 204 134 C210 80 166 56 128 78 Z", "#e2483d")
    s.path("M128 78 C160 62 196 82 200 126 C186 98 160 88 128 96 Z", "#c73a31", 0.7)
    s.ellipse(88, 116, 12, 22, WHITE, 0.45, rotate=20)
    s.stroke("M128 82 Q126 60 138 44", WOOD_DARK, 8)
    # The leaf grows out of the stem: its base lies on the stem's curve.
    s.path("M129 62 Q158 28 190 44 Q168 76 129 62 Z", GREEN)


def _ball_geometry(tilt_x, tilt_y):
    """A football's patches: the truncated icosahedron's pentagons and seams on a unit sphere,
    turned by the two tilts (radians)."""
    phi = (1 + 5 ** 0.5) / 2
    raw = []
    for a in (-1, 1):
        for b in (-phi, phi):
            raw += [(0, a, b), (a, b, 0), (b, 0, a)]

    def unit(v):
        n = math.sqrt(sum(c * c for c in v))
        return tuple(c / n for c in v)

    def turn(v):
        x, y, z = v
        y, z = y * math.cos(tilt_x) - z * math.sin(tilt_x), y * math.sin(tilt_x) + z * math.cos(tilt_x)
        x, z = x * math.cos(tilt_y) + z * math.sin(tilt_y), -x * math.sin(tilt_y) + z * math.cos(tilt_y)
        return x, y, z

    verts = [turn(v) for v in raw]
    edges = [(i, j) for i in range(12) for j in range(i + 1, 12)
             if abs(sum((verts[i][k] - verts[j][k]) ** 2 for k in range(3)) - 4) < 1e-6]
    pentagons = []
    for i, v in enumerate(verts):
        ring = [unit(tuple(v[k] + (verts[j][k] - v[k]) / 3 for k in range(3))) for a, b in edges if i in (a, b) for j in [b if a == i else a]]
        centre = unit(v)
        # Order the five corners around the patch's centre.
        along = sum(ring[0][k] * centre[k] for k in range(3))
        ref = unit(tuple(ring[0][k] - along * centre[k] for k in range(3)))
        side = unit((centre[1] * ref[2] - centre[2] * ref[1], centre[2] * ref[0] - centre[0] * ref[2], centre[0] * ref[1] - centre[1] * ref[0]))
        ring.sort(key=lambda q: math.atan2(sum(q[k] * side[k] for k in range(3)), sum(q[k] * ref[k] for k in range(3))))
        pentagons.append(ring)
    seams = []
    for a, b in edges:
        va, vb = verts[a], verts[b]
        seams.append((unit(tuple(va[k] + (vb[k] - va[k]) / 3 for k in range(3))), unit(tuple(va[k] + 2 * (vb[k] - va[k]) / 3 for k in range(3)))))
    return pentagons, seams


def _on_sphere(points, steps=6):
    """Points along the great-circle arcs between consecutive corners (closed)."""
    out = []
    for a, b in zip(points, points[1:] + points[:1]):
        for k in range(steps):
            t = k / steps
            q = tuple(a[i] + (b[i] - a[i]) * t for i in range(3))
            n = math.sqrt(sum(c * c for c in q))
            out.append(tuple(c / n for c in q))
    return out


def card_ball(s):
    # A football: a white sphere with black pentagons and seams that follow its curve,
    # shaded on the side away from the light, casting a shadow on the ground.
    card_base(s, "#fff0c8")
    # It rests on the ground: its lowest point meets the middle of its shadow.
    cx, cy, r = 128, 132, 80
    s.circle(cx, cy, r, "#cfd6de")
    s.circle(cx - 7, cy - 7, r * 0.9, WHITE)
    pentagons, seams = _ball_geometry(0.42, -0.3)

    def screen(q):
        x, y, z = q
        if z < 0:
            n = math.hypot(x, y) or 1
            x, y = x / n, y / n
        return cx + x * r, cy - y * r

    for a, b in seams:
        if a[2] > 0 and b[2] > 0:
            s.line([screen(q) for q in _on_sphere([a, b], 6)[:7]], "#8a949e", 3)
    for ring in pentagons:
        points = _on_sphere(ring)
        if max(q[2] for q in points) <= 0.02:
            continue
        s.poly([screen(q) for q in points], INK)


def card_bicycle(s):
    # The wheels (hubs at 156, radius 44) stand on the ground along the shadow's middle line.
    card_base(s, "#dcefff", ground_line=200)
    for x in (70, 186):
        s.circle(x, 156, 44, INK)
        s.circle(x, 156, 36, "#eaf6ff")
        s.circle(x, 156, 7, INK)
        for a in range(0, 180, 45):
            r = math.radians(a)
            s.line([(x - math.cos(r) * 35, 156 - math.sin(r) * 35), (x + math.cos(r) * 35, 156 + math.sin(r) * 35)], INK, 2, 0.4)
    s.line([(70, 156), (112, 156), (94, 98), (70, 156)], "#e2483d", 10)
    s.line([(112, 156), (168, 100), (94, 98)], "#e2483d", 10)
    s.line([(186, 156), (168, 100), (160, 76)], "#e2483d", 10)
    s.line([(150, 74), (176, 70)], INK, 9)
    s.rect(76, 84, 40, 12, INK, r=6)
    s.circle(112, 156, 10, "#a33")
    s.line([(112, 156), (122, 170)], INK, 6)


def card_book(s):
    card_base(s, "#e6eefc")
    s.path("M128 70 Q88 50 40 60 L40 186 Q88 176 128 196 Z", WHITE)
    s.path("M128 70 Q168 50 216 60 L216 186 Q168 176 128 196 Z", "#f4f8ff")
    s.path("M36 64 L36 196 Q88 186 128 206 Q168 186 220 196 L220 64 L216 64 L216 186 Q168 176 128 196 Q88 176 40 186 L40 64 Z", BLUE_DARK)
    s.path("M36 196 Q88 186 128 206 Q168 186 220 196 L220 206 Q168 196 128 216 Q88 196 36 206 Z", BLUE)
    for i in range(5):
        y = 86 + i * 18
        s.line([(56, y), (112, y + 6)], "#9fb6d6", 5)
        s.line([(144, y + 6), (200 - (30 if i == 4 else 0), y)], "#9fb6d6", 5)
    s.path("M176 56 L176 110 L188 98 L200 110 L200 56 Z", RED)


def card_rocket(s):
    # It flies: no shadow on a ground.
    card_base(s, "#e3e5fb", ground=False)
    for x, y, r in ((60, 70, 4), (196, 60, 5), (70, 170, 3), (200, 160, 4)):
        sparkle(s, x, y, r * 2.5, GOLD)
    s.path("M104 168 L82 204 L116 190 Z", "#e2483d")
    s.path("M152 168 L174 204 L140 190 Z", "#e2483d")
    s.path("M128 186 Q110 212 128 236 Q146 212 128 186 Z", ORANGE)
    s.path("M128 194 Q118 210 128 224 Q138 210 128 194 Z", GOLD)
    s.path("M128 28 C162 56 166 120 154 190 L102 190 C90 120 94 56 128 28 Z", "#f2f5fa")
    s.path("M128 28 C162 56 166 120 154 190 L136 190 C146 120 144 60 128 28 Z", "#d3dbe8")
    s.path("M128 28 C140 38 148 50 152 64 L104 64 C108 50 116 38 128 28 Z", "#e2483d")
    s.circle(128, 104, 18, BLUE_DARK)
    s.circle(128, 104, 12, "#8fd3f4")
    s.rect(116, 160, 24, 34, "#e2483d", r=6)


def card_water(s):
    # A falling drop: no shadow on a ground.
    card_base(s, "#d6f0fb", ground=False)
    s.path("M128 36 C150 76 188 118 188 156 A60 60 0 0 1 68 156 C68 118 106 76 128 36 Z", WATER)
    s.path("M128 36 C150 76 188 118 188 156 A60 60 0 0 1 150 212 C176 180 170 110 128 36 Z", WATER_DARK, 0.7)
    s.ellipse(100, 150, 12, 26, WHITE, 0.6, rotate=15)
    s.circle(56, 90, 10, WATER, 0.8)
    s.circle(206, 100, 8, WATER, 0.8)


def card_sun(s):
    # The sun is in the sky: no shadow on a ground.
    card_base(s, "#fff3cf", ground=False)
    for i in range(12):
        a = math.radians(i * 30)
        s.line([(128 + math.cos(a) * 64, 128 + math.sin(a) * 64), (128 + math.cos(a) * (96 if i % 2 == 0 else 86),
                                                                    128 + math.sin(a) * (96 if i % 2 == 0 else 86))], ORANGE, 12)
    s.circle(128, 128, 56, GOLD)
    s.circle(116, 114, 24, "#ffe27a", 0.8)
    s.circle(108, 126, 6, INK)
    s.circle(148, 126, 6, INK)
    s.stroke("M110 146 Q128 162 146 146", INK, 5)
    s.circle(96, 142, 8, BLUSH, 0.6)
    s.circle(160, 142, 8, BLUSH, 0.6)


CARDS = {
    "cat": card_cat, "dog": card_dog, "bird": card_bird, "fish": card_fish, "tree": card_tree, "apple": card_apple,
    "ball": card_ball, "bicycle": card_bicycle, "book": card_book, "rocket": card_rocket, "water": card_water, "sun": card_sun,
}


def card(code):
    s = Svg(256, 256)
    CARDS[code](s)
    return s.text()


# ---------------------------------------------------------------- path nodes

NODE_CENTRES = {
    "lesson-locked": (37.263, 40.43),
    "review": (37.244, 40.573),
    "lesson-done": (37.2, 40.581),
    "lesson-ready": (37.123, 40.458),
}

NODE_COLOURS = {
    "lesson-locked": ("#c5ccd3", "#98a3ad", "#7d8791"),
    "review": (ORANGE, "#d9861a", WHITE),
    "lesson-done": ("#4fb56a", "#34904f", WHITE),
    "lesson-ready": (BLUE, BLUE_DARK, WHITE),
}


def node(state):
    """A round button in a 76-unit square; the disc's centre is where the path expects it."""
    s = Svg(76, 76)
    cx, cy = NODE_CENTRES[state]
    face, rim, mark = NODE_COLOURS[state]
    s.ellipse(cx, cy + 6, 30, 9, INK, 0.16)
    s.circle(cx, cy + 3.4, 30, rim)
    s.circle(cx, cy, 30, face)
    s.ellipse(cx - 8, cy - 15, 13, 6, WHITE, 0.28, rotate=-18)
    if state == "lesson-locked":
        s.rect(cx - 10, cy - 3, 20, 16, mark, r=3)
        s.stroke("M%s %s v-5 a6 6 0 0 1 12 0 v5" % (f(cx - 6), f(cy - 3)), mark, 3.6)
        s.circle(cx, cy + 4, 2.4, face)
    elif state == "review":
        # A circular arrow, three quarters round, its head at the upper left.
        s.stroke("M%s %s A12 12 0 1 1 %s %s" % (f(cx + 6), f(cy - 10.4), f(cx - 10.4), f(cy - 6)), mark, 4.4)
        s.poly([(cx - 5.6, cy - 14.2), (cx - 4.9, cy - 2.4), (cx - 15.8, cy - 9.6)], mark)
    elif state == "lesson-done":
        s.stroke("M%s %s l7 7 l14 -15" % (f(cx - 12), f(cy + 1)), mark, 6)
    else:
        s.path("M%s %s q-8 -4 -15 -2 v20 q8 -2 15 2 Z" % (f(cx - 1), f(cy - 9)), mark)
        s.path("M%s %s q8 -4 15 -2 v20 q-8 -2 -15 2 Z" % (f(cx + 1), f(cy - 9)), mark)
        s.path("M%s %s q-8 -4 -15 -2 v2 q8 -2 15 2 Z" % (f(cx - 1), f(cy + 13)), tint(face, 0.5))
    return s.text()


# ---------------------------------------------------------------- rewards

def chest(opened):
    s = Svg(256, 256)
    s.ellipse(128, 222, 96, 14, INK, 0.16)
    if opened:
        s.circle(128, 112, 86, GOLD, 0.18)
        s.circle(128, 112, 60, GOLD, 0.25)
        # The lid thrown back.
        s.path("M46 104 L60 40 Q128 20 196 40 L210 104 Z", "#8e5530")
        s.path("M58 96 L70 50 Q128 32 186 50 L198 96 Z", "#5e3620")
        s.rect(40, 118, 176, 100, WOOD, r=12)
        s.rect(40, 118, 176, 14, "#c58a52", r=6)
        for x, y, c in ((86, 110, GOLD), (112, 100, "#ffe27a"), (140, 104, GOLD), (168, 112, "#ffd04a"), (100, 118, GOLD), (154, 120, "#ffe27a")):
            s.circle(x, y, 14, c)
            s.circle(x - 4, y - 4, 4, WHITE, 0.6)
        s.poly([(124, 92), (136, 76), (148, 92), (136, 108)], "#4fc3f7")
        sparkle(s, 60, 60, 14, "#ffd766")
        sparkle(s, 204, 64, 12, "#ffd766")
        sparkle(s, 128, 34, 10, WHITE)
    else:
        s.rect(40, 118, 176, 100, WOOD, r=12)
        s.path("M40 126 Q40 62 128 60 Q216 62 216 126 Z", "#b87a44")
        s.path("M40 126 Q40 62 128 60 Q216 62 216 126 L216 136 L40 136 Z", "#9a6134", 0.35)
        s.ellipse(100, 82, 40, 10, WHITE, 0.15, rotate=-8)
    for x in (70, 186):
        s.rect(x - 9, 118, 18, 100, GOLD, r=3)
        if not opened:
            s.path("M%s 126 Q%s 66 %s 62 L%s 62 Q%s 66 %s 126 Z" % (x - 9, x - 9, x - 2, x + 9, x + 9, x + 9), GOLD)
    s.rect(40, 160, 176, 8, INK, opacity=0.12)
    s.rect(110, 120, 36, 44, "#ffd766", r=8)
    s.circle(128, 138, 7, WOOD_DARK)
    s.rect(125, 138, 6, 14, WOOD_DARK, r=2)
    return s.text()


def badge():
    s = Svg(256, 256)
    s.poly([(88, 150), (60, 238), (92, 222), (110, 246), (126, 166)], BLUE_DARK)
    s.poly([(168, 150), (196, 238), (164, 222), (146, 246), (130, 166)], BLUE)
    s.ellipse(128, 226, 60, 8, INK, 0.1)
    s.circle(128, 110, 86, "#e39a1c")
    s.circle(128, 104, 86, GOLD)
    s.circle(128, 104, 66, "#ffd966")
    pts = []
    for i in range(10):
        a = math.radians(-90 + i * 36)
        r = 46 if i % 2 == 0 else 20
        pts.append((128 + math.cos(a) * r, 106 + math.sin(a) * r))
    s.poly(pts, ORANGE)
    s.ellipse(96, 56, 22, 10, WHITE, 0.4, rotate=-35)
    return s.text()


def sparkles():
    s = Svg(320, 192)
    import random as rnd
    rng = rnd.Random(7)
    colours = [GOLD, ORANGE, BLUSH, BLUE, "#4fb56a"]
    for x, y, r, c in ((40, 56, 20, 0), (280, 48, 22, 0), (70, 150, 14, 1), (252, 146, 16, 2), (160, 24, 12, 3),
                       (112, 92, 9, 0), (210, 100, 10, 1), (20, 116, 8, 3), (304, 112, 9, 4)):
        sparkle(s, x, y, r, colours[c])
    for _ in range(26):
        x = rng.uniform(8, 312)
        y = rng.uniform(8, 184)
        if 96 < x < 224 and 48 < y < 170:
            continue
        c = rng.choice(colours)
        if rng.random() < 0.5:
            s.circle(x, y, rng.uniform(3, 6), c)
        else:
            s.rect(x, y, rng.uniform(6, 12), rng.uniform(3, 5), c, r=1.5,
                   extra=' transform="rotate(%d %s %s)"' % (rng.randint(0, 180), f(x), f(y)))
    return s.text()
