#!/usr/bin/env python3
"""Writes the SVG sources of the learning artwork and the list the build renders.

Run it after changing a drawing: `python3 resources/learning/src/generate.py`.
It rewrites only the sources whose text changed, so the build re-renders only
those pictures. Each line of artwork.txt is: source, output address under
/learning, pixel size ("192" or "2560x1440")."""

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import places  # noqa: E402
import scenes  # noqa: E402
import small  # noqa: E402
import worlds  # noqa: E402
from art import Scene  # noqa: E402

written = []
kept = set()
manifest = []


def put(source, text):
    path = os.path.join(HERE, source)
    kept.add(os.path.normpath(path))
    os.makedirs(os.path.dirname(path), exist_ok=True)
    old = open(path, encoding="utf-8").read() if os.path.exists(path) else None
    if old != text:
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        written.append(source)


def picture(source, text, outputs):
    put(source, text)
    for output, size in outputs:
        manifest.append("%s %s %s" % (source, output, size))


def twins(folder, name, text, width, height=None):
    size = str(width) if height is None else "%dx%d" % (width, height)
    double = str(width * 2) if height is None else "%dx%d" % (width * 2, height * 2)
    picture("%s/%s.svg" % (folder, name), text, [("%s/%s.png" % (folder, name), size), ("%s/%s@2x.png" % (folder, name), double)])


def main():
    for pose in small.POSES:
        twins("sarvel", "learn-sarvel-" + pose, small.mascot(pose), 192)
    for code in small.CARDS:
        twins("cards", "learn-card-" + code, small.card(code), 192)
    for topic in scenes.SCENES:
        twins("scenes", "learn-scene-" + topic, scenes.scene(topic), 480, 240)
    for state in small.NODE_CENTRES:
        text = small.node(state)
        picture("nodes/learn-node-%s.svg" % state, text, [
            ("node-masters/learn-node-%s.png" % state, "512"),
            ("nodes/learn-node-%s.png" % state, "96"),
            ("nodes/learn-node-%s@2x.png" % state, "192")])
    twins("rewards", "learn-reward-chest-closed", small.chest(False), 192)
    twins("rewards", "learn-reward-chest-open", small.chest(True), 192)
    twins("rewards", "learn-milestone-badge", small.badge(), 192)
    twins("rewards", "learn-celebration-sparkles", small.sparkles(), 320, 192)
    for name, draw in worlds.ADVENTURES.items():
        s = Scene(1280, 720, name)
        draw(s)
        twins("adventures", "learn-adventure-" + name, s.text(), 640, 360)
    for name, draw in places.WORLDS.items():
        for portrait in (False, True):
            s = Scene(1440 if portrait else 2560, 2560 if portrait else 1440, name)
            draw(s)
            suffix = "-portrait" if portrait else ""
            picture("worlds/learn-world-%s%s.svg" % (name, suffix), s.text(),
                    [("worlds/learn-world-%s%s@2x.webp" % (name, suffix), "%dx%d" % (s.W, s.H))])
    put("artwork.txt", "# source output size, written by generate.py\n" + "\n".join(manifest) + "\n")
    # Sources of pictures that no longer exist would only mislead.
    removed = 0
    for folder, _, files in os.walk(HERE):
        for name in files:
            path = os.path.normpath(os.path.join(folder, name))
            if name.endswith(".svg") and path not in kept:
                os.remove(path)
                removed += 1
    print("%d pictures, %d sources rewritten, %d removed" % (len(manifest), len(written), removed))


if __name__ == "__main__":
    main()
