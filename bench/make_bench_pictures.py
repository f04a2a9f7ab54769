#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Makes the picture reader benchmark's files in FOLDER with Pillow: a 512 x 512 RGBA PNG (an icon
or logo's size) and a 3840 x 2160 JPEG (a splash screen photographed or rendered at 4K), both with
smooth areas and fine detail, as such pictures have.

    make_bench_pictures.py FOLDER
"""
import os
import sys

from PIL import Image


def picture(width, height):
    detail = Image.effect_mandelbrot((width, height), (-2.2, -1.2, 1.0, 1.2), 100)
    across = Image.linear_gradient("L").transpose(Image.Transpose.ROTATE_90).resize((width, height))
    down = Image.radial_gradient("L").resize((width, height))
    return Image.merge("RGB", (detail, across, down))


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    icon = picture(512, 512).convert("RGBA")
    icon.putalpha(Image.radial_gradient("L").resize((512, 512)))
    icon.save(os.path.join(folder, "icon-512.png"))
    picture(3840, 2160).save(os.path.join(folder, "splash-3840x2160.jpg"), quality=90)


if __name__ == "__main__":
    main()
