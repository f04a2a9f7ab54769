// SPDX-License-Identifier: MIT
#pragma once

// The decoders behind DecodePicture, one per kind, each in a file named for the library it uses. Each
// throws base::Failure without a file name (DecodePicture names it) and checks the limits before it
// allocates the pixels. Internal to the pictures library.

#include "pictures/decode.h"
#include "pictures/picture.h"

#include <cstdint>
#include <span>
#include <vector>

namespace pictures::detail {

Picture DecodePng(std::span<const std::uint8_t> bytes, const PictureLimits& limits);
Picture DecodeJpeg(std::span<const std::uint8_t> bytes, const PictureLimits& limits);
std::vector<Picture> DecodeGif(std::span<const std::uint8_t> bytes, const PictureLimits& limits);
Picture DecodeSvg(std::span<const std::uint8_t> bytes, const DecodeOptions& options);
Picture DecodeBmpPicture(std::span<const std::uint8_t> bytes, const PictureLimits& limits);

// Refuses a picture beyond the limits: "Bitmap image is not valid", the reason saying which.
void CheckSize(std::int64_t width, std::int64_t height, const PictureLimits& limits);

// A picture of the size given, every pixel transparent black; call CheckSize first.
Picture BlankPicture(int width, int height);

// "Bitmap image is not valid" with the library's words for what is wrong.
[[noreturn]] void ThrowCorrupt(const std::string& reason);
// "Stream read error": the data ends before the picture does.
[[noreturn]] void ThrowEndsEarly();

} // namespace pictures::detail
