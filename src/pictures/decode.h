// SPDX-License-Identifier: MIT
#pragma once

#include "pictures/picture.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace pictures {

// Named limits of the picture reader. A picture beyond them is refused ("Bitmap image is not valid",
// the reason saying which limit) from its header, before its pixels are allocated.
inline constexpr int kMaxPictureSide = 32768;                     // pixels, either dimension
inline constexpr std::int64_t kMaxPicturePixels = 64ll << 20;     // pixels, every frame counted
inline constexpr std::size_t kMaxPictureFileBytes = 256ull << 20; // bytes of the file read

// The text of a file that is none of the kinds below.
inline constexpr const char* kNotAPicture = "Not a picture";

struct PictureLimits {
    int maxSide = kMaxPictureSide;
    std::int64_t maxPixels = kMaxPicturePixels; // the sum over all frames
};

struct DecodeOptions {
    // The size an SVG is drawn at, so that an icon stays crisp at the size it is used; 0 takes the SVG's
    // own size, and one of the two alone keeps the SVG's proportions.
    int svgWidth = 0;
    int svgHeight = 0;
    // Smaller limits for callers that read untrusted bytes in bulk (the fuzzer).
    PictureLimits limits;
};

// The kinds of picture the reader knows, told by the bytes' signature, never by the file's name.
enum class PictureKind { Png, Jpeg, Gif, Bmp, Svg, Unknown };

PictureKind KindOf(std::span<const std::uint8_t> bytes);

// Decodes a picture file's bytes: one frame for a still picture, every frame of an animated GIF as a
// viewer shows it (each the whole logical screen). name is the file's name for the failures, which are
// base::Failure naming it: "Not a picture", "Stream read error" (the data ends early), "Bitmap image is
// not valid" (corrupt data, or beyond the limits).
std::vector<Picture> DecodePicture(std::span<const std::uint8_t> bytes, const std::string& name,
                                   const DecodeOptions& options = {});

// The same for a file, read whole up to kMaxPictureFileBytes; a larger file is refused.
std::vector<Picture> DecodePictureFile(const std::string& path, const DecodeOptions& options = {});

} // namespace pictures
