#!/usr/bin/env python3
"""Builds the renderer tests' font: a TrueType face of its own family with a Regular style only.

Usage: make_test_font.py OUTPUT FAMILY

Its shapes are rectangles on a 1000-unit em, so that at an em of 20 pixels (50 units a pixel) every edge
falls on a pixel boundary and the tests can state the pixels exactly. It has no hinting instructions.

  cell     ascent 900, descent 300 (OS/2 Windows values): 1.2 em. The typographic values and the
           horizontal header say 800 and 200 instead, so a renderer that read them would place and
           size everything differently.
  "1"      the rectangle x 100..300, y 0..700; advance 500
  "0"      the ring between x 100..400, y 0..700 and its counter x 200..300, y 100..600; advance 500
  underline  top 150 below the baseline, 100 thick (post table)
"""

import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen

UNITS_PER_EM = 1000
ASCENT = 900
DESCENT = 300
OTHER_ASCENT = 800
OTHER_DESCENT = 200
ADVANCE = 500


def rectangle(pen, x0, y0, x1, y1, outer):
    # TrueType fills clockwise contours; a counter runs the other way.
    corners = [(x0, y0), (x0, y1), (x1, y1), (x1, y0)]
    if not outer:
        corners.reverse()
    pen.moveTo(corners[0])
    for corner in corners[1:]:
        pen.lineTo(corner)
    pen.closePath()


def glyph(*rectangles):
    pen = TTGlyphPen(None)
    for r in rectangles:
        rectangle(pen, *r)
    return pen.glyph()


def main():
    output, family = sys.argv[1], sys.argv[2]
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder([".notdef", "zero", "one"])
    builder.setupCharacterMap({ord("0"): "zero", ord("1"): "one"})
    builder.setupGlyf({
        ".notdef": TTGlyphPen(None).glyph(),
        "zero": glyph((100, 0, 400, 700, True), (200, 100, 300, 600, False)),
        "one": glyph((100, 0, 300, 700, True)),
    })
    glyf = builder.font["glyf"]
    builder.setupHorizontalMetrics({name: (ADVANCE, getattr(glyf[name], "xMin", 0))
                                    for name in builder.font.getGlyphOrder()})
    builder.setupHorizontalHeader(ascent=OTHER_ASCENT, descent=-OTHER_DESCENT)
    postscript_name = family.replace(" ", "") + "-Regular"
    builder.setupNameTable({
        "familyName": family,
        "styleName": "Regular",
        "uniqueFontIdentifier": postscript_name,
        "fullName": family + " Regular",
        "psName": postscript_name,
        "version": "Version 1.0",
    })
    builder.setupOS2(usWeightClass=400, fsSelection=0x40, sTypoAscender=OTHER_ASCENT, sTypoDescender=-OTHER_DESCENT,
                     sTypoLineGap=0, usWinAscent=ASCENT, usWinDescent=DESCENT)
    builder.setupPost(underlinePosition=-150, underlineThickness=100)
    builder.save(output)


if __name__ == "__main__":
    main()
