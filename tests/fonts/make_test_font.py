#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Builds the font tests' fonts: a TrueType face of its own family, one style a file (Regular or Bold).

Usage: make_test_font.py OUTPUT FAMILY [--bold] [--symbol] [--east-asian] [--legacy-family NAME]
                         [--localized-family LANG=NAME] [--notice COPYRIGHT LICENCE URL] [--escaped]
       make_test_font.py --copies N DIRECTORY PREFIX

  --bold              the file is the family's Bold style (weight 700) instead of its Regular one
  --symbol            the characters sit at U+F000 + code in one Microsoft symbol character map
                      (platform 3, encoding 0) instead of a Unicode one, as in a symbol-set face
  --east-asian        the OS/2 code pages name Japanese (JIS) besides Latin 1, as a CJK face's do, so that
                      Windows lists a vertical-writing family ("@FAMILY") for it as well
  --legacy-family     FAMILY becomes the typographic family (name 16) and NAME the family (name 1),
                      as in a face that belongs to a larger family under another name
  --localized-family  adds the family (name 1) in another language, e.g. de=Name
  --notice            the copyright (name 0), licence description (13) and licence URL (14) the font
                      states; without it the font states none
  --escaped           FAMILY and the notice hold Python escapes ("\\u000A" for a line feed), for names
                      that a command line cannot carry
  --copies            writes N such fonts into DIRECTORY, each of a family of its own ("PREFIX 0000",
                      "PREFIX 0001", ...), to stand for a well-stocked machine in the face list's benchmark

Its shapes are rectangles on a 1000-unit em, so that at an em of 20 pixels (50 units a pixel) every edge
falls on a pixel boundary and the tests can state the pixels exactly. It has no hinting instructions.

  cell     ascent 900, descent 300 (OS/2 Windows values): 1.2 em. The typographic values and the
           horizontal header say 800 and 200 instead, so a renderer that read them would place and
           size everything differently.
  "1"      the rectangle x 100..300, y 0..700; advance 500
  "0"      the ring between x 100..400, y 0..700 and its counter x 200..300, y 100..600; advance 500
  underline  top 150 below the baseline, 100 thick (post table)
"""

import argparse
import os

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import newTable
from fontTools.ttLib.tables._c_m_a_p import cmap_format_4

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


def symbol_character_map(font, mapping):
    subtable = cmap_format_4(4)
    subtable.platformID = 3
    subtable.platEncID = 0
    subtable.language = 0
    subtable.cmap = {0xF000 + code: name for code, name in mapping.items()}
    table = newTable("cmap")
    table.tableVersion = 0
    table.tables = [subtable]
    font["cmap"] = table


def build(family, symbol=False, legacy_family=None, localized_families=(), bold=False, east_asian=False,
          notice=None):
    builder = FontBuilder(UNITS_PER_EM, isTTF=True)
    builder.setupGlyphOrder([".notdef", "zero", "one"])
    mapping = {ord("0"): "zero", ord("1"): "one"}
    if symbol:
        symbol_character_map(builder.font, mapping)
    else:
        builder.setupCharacterMap(mapping)
    builder.setupGlyf({
        ".notdef": TTGlyphPen(None).glyph(),
        "zero": glyph((100, 0, 400, 700, True), (200, 100, 300, 600, False)),
        "one": glyph((100, 0, 300, 700, True)),
    })
    glyf = builder.font["glyf"]
    builder.setupHorizontalMetrics({name: (ADVANCE, getattr(glyf[name], "xMin", 0))
                                    for name in builder.font.getGlyphOrder()})
    builder.setupHorizontalHeader(ascent=OTHER_ASCENT, descent=-OTHER_DESCENT)
    style = "Bold" if bold else "Regular"
    postscript_name = "".join(c for c in family if c.isascii() and c.isalnum()) + "-" + style
    names = {
        "familyName": family,
        "styleName": style,
        "uniqueFontIdentifier": postscript_name,
        "fullName": family + " " + style,
        "psName": postscript_name,
        "version": "Version 1.0",
    }
    if notice:
        names["copyright"], names["licenseDescription"], names["licenseInfoURL"] = notice
    if legacy_family:
        names["typographicFamily"] = family
        names["familyName"] = legacy_family
    if localized_families:
        names["familyName"] = {"en": names["familyName"]}
        for entry in localized_families:
            language, name = entry.split("=", 1)
            names["familyName"][language] = name
    builder.setupNameTable(names)
    os2 = dict(usWeightClass=700 if bold else 400, fsSelection=0x20 if bold else 0x40, sTypoAscender=OTHER_ASCENT, sTypoDescender=-OTHER_DESCENT,
               sTypoLineGap=0, usWinAscent=ASCENT, usWinDescent=DESCENT)
    if symbol:
        os2.update(ulCodePageRange1=1 << 31, usFirstCharIndex=0xF030, usLastCharIndex=0xF031)
    elif east_asian:
        os2.update(ulCodePageRange1=(1 << 17) | 1)
    builder.setupOS2(**os2)
    builder.setupPost(underlinePosition=-150, underlineThickness=100)
    builder.font["head"].macStyle = 1 if bold else 0
    return builder


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("output")
    parser.add_argument("family")
    parser.add_argument("--bold", action="store_true")
    parser.add_argument("--symbol", action="store_true")
    parser.add_argument("--east-asian", action="store_true")
    parser.add_argument("--legacy-family")
    parser.add_argument("--localized-family", action="append", default=[])
    parser.add_argument("--copies", type=int)
    parser.add_argument("--notice", nargs=3)
    parser.add_argument("--escaped", action="store_true")
    args = parser.parse_args()
    if args.escaped:
        unescape = lambda text: text.encode("ascii").decode("unicode_escape")
        args.family = unescape(args.family)
        args.notice = [unescape(text) for text in args.notice] if args.notice else None
    if args.copies is None:
        build(args.family, args.symbol, args.legacy_family, args.localized_family, args.bold,
              args.east_asian, args.notice).save(args.output)
        return
    os.makedirs(args.output, exist_ok=True)
    for i in range(args.copies):
        family = "%s %04d" % (args.family, i)
        build(family).save(os.path.join(args.output, family.replace(" ", "") + ".ttf"))


if __name__ == "__main__":
    main()
