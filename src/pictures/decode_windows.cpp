// SPDX-License-Identifier: MIT
// The Windows build reads BMP through the image layer only; the other kinds are to come from the
// system's own codecs. Until then they are refused in plain words.

#include "base/failure.h"
#include "pictures/decoders.h"

#include <string>

namespace pictures::detail {

namespace {

[[noreturn]] void ThrowNotBuiltIn(const char* kind) {
    throw base::Failure(std::string("Reading ") + kind + " files is not built into this program");
}

} // namespace

Picture DecodePng(std::span<const std::uint8_t> /*bytes*/, const PictureLimits& /*limits*/) {
    ThrowNotBuiltIn("PNG");
}
Picture DecodeJpeg(std::span<const std::uint8_t> /*bytes*/, const PictureLimits& /*limits*/) {
    ThrowNotBuiltIn("JPEG");
}
std::vector<Picture> DecodeGif(std::span<const std::uint8_t> /*bytes*/, const PictureLimits& /*limits*/) {
    ThrowNotBuiltIn("GIF");
}
Picture DecodeSvg(std::span<const std::uint8_t> /*bytes*/, const DecodeOptions& /*options*/) {
    ThrowNotBuiltIn("SVG");
}

} // namespace pictures::detail
