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

} // namespace glyphs
