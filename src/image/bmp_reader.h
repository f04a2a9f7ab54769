// SPDX-License-Identifier: MIT
#pragma once

#include "image/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace image {

// What a reader may allocate for one image. The defaults are the image layer's own limits; callers
// that read untrusted files in bulk (the fuzzer) may pass smaller ones.
struct BmpLimits {
    int maxSide = kMaxSide;
    std::int64_t maxPixelBytes = kMaxPixelBytes;
};

// The most of a file the loader reads. An image within the layer's limits never needs more: what lies
// beyond is ignored, as pixel data past the image always is.
inline constexpr std::size_t kMaxBmpFileBytes = 2 * static_cast<std::size_t>(kMaxPixelBytes);

// Decodes the bytes of a BMP file. Throws Failure with "Stream read error" or "Bitmap image is not
// valid"; 0 bytes give an empty bitmap. The result is one bit when the file is one bit with a black and
// white colour table (in either order), the device format when the file has 32 bits per pixel, and
// 24 bits otherwise; the colours are those the file's colour table or masks give. Pixel data that ends
// before the image does is read as far as it goes: the pixels it does not hold are white, and
// pixelData (when given) says EndedEarly.
TBitmap DecodeBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits = {},
                  PixelData* pixelData = nullptr);

} // namespace image
