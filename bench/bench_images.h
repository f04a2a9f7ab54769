// SPDX-License-Identifier: MIT
#pragma once

#include "image/bitmap.h"

#include <cstdint>

namespace bench {

// A 24-bit image whose bytes vary along both axes, so no copy or turn can shortcut uniform data.
inline image::TBitmap PatternBitmap(int width, int height) {
    image::TBitmap bitmap;
    bitmap.SetPixelFormat(image::TPixelFormat::pf24bit);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int i = 0; i < 3 * width; ++i) {
            row[i] = static_cast<std::uint8_t>(i * 7 + y * 13);
        }
    }
    return bitmap;
}

} // namespace bench
