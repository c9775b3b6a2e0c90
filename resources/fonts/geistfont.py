#!/usr/bin/env python3
"""Builds one TrueType face of the Geist font from the web subsets of @fontsource/geist.

usage: geistfont.py <output.ttf> <subset.woff> [<subset.woff> ...]

The package ships each weight split by script (latin, latin-ext, cyrillic) and only
in web formats; Qt wants one face per weight, so the subsets are unpacked and merged.
"""
import os
import sys
import tempfile

from fontTools import merge
from fontTools.ttLib import TTFont


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, sources = argv[1], argv[2:]
    with tempfile.TemporaryDirectory() as folder:
        plain = []
        for index, source in enumerate(sources):
            font = TTFont(source)
            font.flavor = None
            path = os.path.join(folder, "%d.ttf" % index)
            font.save(path)
            plain.append(path)
        merged = merge.Merger().merge(plain) if len(plain) > 1 else TTFont(plain[0])
        partial = output + ".part"
        merged.save(partial)
        os.replace(partial, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
