// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace image {

// A colour as 0xRRGGBB. White (0xFFFFFF) is the background of every image the program makes.
using TColor = std::uint32_t;

inline constexpr TColor kBlack = 0x000000;
inline constexpr TColor kWhite = 0xFFFFFF;

constexpr std::uint8_t RedOf(TColor c) {
    return static_cast<std::uint8_t>(c >> 16);
}
constexpr std::uint8_t GreenOf(TColor c) {
    return static_cast<std::uint8_t>(c >> 8);
}
constexpr std::uint8_t BlueOf(TColor c) {
    return static_cast<std::uint8_t>(c);
}
// The name in parentheses: <windows.h> defines RGB as a macro, and this header may come after it.
constexpr TColor(RGB)(std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    return (TColor{r} << 16) | (TColor{g} << 8) | TColor{b};
}

// One-bit conversion: white is colour 1, black colour 0, and any other colour is white when its
// luminance (ITU-R BT.601 weights, 0.299 R + 0.587 G + 0.114 B) is at least one half of full scale,
// that is 127.5 of 255. Pure white and pure black land on their own side, as they must.
constexpr bool IsWhiteBit(TColor c) {
    const std::uint32_t y = 299u * RedOf(c) + 587u * GreenOf(c) + 114u * BlueOf(c); // 0 … 255000
    return 2u * y >= 255000u;
}

// A point and a rectangle; a rectangle covers columns Left … Right − 1 and rows Top … Bottom − 1.
struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TRect&, const TRect&) = default;
};

// The pixel formats: one bit with the colour table black then white; 24 bits stored blue, green, red;
// and the device format, here 32 bits stored blue, green, red, unused.
enum class TPixelFormat { pf1bit, pf24bit, pfDevice };

constexpr int BitsPerPixel(TPixelFormat f) {
    switch (f) {
    case TPixelFormat::pf1bit:
        return 1;
    case TPixelFormat::pf24bit:
        return 24;
    case TPixelFormat::pfDevice:
        return 32;
    }
    return 32;
}

// Bytes in one stored row: rows are padded to whole 32-bit words, in memory as in a BMP file.
constexpr std::int64_t RowStride(std::int64_t width, int bitsPerPixel) {
    return ((width * bitsPerPixel + 31) / 32) * 4;
}

} // namespace image
