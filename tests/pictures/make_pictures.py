#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the picture reader's test files in FOLDER: one small picture of a known pattern in each kind
and storage the reader must take, and a few it must refuse.

    make_pictures.py FOLDER

The pattern is 7 x 5 pixels and asymmetric, so a swapped axis or a mirrored row shows. decode_test.cpp
computes the same pattern. Pillow (Debian's python3-pil) writes what it can; the PNGs it cannot write
(16 bits a channel, interlaced, one bit a pixel) and the GIF, whose frames, disposals and colour tables
the test needs exactly as given, are written here chunk by chunk and block by block.
"""
import os
import struct
import sys
import zlib

from PIL import Image

W, H = 7, 5


def rgb(x, y):
    return (x * 40, y * 60, 255 - x * 20 - y * 10)


def alpha(x, y):
    return 255 - 7 * (x + 7 * y)


def grey(x, y):
    return x * 30 + y * 7 + 10


PALETTE = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 0), (0, 255, 255), (255, 0, 255)]
PALETTE_ALPHA = [255, 0, 128, 255, 64, 255]


def palette_index(x, y):
    return (x + 3 * y) % 6


def bit(x, y):
    return 1 if (x + y * y) % 3 == 0 else 0


def wide(value, x, y):
    """A 16-bit sample that rounds to value at 8 bits; its low byte is not value."""
    return value * 257 + (x * 11 + y * 5) % 100


def image(mode, pixel):
    im = Image.new(mode, (W, H))
    im.putdata([pixel(x, y) for y in range(H) for x in range(W)])
    return im


# PNG written chunk by chunk.
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def png(width, height, depth, colour_type, rows, interlace=0, extra=b""):
    """rows: the filtered scan lines (filter byte 0 each) in stored order, already packed."""
    header = struct.pack(">IIBBBBB", width, height, depth, colour_type, 0, 0, interlace)
    data = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + extra + chunk(b"IDAT", zlib.compress(data)) +
            chunk(b"IEND", b""))


def rgba16_row(y, xs):
    out = b""
    for x in xs:
        r, g, b = rgb(x, y)
        out += struct.pack(">HHHH", wide(r, x, y), wide(g, x, y), wide(b, x, y), wide(alpha(x, y), x, y))
    return out


def rgba8_row(y, xs):
    return b"".join(bytes(rgb(x, y) + (alpha(x, y),)) for x in xs)


# Adam7: the pass's first column and row and its steps.
ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]


def interlaced_rows():
    rows = []
    for x0, y0, dx, dy in ADAM7:
        xs = list(range(x0, W, dx))
        if not xs:
            continue
        rows += [rgba8_row(y, xs) for y in range(y0, H, dy)]
    return rows


def grey1_row(y):
    value = 0
    for x in range(W):
        value = value << 1 | bit(x, y)
    value <<= 8 - W  # 7 pixels padded to a byte
    return bytes([value])


# GIF written block by block: codes of a constant width, a clear code every two pixels, so that the
# decoder's table never grows.
def lzw(indices, min_code_size=2):
    clear, end = 1 << min_code_size, (1 << min_code_size) + 1
    width = min_code_size + 1
    codes = []
    for i, index in enumerate(indices):
        if i % 2 == 0:
            codes.append(clear)
        codes.append(index)
    codes.append(end)
    bits, count, out = 0, 0, bytearray()
    for code in codes:
        bits |= code << count
        count += width
        while count >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            count -= 8
    if count:
        out.append(bits)
    blocks = b"".join(bytes([len(out[i:i + 255])]) + bytes(out[i:i + 255]) for i in range(0, len(out), 255))
    return bytes([min_code_size]) + blocks + b"\0"


def gif_frame(left, top, rows, disposal=None, transparent=None, colours=None, interlaced=False):
    out = b""
    if disposal is not None:
        flags = disposal << 2 | (1 if transparent is not None else 0)
        out += b"\x21\xf9\x04" + bytes([flags]) + struct.pack("<H", 10) + bytes([transparent or 0]) + b"\0"
    width, height = len(rows[0]), len(rows)
    flags = (0x80 | 1 if colours else 0) | (0x40 if interlaced else 0)
    out += b"\x2c" + struct.pack("<HHHH", left, top, width, height) + bytes([flags])
    if colours:
        out += b"".join(bytes(c) for c in colours)
    order = list(range(height))
    if interlaced:
        order = [y for start, step in ((0, 8), (4, 8), (2, 4), (1, 2)) for y in range(start, height, step)]
    return out + lzw([index for y in order for index in rows[y]])


def gif(width, height, colours, frames):
    return (b"GIF89a" + struct.pack("<HH", width, height) + bytes([0x91, 0, 0]) +
            b"".join(bytes(c) for c in colours) + b"".join(frames) + b"\x3b")


def animation():
    """Four frames on a 7 x 5 screen, as decode_test.cpp draws them out."""
    red_green_blue_white = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    yellow_magenta_cyan_black = [(255, 255, 0), (255, 0, 255), (0, 255, 255), (0, 0, 0)]
    return gif(W, H, red_green_blue_white, [
        # The whole screen, left in place.
        gif_frame(0, 0, [[(x + 2 * y) % 3 for x in range(W)] for y in range(H)], disposal=1),
        # Blue with holes (white is transparent), then cleared to transparent.
        gif_frame(1, 1, [[2, 3, 2], [3, 2, 3]], disposal=2, transparent=3),
        # Its own colour table, interlaced, yellow transparent; then the screen as it was before it.
        gif_frame(2, 0, [[(x + y) % 4 for x in range(4)] for y in range(4)], disposal=3, transparent=0,
                  colours=yellow_magenta_cyan_black, interlaced=True),
        # No graphic control: white is white.
        gif_frame(5, 3, [[3, 3], [3, 3]]),
    ])


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)

    def path(name):
        return os.path.join(folder, name)

    def write(name, data):
        with open(path(name), "wb") as f:
            f.write(data)

    palette = image("P", palette_index)
    palette.putpalette([c for colour in PALETTE for c in colour])
    palette.save(path("palette.png"))
    palette.save(path("palette_trns.png"), transparency=bytes(PALETTE_ALPHA))
    image("L", grey).save(path("grey.png"))
    image("LA", lambda x, y: (grey(x, y), alpha(x, y))).save(path("grey_alpha.png"))
    image("RGB", rgb).save(path("rgb.png"))
    image("RGBA", lambda x, y: rgb(x, y) + (alpha(x, y),)).save(path("rgba.png"))
    image("I;16", lambda x, y: wide(grey(x, y), x, y)).save(path("grey16.png"))
    write("rgba16.png", png(W, H, 16, 6, [rgba16_row(y, range(W)) for y in range(H)]))
    write("interlaced.png", png(W, H, 8, 6, interlaced_rows(), interlace=1))
    write("grey1.png", png(W, H, 1, 0, [grey1_row(y) for y in range(H)]))
    # A header claiming 60000 x 60000 pixels, with a little valid data after it.
    write("huge.png", png(60000, 60000, 8, 6, [b"\0" * 16]))

    rgb_image = image("RGB", rgb)
    rgb_image.save(path("baseline.jpg"), quality=100, subsampling=0)
    rgb_image.save(path("progressive.jpg"), quality=100, subsampling=0, progressive=True)
    rgb_image.convert("CMYK").save(path("cmyk.jpg"), quality=100, subsampling=0)
    image("L", grey).save(path("grey.jpg"), quality=100)

    write("animation.gif", animation())
    # A frame of no pixels (0 x 2) between two that have some.
    red_green_blue_white = [(255, 0, 0), (0, 255, 0), (0, 0, 255), (255, 255, 255)]
    write("empty_frame.gif", gif(3, 2, red_green_blue_white, [
        gif_frame(0, 0, [[0, 1, 2], [2, 1, 0]], disposal=1), gif_frame(0, 0, [[], []], disposal=1),
        gif_frame(2, 1, [[3]])]))
    # A screen of 60000 x 60000 pixels with one small frame.
    write("huge.gif", gif(60000, 60000, [(0, 0, 0)] * 4, [gif_frame(0, 0, [[1, 2], [3, 0]])]))

    rgb_image.save(path("rgb.bmp"))


if __name__ == "__main__":
    main()
