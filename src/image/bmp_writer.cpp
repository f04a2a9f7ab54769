// SPDX-License-Identifier: MIT
#include "image/bmp_writer.h"

#include <cstring>

namespace image {

namespace {

constexpr std::uint32_t kFileHeaderSize = 14;
constexpr std::uint32_t kInfoHeaderSize = 40;

void Put16(std::uint8_t*& p, std::uint32_t v) {
    p[0] = static_cast<std::uint8_t>(v);
    p[1] = static_cast<std::uint8_t>(v >> 8);
    p += 2;
}

void Put32(std::uint8_t*& p, std::uint32_t v) {
    Put16(p, v & 0xFFFF);
    Put16(p, v >> 16);
}

} // namespace

std::vector<std::uint8_t> EncodeBmp(const TBitmap& bitmap) {
    const TPixelFormat format = bitmap.PixelFormat();
    const int bitsPerPixel = BitsPerPixel(format);
    const std::uint32_t tableEntries = format == TPixelFormat::pf1bit ? 2 : 0;
    const std::uint32_t pixelOffset = kFileHeaderSize + kInfoHeaderSize + 4 * tableEntries;
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    const auto stride = static_cast<std::uint32_t>(RowStride(width, bitsPerPixel));
    const bool hasPixels = !bitmap.Empty();
    const std::uint32_t pixelBytes = hasPixels ? stride * static_cast<std::uint32_t>(height) : 0;

    std::vector<std::uint8_t> bytes(pixelOffset + pixelBytes);
    std::uint8_t* p = bytes.data();
    // File header.
    *p++ = 'B';
    *p++ = 'M';
    Put32(p, static_cast<std::uint32_t>(bytes.size())); // file size
    Put32(p, 0);                                        // two reserved words
    Put32(p, pixelOffset);
    // Information header.
    Put32(p, kInfoHeaderSize);
    Put32(p, static_cast<std::uint32_t>(width));
    Put32(p, static_cast<std::uint32_t>(height)); // positive: bottom row first
    Put16(p, 1);                                  // planes
    Put16(p, static_cast<std::uint32_t>(bitsPerPixel));
    Put32(p, 0); // no compression
    Put32(p, pixelBytes);
    Put32(p, 0); // horizontal resolution
    Put32(p, 0); // vertical resolution
    Put32(p, tableEntries);
    Put32(p, 0); // important colours
    if (tableEntries == 2) {
        Put32(p, 0x00000000); // colour 0: black
        Put32(p, 0x00FFFFFF); // colour 1: white
    }
    // Rows bottom-up. Rows in memory already have the file's padding, with zero padding bits.
    if (hasPixels) {
        for (int y = height - 1; y >= 0; --y, p += stride) {
            std::memcpy(p, bitmap.ScanLine(y), stride);
        }
    }
    return bytes;
}

} // namespace image
