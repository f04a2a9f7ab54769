// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphs {

// A cell's pixels, row by row, as ink or not: ink is what the one-bit conversion makes black, and
// pixels the bitmap lacks are white.
struct Ink {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> pixels; // 1 for ink, 0 for none: a byte each is quicker to read than a bit
    bool At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)] != 0;
    }
};
Ink InkOf(const image::TBitmap& cell, const CellGeometry& geometry);

// The box of a picture's ink: columns left … right − 1, rows top … bottom − 1; empty when it has none.
struct InkBox {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool Empty() const { return left >= right; }
    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
};
InkBox InkBoxOf(const Ink& ink);

// Appends the pixels of box to bytes one bit each, row by row with no gap between rows, the most
// significant bit first and a set bit ink, the last byte filled up with 0: the glyph bitmaps of the
// GFX and LVGL fonts.
void AppendInkBits(const Ink& ink, const InkBox& box, std::vector<std::uint8_t>& bytes);

} // namespace glyphs
