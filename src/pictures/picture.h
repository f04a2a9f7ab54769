// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace pictures {

// One pixel of a decoded picture: red, green, blue as the file stores them (sRGB, not linearised) and
// straight (not premultiplied) alpha, 0 transparent to 255 opaque.
struct Rgba {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 255;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};

// A decoded picture (one frame of an animation): rows top to bottom, each left to right.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Rgba> pixels; // width × height
    Rgba& At(int x, int y) {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
    const Rgba& At(int x, int y) const {
        return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

} // namespace pictures
