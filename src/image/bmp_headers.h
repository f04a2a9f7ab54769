// SPDX-License-Identifier: MIT
#pragma once

// The headers of a BMP file as stored, and the plain description of the image the reader derives from
// them. Internal to the image layer; the decoders in bmp_reader.cpp work from the description only.

#include "image/types.h"

#include <array>
#include <cstdint>
#include <span>

namespace image::bmp {

inline constexpr std::int64_t kFileHeaderSize = 14;
inline constexpr std::uint32_t kCoreHeaderSize = 12;
inline constexpr std::uint32_t kInfoHeaderSize = 40;
inline constexpr std::uint32_t kV4HeaderSize = 108;
inline constexpr std::uint32_t kV5HeaderSize = 124;

// The file header, at offset 0.
struct FileHeader {
    std::uint8_t signature[2] = {0, 0}; // "BM"
    std::uint32_t fileSize = 0;         // ignored: often wrong
    std::uint16_t reserved1 = 0;        // ignored: some writers keep a hot spot here
    std::uint16_t reserved2 = 0;        // ignored
    std::uint32_t pixelOffset = 0;      // first byte of the pixel data, from the start of the file
};

// The 12-byte core header of the older format: unsigned sizes, 3-byte colour entries, no compression.
struct CoreHeader {
    std::uint32_t size = 0;
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
};

// The 40-byte information header.
struct InfoHeader {
    std::uint32_t size = 0;
    std::int32_t width = 0;
    std::int32_t height = 0; // negative: rows stored top-down
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t imageSize = 0;       // ignored: often 0 or wrong
    std::int32_t xPelsPerMeter = 0;    // ignored
    std::int32_t yPelsPerMeter = 0;    // ignored
    std::uint32_t colorsUsed = 0;      // 0: the full table for the bit depth
    std::uint32_t colorsImportant = 0; // ignored
};

// The 108-byte V4 header: the information header, the channel masks and colour-space data.
struct V4Header {
    InfoHeader info;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0; // ignored: alpha is dropped
    std::uint32_t colorSpaceType = 0;
    std::array<std::int32_t, 9> endpoints{}; // ignored, as are the gamma values
    std::uint32_t gammaRed = 0;
    std::uint32_t gammaGreen = 0;
    std::uint32_t gammaBlue = 0;
};

// The 124-byte V5 header: the V4 header and a colour profile, which the reader does not apply.
struct V5Header {
    V4Header v4;
    std::uint32_t intent = 0;
    std::uint32_t profileData = 0;
    std::uint32_t profileSize = 0;
    std::uint32_t reserved = 0;
};

enum class HeaderKind { Core, Info, V4, V5 };
enum class Compression { None, Rle8, Rle4, BitFields };
enum class RowOrder { BottomUp, TopDown };

struct ChannelMasks {
    std::uint32_t red = 0;
    std::uint32_t green = 0;
    std::uint32_t blue = 0;
    friend bool operator==(const ChannelMasks&, const ChannelMasks&) = default;
};

inline constexpr ChannelMasks kDefaultMasks16{0x7C00, 0x03E0, 0x001F};
inline constexpr ChannelMasks kDefaultMasks32{0xFF0000, 0x00FF00, 0x0000FF};

// The image a file holds, checked: everything the decoders need and nothing they must re-validate.
struct Description {
    HeaderKind kind = HeaderKind::Info;
    int width = 0;  // 0 … INT32_MAX
    int height = 0; // 0 … INT32_MAX, whatever the row order
    RowOrder rowOrder = RowOrder::BottomUp;
    int bitsPerPixel = 0; // 1, 4, 8, 16, 24 or 32
    Compression compression = Compression::None;
    ChannelMasks masks;                   // 16, 24 and 32 bits: the file's masks or the defaults, none zero
    std::array<TColor, 256> colorTable{}; // 1 … 8 bits: entries the file does not hold are black
    int colorCount = 0;                   // entries read from the file, at most 256
    std::int64_t pixelOffset = 0;         // first byte of the pixel data; may lie past the end
};

// Reads and checks the headers, the masks and the colour table. Throws "Stream read error" when the
// file ends within them and "Bitmap image is not valid" for a file this reader does not accept.
// The bytes must not be empty.
Description ParseHeaders(std::span<const std::uint8_t> bytes);

} // namespace image::bmp
