// SPDX-License-Identifier: MIT
#pragma once

// A page strip turned back into its cell (the window's second page, and assemble), and the file the
// cell is saved as. The strip's layout is the one StripOf (export.h) makes.

#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <cstdint>
#include <string>
#include <vector>

namespace glyphs {

// Turns a loaded strip (which becomes the turned strip, 24 bits) back into the cell of the given
// geometry (by default the 18 × 32 digit) in digit, which keeps its pixel format (a new one comes into
// being white in the device format). Parts of the bands that lie outside a smaller image come out white.
void ReassembleStrip(image::TBitmap& loaded, image::TBitmap& digit,
                     const CellGeometry& geometry = kDefaultCell);

// The ink pixels a loaded strip holds below the cell's last row: the bits of its last page that no cell
// row takes (the rows H … 8 · Pages() − 1), which ReassembleStrip leaves out. A strip of a taller cell
// with the same pages, read as this cell, loses them. Ink is what the one-bit conversion makes black.
std::uint64_t InkBelowCell(const image::TBitmap& loaded, const CellGeometry& geometry = kDefaultCell);

// Saves a digit, such as one reassembled from its strip, as the one-bit cell file that the plain export
// writes (colours other than black and white become one bit by the same rule), so a strip made from a
// cell and reassembled gives back that cell's file byte for byte.
void SaveDigit(const image::TBitmap& digit, const std::string& path);
// The bytes SaveDigit writes.
std::vector<std::uint8_t> DigitFile(const image::TBitmap& digit);

// The name under which a reassembled digit is saved: beside the strip, "_" before its file name.
std::string ReassembledFileName(const std::string& stripPath);

} // namespace glyphs
