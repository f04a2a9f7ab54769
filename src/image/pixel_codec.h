// SPDX-License-Identifier: MIT
#pragma once

// Reading and writing single pixels of a row in each pixel format; shared by the bitmap, its canvas
// and the codecs. Internal to the image layer.

#include "image/types.h"

#include <cstdint>

namespace image::detail {

inline TColor ReadPixel(TPixelFormat format, const std::uint8_t* row, int x) {
    switch (format) {
    case TPixelFormat::pf1bit:
        return (row[x >> 3] & (0x80u >> (x & 7))) ? kWhite : kBlack;
    case TPixelFormat::pf24bit: {
        const std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x);
        return RGB(p[2], p[1], p[0]);
    }
    case TPixelFormat::pfDevice: {
        const std::uint8_t* p = row + 4 * static_cast<std::ptrdiff_t>(x);
        return RGB(p[2], p[1], p[0]);
    }
    }
    return kBlack;
}

inline void WritePixel(TPixelFormat format, std::uint8_t* row, int x, TColor c) {
    switch (format) {
    case TPixelFormat::pf1bit: {
        const std::uint8_t mask = static_cast<std::uint8_t>(0x80u >> (x & 7));
        if (IsWhiteBit(c)) {
            row[x >> 3] |= mask;
        } else {
            row[x >> 3] &= static_cast<std::uint8_t>(~mask);
        }
        return;
    }
    case TPixelFormat::pf24bit: {
        std::uint8_t* p = row + 3 * static_cast<std::ptrdiff_t>(x);
        p[0] = BlueOf(c);
        p[1] = GreenOf(c);
        p[2] = RedOf(c);
        return;
    }
    case TPixelFormat::pfDevice: {
        std::uint8_t* p = row + 4 * static_cast<std::ptrdiff_t>(x);
        p[0] = BlueOf(c);
        p[1] = GreenOf(c);
        p[2] = RedOf(c);
        p[3] = 0;
        return;
    }
    }
}

// Sets pixels [x0, x1) of a row to one colour; padding bits and bytes after x1 stay as they are.
void FillRow(TPixelFormat format, std::uint8_t* row, int x0, int x1, TColor c);

} // namespace image::detail
