// SPDX-License-Identifier: MIT
#pragma once

// A cell's ink as text, the way tests/support/gfx_font_dump.c prints a glyph: " x,y" for each ink pixel
// in reading order, x counted from the cursor's column and y from its row.

#include "image/bitmap.h"

#include <cstdint>
#include <string>

namespace test_support {

inline std::string InkFromCursor(const image::TBitmap& cell, int cursorRow, std::int64_t cursorColumn = 0) {
    std::string ink;
    for (int y = 0; y < cell.Height(); ++y) {
        for (int x = 0; x < cell.Width(); ++x) {
            if (!image::IsWhiteBit(cell.Pixel(x, y))) {
                ink += " " + std::to_string(x - cursorColumn) + "," + std::to_string(y - cursorRow);
            }
        }
    }
    return ink;
}

} // namespace test_support
