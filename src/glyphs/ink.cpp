// SPDX-License-Identifier: MIT
#include "glyphs/ink.h"

#include "image/types.h"

#include <algorithm>
#include <cstdint>

namespace glyphs {

Ink InkOf(const image::TBitmap& cell, const CellGeometry& geometry) {
    Ink ink;
    ink.width = geometry.width;
    ink.height = geometry.height;
    ink.pixels.assign(static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height),
                      0);
    const int width = std::min(geometry.width, cell.Width());
    const int height = std::min(geometry.height, cell.Height());
    // Row by row from the bitmap's own bytes: a font of many large cells reads every pixel of each.
    const image::TPixelFormat format = cell.PixelFormat();
    for (int y = 0; y < height; ++y) {
        const std::uint8_t* row = cell.ScanLine(y);
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(geometry.width);
        std::uint8_t* out = ink.pixels.data() + at;
        if (format == image::TPixelFormat::pf1bit) {
            for (int x = 0; x < width; ++x) {
                out[x] = (row[x >> 3] & (0x80U >> (x & 7))) == 0 ? 1 : 0;
            }
            continue;
        }
        const std::ptrdiff_t step = format == image::TPixelFormat::pf24bit ? 3 : 4;
        for (int x = 0; x < width; ++x) {
            const std::uint8_t* p = row + step * x;
            out[x] = image::IsWhiteBit((image::RGB)(p[2], p[1], p[0])) ? 0 : 1;
        }
    }
    return ink;
}

} // namespace glyphs
