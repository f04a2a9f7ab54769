#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a Windows raster font (an FNT file, version 2) with the digits 0 and 1 only.

    make_fnt_font.py OUT FAMILY

GDI draws such a face but gives no bytes of it (it is not an sfnt), so the text renderer must draw it
with GDI. 13 pixels tall, ascent 11; "1" is a three-pixel flag on a one-pixel stem.
"""
import struct
import sys

HEIGHT = 13
ASCENT = 11
FIRST, LAST = 0x30, 0x31
# Rows of each glyph, "#" ink, from the top of the cell; every glyph is 6 pixels wide.
GLYPHS = {
    0x30: ["......", "......", ".###..", "#...#.", "#..##.", "#.#.#.", "##..#.",
           "#...#.", "#...#.", ".###..", "......", "......", "......"],
    0x31: ["......", "......", "..#...", ".##...", "..#...", "..#...", "..#...",
           "..#...", "..#...", ".###..", "......", "......", "......"],
}
WIDTH = 6
HEADER = 118  # the version 2 header
ENTRY = 4  # version 2 character table entry: width, offset (16 bits each)


def column_bytes(rows):
    """A glyph's bits as FNT stores them: one byte column of 8 pixels after another, each top to bottom."""
    out = bytearray()
    for column in range(0, WIDTH, 8):
        for row in rows:
            byte = 0
            for bit in range(8):
                x = column + bit
                if x < WIDTH and row[x] == "#":
                    byte |= 0x80 >> bit
            out.append(byte)
    return bytes(out)


def main():
    out, family = sys.argv[1], sys.argv[2]
    codes = list(range(FIRST, LAST + 1))
    # One more entry than there are characters: the table ends with a sentinel (here the default char).
    table_size = (len(codes) + 1) * ENTRY
    bits_offset = HEADER + table_size
    bitmaps = [column_bytes(GLYPHS[code]) for code in codes]
    bitmaps.append(bitmaps[0])
    offsets = []
    position = bits_offset
    for bitmap in bitmaps:
        offsets.append(position)
        position += len(bitmap)
    face_offset = position
    face = family.encode("ascii") + b"\0"
    size = face_offset + len(face)

    header = struct.pack(
        "<HI60sHHHHHHHBBBHBHHBHHBBBBHIIII",
        0x200, size, b"Made for digitstrip's tests",
        0,  # raster
        10, 96, 96, ASCENT,
        0, 0,  # internal and external leading
        0, 0, 0,  # italic, underline, strike-out
        400, 0,  # weight, ANSI character set
        0, HEIGHT,  # variable pitch
        0x20 | 0x01,  # FF_SWISS, variable pitch
        WIDTH, WIDTH,
        FIRST, LAST, 0, 0,  # default and break characters, relative to the first
        0,  # bytes per row of the whole-font bitmap: none in version 2
        0, face_offset, 0, bits_offset)
    header += b"\0"  # reserved
    assert len(header) == HEADER, len(header)
    table = b"".join(struct.pack("<HH", WIDTH, offset) for offset in offsets)
    with open(out, "wb") as f:
        f.write(header + table + b"".join(bitmaps) + face)


if __name__ == "__main__":
    main()
