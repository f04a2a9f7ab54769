// SPDX-License-Identifier: MIT
// BMP through the image layer's own reader: its bitmap turned into a picture, every pixel opaque (the
// reader keeps no alpha).

#include "base/failure.h"
#include "image/bmp_reader.h"
#include "pictures/decoders.h"

#include <algorithm>

namespace pictures::detail {

Picture DecodeBmpPicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits) {
    // The reader's own limits, made no larger than ours: four bytes a pixel bounds its largest rows.
    const image::BmpLimits bmpLimits{.maxSide = std::min(limits.maxSide, image::kMaxSide),
                                     .maxPixelBytes = std::min(4 * limits.maxPixels, image::kMaxPixelBytes)};
    image::PixelData pixelData = image::PixelData::Complete;
    const image::TBitmap bitmap = image::DecodeBmp(bytes, bmpLimits, &pixelData);
    if (pixelData == image::PixelData::EndedEarly) {
        ThrowEndsEarly();
    }
    CheckSize(bitmap.Width(), bitmap.Height(), limits);
    Picture picture = BlankPicture(bitmap.Width(), bitmap.Height());
    for (int y = 0; y < picture.height; ++y) {
        for (int x = 0; x < picture.width; ++x) {
            const image::TColor color = bitmap.Pixel(x, y);
            picture.At(x, y) = Rgba{image::RedOf(color), image::GreenOf(color), image::BlueOf(color), 255};
        }
    }
    return picture;
}

} // namespace pictures::detail
