#!/usr/bin/python3
# SPDX-License-Identifier: MIT
"""The page-strip export of digitstrip-cli done with Pillow, for bench/cli_compare.sh: open the face,
draw each digit in one bit at the em size into an 18 x 32 cell (the top-left of the character cell at
(0, 0), the baseline one Windows ascent below it), turn and cut the cell into the 8 x 72 strip and save
it as a BMP.
    pillow_strips.py FONT_FILE EM_PIXELS PREFIX   (writes PREFIX0.bmp ... PREFIX9.bmp)"""
import struct
import sys

from PIL import Image, ImageDraw, ImageFont

CELL_WIDTH, CELL_HEIGHT = 18, 32
STRIP_WIDTH, STRIP_HEIGHT = 8, 72
BANDS = 4


def windows_ascent(path, em):
    """The OS/2 table's usWinAscent scaled to the em, rounded: Pillow only offers the ascender."""
    with open(path, "rb") as f:
        data = f.read()
    (tables,) = struct.unpack_from(">H", data, 4)
    offsets = {}
    for i in range(tables):
        tag, _, offset, _ = struct.unpack_from(">4sIII", data, 12 + 16 * i)
        offsets[tag] = offset
    (units_per_em,) = struct.unpack_from(">H", data, offsets[b"head"] + 18)
    (ascent,) = struct.unpack_from(">H", data, offsets[b"OS/2"] + 74)
    return (ascent * em + units_per_em // 2) // units_per_em


def main():
    font_file, em, prefix = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    font = ImageFont.truetype(font_file, em)
    baseline = windows_ascent(font_file, em)
    for digit in range(10):
        cell = Image.new("1", (CELL_WIDTH, CELL_HEIGHT), 1)
        ImageDraw.Draw(cell).text((0, baseline), str(digit), font=font, fill=0, anchor="ls")
        # Turned clockwise, band p (cell rows 8p ... 8p + 7) lies in columns 24 - 8p ... 31 - 8p, its
        # bottom row on the left: it goes unchanged to strip rows 18p ... 18p + 17.
        turned = cell.transpose(Image.Transpose.ROTATE_270)
        strip = Image.new("1", (STRIP_WIDTH, STRIP_HEIGHT), 1)
        for p in range(BANDS):
            left = CELL_HEIGHT - 8 * (p + 1)
            strip.paste(turned.crop((left, 0, left + 8, CELL_WIDTH)), (0, CELL_WIDTH * p))
        strip.save(f"{prefix}{digit}.bmp")


if __name__ == "__main__":
    main()
