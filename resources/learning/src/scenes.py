"""The eight interest scenes (2:1) of the learner profile, full-bleed tiles."""

import math

from art import *
from small import sparkle

W, H = 960, 480


def scene_animals(s):
    sky(s, "#bfe8fb", "#eef9ff")
    sun(s, 800, 96, 40)
    clouds(s, [(0.2, 0.22, 200), (0.55, 0.16, 150)])
    ridge(s, 300, 30, "#a9d98a", 3, waves=2)
    ridge(s, 350, 24, "#7fc267", 5, waves=3)
    tree_round(s, 96, 360, 190, GREEN)
    tree_round(s, 880, 350, 150, "#58a257")
    # A sheep.
    shadow(s, 600, 420, 80, 12)
    for x in (560, 586, 620, 646):
        s.rect(x, 380, 12, 42, INK, r=5)
    for dx, dy, r in ((-40, 0, 34), (-10, -14, 38), (26, -8, 36), (50, 8, 28), (0, 16, 36)):
        s.circle(600 + dx, 360 + dy, r, WHITE)
    s.ellipse(680, 344, 26, 22, INK)
    s.ellipse(664, 330, 14, 7, INK, rotate=-30)
    s.circle(688, 340, 4, WHITE)
    # A rabbit.
    shadow(s, 360, 424, 44, 8)
    s.ellipse(360, 400, 36, 28, "#c9a27a")
    s.circle(392, 374, 20, "#c9a27a")
    s.ellipse(388, 338, 7, 24, "#c9a27a", rotate=-10)
    s.ellipse(402, 340, 7, 24, "#b38b63", rotate=12)
    s.circle(324, 396, 10, WHITE)
    s.circle(398, 370, 4, INK)
    # A bird and flowers.
    flowers(s, 150, 520, 440, [GOLD, BLUSH, WHITE], 14, 7, seed=3)
    birds(s, [(420, 120), (470, 96)], 18)


def scene_space(s):
    sky(s, "#101c3a", "#28305e")
    import random as rnd
    rng = rnd.Random(4)
    for _ in range(60):
        s.circle(rng.uniform(0, W), rng.uniform(0, H * 0.8), rng.uniform(1.5, 3.5), WHITE, rng.uniform(0.4, 0.9))
    sparkle(s, 140, 90, 14, "#fff3b0")
    sparkle(s, 600, 60, 10, "#fff3b0")
    # A ringed planet.
    # A ringed planet: the far half of the ring passes behind it, the near half in front.
    s.begin("rotate(-14 760 170)")
    s.path("M606 170 A154 40 0 0 1 914 170 L880 170 A120 28 0 0 0 640 170 Z", "#d9a24f")
    s.end()
    s.circle(760, 170, 78, "#e8855b")
    s.path("M700 120 Q760 150 834 140 L838 150 Q760 164 696 132 Z", "#f2a979", 0.8)
    s.path("M690 196 Q760 214 832 196 L830 206 Q760 224 692 206 Z", "#d9704a", 0.7)
    s.begin("rotate(-14 760 170)")
    s.path("M606 170 A154 40 0 0 0 914 170 L880 170 A120 28 0 0 1 640 170 Z", "#f5c46b")
    s.end()
    # The moon's surface and a rocket.
    s.path(smooth([(0, 400), (200, 380), (480, 410), (760, 390), (960, 404)], H), "#c9cfe0")
    for x, y, r in ((160, 430, 24), (420, 448, 16), (720, 436, 28)):
        s.ellipse(x, y, r, r * 0.35, "#a9b0c6")
    s.begin("rotate(28 330 230)")
    s.path("M330 100 C370 140 372 230 360 300 L300 300 C288 230 290 140 330 100 Z", "#f2f5fa")
    s.path("M330 100 C346 116 356 132 362 150 L298 150 C304 132 314 116 330 100 Z", RED)
    s.circle(330, 200, 22, BLUE_DARK)
    s.circle(330, 200, 15, "#8fd3f4")
    s.path("M300 260 L272 320 L304 300 Z M360 260 L388 320 L356 300 Z", RED)
    s.path("M312 300 Q330 360 348 300 Z", ORANGE)
    s.end()


def scene_sport(s):
    sky(s, "#bfe8fb", "#f0faff")
    clouds(s, [(0.75, 0.2, 180), (0.3, 0.14, 140)])
    # Stands at the back.
    s.rect(0, 170, W, 90, "#6d7fa6")
    for i in range(40):
        s.circle(14 + i * 24, 196 + (i % 3) * 18, 8, [RED, GOLD, WHITE, BLUE][i % 4], 0.9)
    s.rect(0, 250, W, H - 250, "#59a852")
    for i in range(6):
        s.rect(i * 160, 250, 80, H - 250, "#64b35c")
    # The goal at the end of the pitch: the goal line, the goal area and the penalty area before it.
    s.line([(0, 318), (W, 318)], WHITE, 5, 0.8)
    s.line([(8, 318), (-20, 352), (330, 352), (312, 318)], WHITE, 4, 0.8)
    s.line([(500, 318), (560, 420), (-20, 420)], WHITE, 4, 0.8)
    s.stroke("M220 420 Q300 452 380 420", WHITE, 4, 0.8)
    s.ellipse(300, 392, 8, 3, WHITE, 0.9)
    s.rect(40, 200, 12, 120, WHITE)
    s.rect(260, 200, 12, 120, WHITE)
    s.rect(40, 196, 232, 12, WHITE)
    s.poly([(52, 208), (260, 208), (240, 226), (70, 226)], WHITE, 0.25)
    for i in range(8):
        s.line([(60 + i * 28, 210), (70 + i * 26, 312)], WHITE, 2, 0.45)
    for i in range(4):
        s.line([(52, 230 + i * 22), (260, 230 + i * 22)], WHITE, 2, 0.3)
    # The player has just kicked: the ball flies towards the goal.
    s.stroke("M600 432 Q470 230 360 250", WHITE, 5, 0.5)
    s.ellipse(356, 420, 34, 7, INK, 0.18)
    s.circle(340, 256, 34, WHITE)
    s.circle(340, 256, 34, INK, 0.06)
    s.circle(340, 256, 10, INK)
    for a in range(0, 360, 72):
        r = math.radians(a - 90)
        s.circle(340 + math.cos(r) * 22, 256 + math.sin(r) * 22, 7, INK)
    person(s, 640, 446, 160, ORANGE, hair=WOOD_DARK, kick=-1)


def scene_travel(s):
    sky(s, "#8fd3f4", "#e6f6fd")
    sun(s, 140, 100, 38)
    clouds(s, [(0.45, 0.26, 200), (0.85, 0.18, 160)])
    ridge(s, 330, 40, "#9ccfae", 2)
    water(s, 360, 480, "#4cb0dc", "#2d8fc4", seed=2, ripples=10)
    # A hot-air balloon and a plane.
    s.circle(300, 150, 62, RED)
    s.path("M300 88 Q268 150 300 212 Q332 150 300 88 Z", GOLD)
    s.line([(262, 196), (284, 250)], INK, 3)
    s.line([(338, 196), (316, 250)], INK, 3)
    s.rect(282, 246, 36, 26, WOOD, r=4)
    s.begin("rotate(-10 690 110)")
    s.path("M600 110 Q600 96 620 96 L780 96 Q806 100 806 110 Q806 120 780 124 L620 124 Q600 124 600 110 Z", WHITE)
    s.path("M690 104 L640 60 L664 60 L730 104 Z M690 118 L650 160 L674 160 L730 118 Z", BLUE)
    s.path("M610 100 L596 74 L614 74 L640 100 Z", BLUE)
    for i in range(6):
        s.circle(690 + i * 16, 108, 4, BLUE_DARK)
    s.end()
    # A suitcase on the shore.
    s.path(smooth([(0, 404), (260, 416), (560, 412), (760, 400), (960, 396)], H + 2), SAND)
    s.rect(700, 330, 140, 100, ORANGE, r=14)
    s.stroke("M748 332 v-18 h44 v18", WOOD_DARK, 8)
    s.rect(730, 330, 12, 100, "#d98a1a")
    s.rect(798, 330, 12, 100, "#d98a1a")
    s.ellipse(770, 434, 80, 8, INK, 0.15)
    palm(s, 120, 440, 220, 0.2)
    # The sailboat rides on the water beyond the beach.
    boat(s, 470, 390, 100, WHITE, sail="#ffffff")


def scene_nature(s):
    sky(s, "#a7dcf5", "#f3fbff")
    # The sun stands in open sky over the saddle between two peaks, clear of both.
    sun(s, 690, 60, 34)
    mountains(s, [(260, 240, 220), (520, 300, 260), (780, 220, 220)], 330, "#7f9fc2", "#f4f8fb")
    ridge(s, 330, 16, "#6aa874", 6, waves=4)
    water(s, 340, 420, "#6cc3e8", "#3ea0d2", seed=7, ripples=10)
    s.rect(0, 410, W, 70, GREEN)
    for x, sz in ((60, 200), (150, 260), (830, 240), (910, 190)):
        tree_cone(s, x, 440, sz)
    flowers(s, 240, 720, 450, [GOLD, WHITE, BLUSH], 16, 7, seed=2)


def scene_food(s):
    sky(s, "#fff1dc", "#ffe6c4")
    # A window and a table.
    s.rect(640, 40, 240, 180, "#bfe8fb", r=16)
    s.rect(752, 40, 16, 180, WHITE)
    s.rect(640, 122, 240, 14, WHITE)
    # The counter: its top seen from a little above (where things stand), then its front edge.
    s.rect(0, 290, W, 190, "#e0b07a")
    s.rect(0, 290, W, 56, "#ebc491")
    s.rect(0, 346, W, 16, "#c9955c")
    for i in range(6):
        s.rect(i * 180, 362, 90, 118, "#e8bd8a", opacity=0.5)
    # A bowl of salad, bread, fruit and a cup, each resting on the counter's top.
    s.ellipse(300, 330, 130, 12, INK, 0.12)
    s.circle(260, 250, 34, GREEN)
    s.circle(320, 240, 38, GREEN_LIGHT)
    s.circle(360, 262, 26, RED)
    s.circle(230, 270, 18, RED)
    s.path("M160 260 L440 260 Q430 330 300 332 Q170 330 160 260 Z", "#f5f7fa")
    s.path("M160 260 L440 260 L436 276 L164 276 Z", BLUE, 0.8)
    s.ellipse(560, 318, 100, 12, INK, 0.12)
    s.path("M470 316 Q470 248 560 246 Q650 248 650 316 Z", "#d99a4e")
    for x in (520, 560, 600):
        s.stroke("M%s 264 q10 12 0 30" % x, "#b87a34", 6)
    s.ellipse(732, 330, 28, 6, INK, 0.12)
    s.circle(730, 302, 30, "#e2483d")
    s.stroke("M730 274 q4 -14 14 -18", WOOD_DARK, 5)
    s.ellipse(792, 332, 24, 5, INK, 0.12)
    s.circle(790, 308, 26, GOLD)
    s.ellipse(860, 326, 54, 8, INK, 0.12)
    s.path("M820 262 L900 262 L892 324 L828 324 Z", WHITE)
    s.stroke("M900 276 q26 4 20 22 q-6 14 -24 12", WHITE, 8)
    s.rect(828, 262, 64, 12, "#8b5a2b", opacity=0.8)
    s.stroke("M846 242 q-8 -14 4 -26 M866 242 q-8 -14 4 -26", "#c9b39a", 5, 0.7)


def scene_technology(s):
    sky(s, "#dcecff", "#f4f9ff")
    # A circuit pattern in the back.
    for i in range(9):
        y = 40 + i * 46
        s.line([(0, y), (120 + i * 17, y), (150 + i * 17, y + 20), (260, y + 20)], "#b9d4f2", 4)
        s.circle(260, y + 20, 7, "#b9d4f2")
        s.line([(W, y), (W - 120 - i * 13, y), (W - 150 - i * 13, y + 20), (W - 250, y + 20)], "#b9d4f2", 4)
        s.circle(W - 250, y + 20, 7, "#b9d4f2")
    # The desk everything stands on.
    s.rect(0, 404, W, H - 404, "#cfdcea")
    s.rect(0, 400, W, 8, "#b9c8d8")
    # A laptop.
    s.ellipse(480, 420, 260, 18, INK, 0.14)
    s.rect(300, 140, 360, 240, "#2e3b4a", r=18)
    s.rect(316, 156, 328, 208, s.gradient([(0, "#2aa5e3"), (1, "#0a6fa8")]), r=8)
    s.rect(340, 190, 140, 18, WHITE, opacity=0.85, r=9)
    s.rect(340, 226, 220, 14, WHITE, opacity=0.5, r=7)
    s.rect(340, 256, 180, 14, WHITE, opacity=0.5, r=7)
    s.circle(580, 300, 36, ORANGE)
    s.poly([(570, 284), (570, 316), (598, 300)], WHITE)
    s.path("M240 380 L720 380 L690 414 L270 414 Z", "#c7d0da")
    s.rect(430, 384, 100, 8, "#a9b4c0", r=4)
    # A phone and a small robot.
    s.ellipse(765, 404, 54, 8, INK, 0.14)
    s.rect(720, 234, 90, 170, INK, r=16)
    s.rect(728, 250, 74, 132, "#8fd3f4", r=6)
    s.circle(765, 304, 16, WHITE, 0.8)
    # The phone stands upright in a small dock.
    s.path("M704 404 L712 384 L818 384 L826 404 Z", "#a9b4c0")
    s.rect(712, 382, 106, 6, "#c7d0da", r=3)
    s.ellipse(185, 404, 50, 8, INK, 0.14)
    s.rect(130, 260, 110, 100, "#e9eef3", r=22)
    s.rect(160, 356, 50, 48, "#c7d0da", r=8)
    s.circle(162, 300, 12, BLUE_DARK)
    s.circle(208, 300, 12, BLUE_DARK)
    s.rect(168, 328, 36, 8, ORANGE, r=4)
    s.line([(185, 260), (185, 230)], INK, 5)
    s.circle(185, 226, 10, RED)


def scene_music(s):
    sky(s, "#f4e5ff", "#fff3f8")
    # Piano keys along the floor.
    s.rect(0, 360, W, 120, WHITE)
    for i in range(21):
        s.line([(i * 48, 360), (i * 48, 480)], "#c9c9d6", 3)
        if i % 7 not in (2, 6):
            s.rect(i * 48 + 32, 360, 30, 70, INK, r=4)
    s.rect(0, 352, W, 12, PURPLE)
    # A guitar resting on its stand on the floor.
    s.line([(300, 336), (262, 362)], INK, 7)
    s.line([(356, 330), (398, 362)], INK, 7)
    s.line([(330, 300), (350, 362)], INK, 6)
    s.begin("translate(330 350) rotate(-14) scale(0.84) translate(-330 -406)")
    s.rect(318, 40, 24, 200, WOOD_DARK, r=6)
    s.rect(308, 20, 44, 40, INK, r=8)
    s.circle(330, 250, 70, ORANGE)
    s.circle(330, 320, 86, ORANGE)
    s.circle(330, 262, 22, INK)
    s.rect(300, 330, 60, 14, WOOD_DARK, r=5)
    for dx in (-9, -3, 3, 9):
        s.line([(330 + dx, 50), (330 + dx, 336)], WHITE, 1.5, 0.8)
    s.end()
    s.stroke("M286 342 Q330 366 372 336", INK, 8)
    # Notes floating up.
    for x, y, c in ((560, 160, PURPLE), (660, 110, BLUE), (780, 180, BLUSH), (860, 90, ORANGE)):
        s.ellipse(x, y, 20, 15, c, rotate=-20)
        s.rect(x + 15, y - 80, 7, 80, c)
        s.path("M%s %s q30 10 26 44 q-8 -24 -26 -24 Z" % (f(x + 15), f(y - 80)), c)
    s.stroke("M520 260 q60 -40 120 0 t120 0 t120 0", PURPLE, 6, 0.5)
    sparkle(s, 120, 80, 16, GOLD)
    sparkle(s, 470, 60, 10, BLUSH)


SCENES = {
    "animals": scene_animals, "space": scene_space, "sport": scene_sport, "travel": scene_travel,
    "nature": scene_nature, "food": scene_food, "technology": scene_technology, "music": scene_music,
}


def scene(topic):
    s = Scene(W, H, 11)
    SCENES[topic](s)
    return s.text()
