// SPDX-License-Identifier: MIT
#include "glyphs/ink.h"

#include "image/types.h"

#include <algorithm>
#include <cstdint>

namespace glyphs {

// Reads a cell's bitmap into one byte per pixel, finds the smallest box round the ink, and packs a
// box of pixels into bits. The box passed to the packing step must lie within the same Ink, since
// At does not check its range.
Ink InkOf(const image::TBitmap& cell, const CellGeometry& geometry) {
    Ink ink;
    ink.width = geometry.width;
    ink.height = geometry.height;
    ink.pixels.assign(static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height),
                      0);
    // Only the overlap of bitmap and cell is read; the rest keeps the 0 assigned above and so
    // counts as blank.
    const int width = std::min(geometry.width, cell.Width());
    const int height = std::min(geometry.height, cell.Height());
    // Row by row from the bitmap's own bytes: a font of many large cells reads every pixel of each.
    const image::TPixelFormat format = cell.PixelFormat();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = cell.ScanLine(y);
        // Rows are spaced by the cell's width, not the clipped one, to match the index At
        // computes.
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry.width);
        std::uint8_t* out = ink.pixels.data() + at;
        if (format == image::TPixelFormat::pf1bit) {
            for (int x = 0; x < width; ++x) {
                // A clear bit is ink. Column 10 is read from byte 1 with mask 0x20.
                out[x] = (row[x >> 3] & (0x80U >> (x & 7))) == 0 ? 1 : 0;
            }
            continue;
        }
        const std::ptrdiff_t step = format == image::TPixelFormat::pf24bit ? 3 : 4;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + step * x;
            // The bytes lie blue, green, red, hence the reversed indices.
            out[x] = image::IsWhiteBit((image::RGB)(p[2], p[1], p[0])) ? 0 : 1;
        }
    }
    return ink;
}

InkBox InkBoxOf(const Ink& ink) {
    // The box starts inside out, so the first ink pixel sets all four sides: a lone one at (3, 2)
    // gives columns 3 … 4 and rows 2 … 3, ends excluded.
    InkBox box{ink.width, ink.height, 0, 0};
    for (int y = 0; y < ink.height; ++y) {
        for (int x = 0; x < ink.width; ++x) {
            if (ink.At(x, y)) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    // A blank 8 × 8 cell would otherwise report a width of −8.
    return box.Empty() ? InkBox{} : box;
}

void AppendInkBits(const Ink& ink, const InkBox& box, std::vector<std::uint8_t>& bytes) {
    int bit = 0;
    for (int y = box.top; y < box.bottom; ++y) {
        for (int x = box.left; x < box.right; ++x) {
            // The count runs on across rows: a 5 × 3 box takes 15 bits, two bytes, and its second
            // row starts at mask 0x04 of the first.
            if (bit % 8 == 0) {
                bytes.push_back(0);
            }
            if (ink.At(x, y)) {
                bytes.back() |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
            }
            ++bit;
        }
    }
}

} // namespace glyphs
