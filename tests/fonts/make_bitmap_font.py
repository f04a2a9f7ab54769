#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the font tests' bitmap-only face: a BDF font of its own family, 8 pixels high, with "0" and "1".

Usage: make_bitmap_font.py OUTPUT FAMILY

BDF is plain text, so no library is needed. The face has no outlines at all: it stands for the bitmap
faces (PCF, BDF, sfnt files with bitmap strikes only) that the picker marks apart from outline faces.
"""

import sys

# Eight rows of eight pixels each, as BDF writes them: one hexadecimal byte a row, leftmost pixel highest.
GLYPHS = {
    "zero": (ord("0"), ["3C", "42", "42", "42", "42", "42", "42", "3C"]),
    "one": (ord("1"), ["08", "18", "08", "08", "08", "08", "08", "1C"]),
}


def main():
    output, family = sys.argv[1], sys.argv[2]
    lines = [
        "STARTFONT 2.1",
        "FONT -Digitstrip-%s-Medium-R-Normal--8-80-75-75-C-80-ISO10646-1" % family,
        "SIZE 8 75 75",
        "FONTBOUNDINGBOX 8 8 0 0",
        "STARTPROPERTIES 8",
        'COPYRIGHT "Copyright 2026 the Digitstrip tests"',
        'NOTICE "Free to use in the tests."',
        'FOUNDRY "Digitstrip"',
        'FAMILY_NAME "%s"' % family,
        "FONT_ASCENT 8",
        "FONT_DESCENT 0",
        'CHARSET_REGISTRY "ISO10646"',
        'CHARSET_ENCODING "1"',
        "ENDPROPERTIES",
        "CHARS %d" % len(GLYPHS),
    ]
    for name, (code, rows) in GLYPHS.items():
        lines += ["STARTCHAR " + name, "ENCODING %d" % code, "SWIDTH 750 0", "DWIDTH 8 0", "BBX 8 8 0 0",
                  "BITMAP"] + rows + ["ENDCHAR"]
    lines.append("ENDFONT")
    with open(output, "w", encoding="ascii") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
