#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Writes a font collection (TTC) of the given font files, in their order: make_collection.py OUT FONT..."""
import sys

from fontTools.ttLib import TTFont
from fontTools.ttLib.ttCollection import TTCollection

collection = TTCollection()
collection.fonts = [TTFont(path) for path in sys.argv[2:]]
collection.save(sys.argv[1])
