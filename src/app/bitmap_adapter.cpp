// SPDX-License-Identifier: MIT
#include "app/bitmap_adapter.h"

namespace app {

QImage ToQImage(const image::TBitmap& bitmap) {
    // An empty bitmap becomes a null QImage, which has no scan lines to fill.
    if (bitmap.Empty()) {
        return {};
    }
    QImage result(bitmap.Width(), bitmap.Height(), QImage::Format_RGB32);
    for (int y = 0; y < bitmap.Height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(result.scanLine(y));
        for (int x = 0; x < bitmap.Width(); ++x) {
            // Format_RGB32 expects 0xFF in the top byte, so it is forced on: 0x00123456 is stored
            // as 0xFF123456.
            row[x] = 0xFF000000u | bitmap.Pixel(x, y);
        }
    }
    return result;
}

} // namespace app
