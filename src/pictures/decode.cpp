// SPDX-License-Identifier: MIT
#include "pictures/decode.h"

#include "base/failure.h"
#include "base/file_io.h"
#include "pictures/decoders.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace pictures {

namespace {

// The size is compared first, so memcmp never reads past short input. The length comes from
// strlen, so a signature given here cannot contain a zero byte.
bool StartsWith(std::span<const std::uint8_t> bytes, const char* text) {
    const std::size_t length = std::strlen(text);
    return bytes.size() >= length && std::memcmp(bytes.data(), text, length) == 0;
}

} // namespace

// Tries the fixed binary signatures first and the looser SVG text test last. Only the leading
// bytes are judged, so a damaged file still gets a kind and its decoder has to refuse it.
PictureKind KindOf(std::span<const std::uint8_t> bytes) {
    if (StartsWith(bytes, "\x89PNG\r\n\x1a\n")) {
        return PictureKind::Png;
    }
    if (StartsWith(bytes, "\xff\xd8\xff")) {
        return PictureKind::Jpeg;
    }
    if (StartsWith(bytes, "GIF87a") || StartsWith(bytes, "GIF89a")) {
        return PictureKind::Gif;
    }
    // Two letters are the whole test, so any data starting with them goes to the BMP decoder.
    if (StartsWith(bytes, "BM")) {
        return PictureKind::Bmp;
    }
    // SVG is text: a UTF-8 byte order mark and white space may come before its first tag.
    std::span<const std::uint8_t> text = bytes;
    if (StartsWith(text, "\xef\xbb\xbf")) {
        text = text.subspan(3);
    }
    // Where nothing but white space is left, tag is the end, text becomes empty and the result is
    // Unknown.
    const auto tag = std::find_if(text.begin(), text.end(), [](std::uint8_t c) {
        return c != ' ' && c != '\t' && c != '\r' && c != '\n';
    });
    text = text.subspan(static_cast<std::size_t>(tag - text.begin()));
    // An XML declaration is enough, so XML that is not SVG also reaches the SVG decoder.
    if (StartsWith(text, "<?xml") || StartsWith(text, "<svg")) {
        return PictureKind::Svg;
    }
    return PictureKind::Unknown;
}

std::vector<Picture> DecodePicture(std::span<const std::uint8_t> bytes, const std::string& name,
                                   const DecodeOptions& options) {
    // Kind check and decoding both run inside the callback, so a failure from either passes
    // through NamingFile with the file's name.
    return base::NamingFile(name, [&]() -> std::vector<Picture> {
        std::vector<Picture> frames;
        switch (KindOf(bytes)) {
        case PictureKind::Png:
            frames.push_back(detail::DecodePng(bytes, options.limits));
            break;
        case PictureKind::Jpeg:
            frames.push_back(detail::DecodeJpeg(bytes, options.limits));
            break;
        case PictureKind::Gif:
            // Only a GIF can yield several frames, so its decoder returns the whole vector; the
            // others add one picture.
            frames = detail::DecodeGif(bytes, options.limits);
            break;
        case PictureKind::Bmp:
            frames.push_back(detail::DecodeBmpPicture(bytes, options.limits));
            break;
        case PictureKind::Svg:
            frames.push_back(detail::DecodeSvg(bytes, options));
            break;
        case PictureKind::Unknown:
            throw base::Failure(kNotAPicture, bytes.empty() ? "the file is empty"
                                                            : "PNG, JPEG, GIF, BMP or SVG was expected");
        }
        return frames;
    });
}

std::vector<Picture> DecodePictureFile(const std::string& path, const DecodeOptions& options) {
    // One byte more than the limit tells a file at the limit from a larger one.
    const std::vector<std::uint8_t> bytes = base::ReadWholeFile(path, kMaxPictureFileBytes + 1);
    if (bytes.size() > kMaxPictureFileBytes) {
        // The shift turns bytes into MiB: 268435456 >> 20 is 256.
        base::Failure failure(base::kInvalidBitmap, "the file is larger than the " +
                                                        std::to_string(kMaxPictureFileBytes >> 20) +
                                                        " MiB a picture may have");
        // This failure is thrown outside DecodePicture's NamingFile call, so it has to be given
        // the path here.
        failure.NameFile(path);
        throw failure;
    }
    return DecodePicture(bytes, path, options);
}

namespace detail {

// Decoders call this before BlankPicture, so that a size beyond the limits is refused before its
// pixels are allocated. The sides are checked before the area, because the product is only sure to
// fit once both are bounded. With the default limits 32768 × 2048 is exactly 67108864 pixels and
// passes, while 32768 × 2049 is refused although each side is allowed.
void CheckSize(std::int64_t width, std::int64_t height, const PictureLimits& limits) {
    const std::string size = std::to_string(width) + " × " + std::to_string(height) + " pixels";
    if (width <= 0 || height <= 0) {
        ThrowCorrupt("the picture is " + size);
    }
    if (width > limits.maxSide || height > limits.maxSide) {
        ThrowCorrupt("the picture is " + size + ", more than the " + std::to_string(limits.maxSide) +
                     " a side may have");
    }
    // Both factors are at most maxSide (an int), so the product fits.
    if (width * height > limits.maxPixels) {
        ThrowCorrupt("the picture is " + size + ", more than the " + std::to_string(limits.maxPixels) +
                     " pixels a picture may have");
    }
}

// Every pixel starts transparent, which the GIF decoder relies on for its first screen. The sides
// must not be negative: the casts would turn them into huge sizes. Casting before multiplying
// keeps the product out of int.
Picture BlankPicture(int width, int height) {
    Picture picture;
    picture.width = width;
    picture.height = height;
    picture.pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                          Rgba{0, 0, 0, 0});
    return picture;
}

// The message stays the fixed text that scripts can match; the detail travels as the reason.
void ThrowCorrupt(const std::string& reason) {
    throw base::Failure(base::kInvalidBitmap, reason);
}

// Truncated data gets the read error's text, which keeps it distinct from the corrupt data
// ThrowCorrupt reports.
void ThrowEndsEarly() {
    throw base::Failure(base::kStreamReadError, "the file ends before the picture does");
}

} // namespace detail

} // namespace pictures
