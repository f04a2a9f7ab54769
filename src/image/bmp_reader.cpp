// SPDX-License-Identifier: MIT
#include "image/bmp_reader.h"

#include "base/failure.h"
#include "image/bmp_headers.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstring>
#include <string>

namespace image {

namespace bmp {

namespace {

// Compression values as stored in the information header.
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiRle8 = 1;
constexpr std::uint32_t kBiRle4 = 2;
constexpr std::uint32_t kBiBitFields = 3;

constexpr std::int64_t kMaskBytes = 12; // red, green, blue after a 40-byte header

// Little-endian reads that check bounds first: a file that ends early is "Stream read error", its
// reason where it ends ("the file ends after 4 of the 14 bytes of its file header").
class ByteReader {
public:
    explicit ByteReader(std::span<const std::uint8_t> bytes) : m_bytes(bytes) {}

    std::int64_t Size() const { return static_cast<std::int64_t>(m_bytes.size()); }

    // part: what the bytes hold, for the reason.
    void Require(std::int64_t offset, std::int64_t count, const char* part = "headers") const {
        if (offset < 0 || count < 0 || offset > Size() || count > Size() - offset) {
            const std::int64_t held = std::clamp<std::int64_t>(Size() - offset, 0, count);
            throw base::Failure(base::kStreamReadError, "the file ends after " + std::to_string(held) +
                                                            " of the " + std::to_string(count) +
                                                            " bytes of its " + part);
        }
    }
    std::uint8_t U8(std::int64_t offset) const {
        Require(offset, 1);
        return m_bytes[static_cast<std::size_t>(offset)];
    }
    std::uint16_t U16(std::int64_t offset) const {
        Require(offset, 2);
        const std::uint8_t* p = m_bytes.data() + offset;
        return static_cast<std::uint16_t>(p[0] | (p[1] << 8));
    }
    std::uint32_t U32(std::int64_t offset, const char* part = "headers") const {
        Require(offset, 4, part);
        const std::uint8_t* p = m_bytes.data() + offset;
        return std::uint32_t{p[0]} | (std::uint32_t{p[1]} << 8) | (std::uint32_t{p[2]} << 16) |
               (std::uint32_t{p[3]} << 24);
    }
    std::int32_t I32(std::int64_t offset) const { return static_cast<std::int32_t>(U32(offset)); }

private:
    std::span<const std::uint8_t> m_bytes;
};

FileHeader ReadFileHeader(const ByteReader& in) {
    in.Require(0, kFileHeaderSize, "file header");
    FileHeader h;
    h.signature[0] = in.U8(0);
    h.signature[1] = in.U8(1);
    h.fileSize = in.U32(2);
    h.reserved1 = in.U16(6);
    h.reserved2 = in.U16(8);
    h.pixelOffset = in.U32(10);
    return h;
}

// Each header reader expects the whole header to be present (checked by the caller).
CoreHeader ReadCoreHeader(const ByteReader& in, std::int64_t at) {
    CoreHeader h;
    h.size = in.U32(at);
    h.width = in.U16(at + 4);
    h.height = in.U16(at + 6);
    h.planes = in.U16(at + 8);
    h.bitCount = in.U16(at + 10);
    return h;
}

InfoHeader ReadInfoHeader(const ByteReader& in, std::int64_t at) {
    InfoHeader h;
    h.size = in.U32(at);
    h.width = in.I32(at + 4);
    h.height = in.I32(at + 8);
    h.planes = in.U16(at + 12);
    h.bitCount = in.U16(at + 14);
    h.compression = in.U32(at + 16);
    h.imageSize = in.U32(at + 20);
    h.xPelsPerMeter = in.I32(at + 24);
    h.yPelsPerMeter = in.I32(at + 28);
    h.colorsUsed = in.U32(at + 32);
    h.colorsImportant = in.U32(at + 36);
    return h;
}

V4Header ReadV4Header(const ByteReader& in, std::int64_t at) {
    V4Header h;
    h.info = ReadInfoHeader(in, at);
    h.redMask = in.U32(at + 40);
    h.greenMask = in.U32(at + 44);
    h.blueMask = in.U32(at + 48);
    h.alphaMask = in.U32(at + 52);
    h.colorSpaceType = in.U32(at + 56);
    for (std::size_t i = 0; i < h.endpoints.size(); ++i) {
        h.endpoints[i] = in.I32(at + 60 + 4 * static_cast<std::int64_t>(i));
    }
    h.gammaRed = in.U32(at + 96);
    h.gammaGreen = in.U32(at + 100);
    h.gammaBlue = in.U32(at + 104);
    return h;
}

V5Header ReadV5Header(const ByteReader& in, std::int64_t at) {
    V5Header h;
    h.v4 = ReadV4Header(in, at);
    h.intent = in.U32(at + 108);
    h.profileData = in.U32(at + 112);
    h.profileSize = in.U32(at + 116);
    h.reserved = in.U32(at + 120);
    return h;
}

// The fields every header version has, in one shape.
struct CommonFields {
    HeaderKind kind = HeaderKind::Info;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::uint16_t planes = 0;
    std::uint16_t bitCount = 0;
    std::uint32_t compression = kBiRgb;
    std::uint32_t colorsUsed = 0;
    ChannelMasks headerMasks; // V4 and V5 only
};

CommonFields Common(const CoreHeader& h) {
    return {HeaderKind::Core, h.width, h.height, h.planes, h.bitCount, kBiRgb, 0, {}};
}

CommonFields Common(const InfoHeader& h) {
    return {HeaderKind::Info, h.width, h.height, h.planes, h.bitCount, h.compression, h.colorsUsed, {}};
}

CommonFields Common(const V4Header& h) {
    CommonFields f = Common(h.info);
    f.kind = HeaderKind::V4;
    f.headerMasks = {h.redMask, h.greenMask, h.blueMask};
    return f;
}

CommonFields Common(const V5Header& h) {
    CommonFields f = Common(h.v4);
    f.kind = HeaderKind::V5;
    return f;
}

bool IsAcceptedBitCount(HeaderKind kind, int bits) {
    switch (bits) {
    case 1:
    case 4:
    case 8:
    case 24:
        return true;
    case 16:
    case 32:
        return kind != HeaderKind::Core;
    default:
        return false;
    }
}

// Each compression goes with its own bit depths; JPEG, PNG and the later kinds are not read.
Compression CheckedCompression(std::uint32_t stored, int bits) {
    switch (stored) {
    case kBiRgb:
        return Compression::None;
    case kBiRle8:
        if (bits == 8) {
            return Compression::Rle8;
        }
        break;
    case kBiRle4:
        if (bits == 4) {
            return Compression::Rle4;
        }
        break;
    case kBiBitFields:
        if (bits == 16 || bits == 32) {
            return Compression::BitFields;
        }
        break;
    default:
        break;
    }
    base::ThrowInvalidBitmap();
}

// Checks the fields that make an image and fills in its geometry and format.
Description Describe(const CommonFields& f) {
    if (f.planes != 1) {
        base::ThrowInvalidBitmap();
    }
    if (!IsAcceptedBitCount(f.kind, f.bitCount)) {
        base::ThrowInvalidBitmap();
    }
    Description d;
    d.kind = f.kind;
    d.bitsPerPixel = f.bitCount;
    d.compression = CheckedCompression(f.compression, f.bitCount);
    if (f.width < 0 || f.height == INT32_MIN) {
        base::ThrowInvalidBitmap();
    }
    d.width = static_cast<int>(f.width);
    // A negative height stores the rows top-down; run-length data is accepted in either order.
    d.rowOrder = f.height < 0 ? RowOrder::TopDown : RowOrder::BottomUp;
    d.height = static_cast<int>(f.height < 0 ? -f.height : f.height);
    return d;
}

TColor ColorEntry(const ByteReader& in, std::int64_t at) {
    return RGB(in.U8(at + 2), in.U8(at + 1), in.U8(at)); // stored blue, green, red
}

} // namespace

Description ParseHeaders(std::span<const std::uint8_t> bytes) {
    const ByteReader in(bytes);
    const FileHeader file = ReadFileHeader(in);
    if (file.signature[0] != 'B' || file.signature[1] != 'M') {
        base::ThrowInvalidBitmap();
    }

    const std::uint32_t headerSize = in.U32(kFileHeaderSize, "information header's size");
    if (headerSize != kCoreHeaderSize && headerSize != kInfoHeaderSize && headerSize != kV4HeaderSize &&
        headerSize != kV5HeaderSize) {
        base::ThrowInvalidBitmap();
    }
    in.Require(kFileHeaderSize, headerSize, "information header");
    CommonFields fields;
    switch (headerSize) {
    case kCoreHeaderSize:
        fields = Common(ReadCoreHeader(in, kFileHeaderSize));
        break;
    case kInfoHeaderSize:
        fields = Common(ReadInfoHeader(in, kFileHeaderSize));
        break;
    case kV4HeaderSize:
        fields = Common(ReadV4Header(in, kFileHeaderSize));
        break;
    default:
        fields = Common(ReadV5Header(in, kFileHeaderSize));
        break;
    }
    Description d = Describe(fields);
    std::int64_t headersEnd = kFileHeaderSize + headerSize;

    if (d.compression == Compression::BitFields) {
        if (d.kind == HeaderKind::Info) {
            // A 40-byte header is followed by the three masks.
            in.Require(headersEnd, kMaskBytes, "colour masks");
            d.masks = {in.U32(headersEnd), in.U32(headersEnd + 4), in.U32(headersEnd + 8)};
            headersEnd += kMaskBytes;
        } else {
            d.masks = fields.headerMasks;
        }
        // An empty channel has no meaning (and no shift); refuse it.
        if (d.masks.red == 0 || d.masks.green == 0 || d.masks.blue == 0) {
            base::ThrowInvalidBitmap();
        }
    } else if (d.bitsPerPixel == 16) {
        d.masks = kDefaultMasks16; // the top bit is unused
    } else if (d.bitsPerPixel == 24 || d.bitsPerPixel == 32) {
        d.masks = kDefaultMasks32; // blue, green, red bytes; at 32 bits the fourth byte is unused
    }

    const std::int64_t entrySize = d.kind == HeaderKind::Core ? 3 : 4;
    const std::int64_t tableStart = headersEnd;
    std::int64_t tableEnd = tableStart;
    if (d.bitsPerPixel <= 8) {
        std::int64_t count = std::int64_t{1} << d.bitsPerPixel;
        if (d.kind != HeaderKind::Core && fields.colorsUsed != 0) {
            count = fields.colorsUsed;
        }
        // The core header has no colours-used field: a pixel offset inside the full table ends it early.
        if (d.kind == HeaderKind::Core && file.pixelOffset >= tableStart &&
            file.pixelOffset < tableStart + count * entrySize) {
            count = (file.pixelOffset - tableStart) / entrySize;
        }
        in.Require(tableStart, count * entrySize, "colour table");
        // Entries past 256 cannot be indexed; entries the table lacks stay black.
        d.colorCount = static_cast<int>(std::min<std::int64_t>(count, 256));
        for (int i = 0; i < d.colorCount; ++i) {
            d.colorTable[static_cast<std::size_t>(i)] = ColorEntry(in, tableStart + i * entrySize);
        }
        tableEnd = tableStart + count * entrySize;
    } else {
        // Deeper images may carry a table for display on palette devices; it is not used.
        tableEnd = tableStart + std::int64_t{fields.colorsUsed} * entrySize;
    }

    // A pixel offset pointing into the headers is wrong; the pixels then follow the colour table.
    d.pixelOffset = file.pixelOffset >= headersEnd ? std::int64_t{file.pixelOffset} : tableEnd;
    return d;
}

} // namespace bmp

namespace {

using bmp::Compression;
using bmp::Description;

// Maps the rows as stored in the file to image rows (0 = top).
class RowMap {
public:
    RowMap(int height, bmp::RowOrder order) : m_height(height), m_topDown(order == bmp::RowOrder::TopDown) {}
    int ImageRow(std::int64_t storedRow) const {
        assert(storedRow >= 0 && storedRow < m_height);
        return static_cast<int>(m_topDown ? storedRow : m_height - 1 - storedRow);
    }

private:
    int m_height;
    bool m_topDown;
};

// The bytes of stored row i of an uncompressed image, as far as the file holds them.
std::span<const std::uint8_t> StoredRow(std::span<const std::uint8_t> data, std::int64_t stride,
                                        std::int64_t row) {
    const auto size = static_cast<std::int64_t>(data.size());
    const std::int64_t begin = row * stride;
    if (begin >= size) {
        return {};
    }
    return data.subspan(static_cast<std::size_t>(begin),
                        static_cast<std::size_t>(std::min(stride, size - begin)));
}

struct Bgr {
    std::uint8_t b = 0;
    std::uint8_t g = 0;
    std::uint8_t r = 0;
};

std::array<Bgr, 256> BgrTable(const Description& d) {
    std::array<Bgr, 256> table;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const TColor c = d.colorTable[i];
        table[i] = {BlueOf(c), GreenOf(c), RedOf(c)};
    }
    return table;
}

void Put(std::uint8_t* row, std::int64_t x, const Bgr& c) {
    std::uint8_t* p = row + 3 * x;
    p[0] = c.b;
    p[1] = c.g;
    p[2] = c.r;
}

// A one-bit table of exactly black and white (in either order) keeps the image one bit.
bool IsBlackAndWhite(const Description& d) {
    const TColor first = d.colorTable[0];
    const TColor second = d.colorTable[1];
    return (first == kBlack && second == kWhite) || (first == kWhite && second == kBlack);
}

TPixelFormat OutputFormat(const Description& d) {
    if (d.bitsPerPixel == 32) {
        return TPixelFormat::pfDevice;
    }
    if (d.bitsPerPixel == 1 && IsBlackAndWhite(d)) {
        return TPixelFormat::pf1bit;
    }
    return TPixelFormat::pf24bit;
}

// Copies the bits of a one-bit row into a one-bit bitmap, inverted when the table is white then black
// so that each pixel keeps its table colour; bits past the width stay as the bitmap has them.
void CopyBitRow(std::span<const std::uint8_t> src, int width, bool invert, std::uint8_t* dst) {
    const std::int64_t pixels = std::min<std::int64_t>(width, static_cast<std::int64_t>(src.size()) * 8);
    const std::uint8_t flip = invert ? 0xFF : 0x00;
    const std::int64_t whole = pixels / 8;
    for (std::int64_t i = 0; i < whole; ++i) {
        dst[i] = src[static_cast<std::size_t>(i)] ^ flip;
    }
    if (const int rest = static_cast<int>(pixels % 8); rest != 0) {
        const auto mask = static_cast<std::uint8_t>(0xFF00u >> rest);
        const auto bits = static_cast<std::uint8_t>(src[static_cast<std::size_t>(whole)] ^ flip);
        dst[whole] = static_cast<std::uint8_t>((dst[whole] & ~mask) | (bits & mask));
    }
}

// 1, 4 and 8 bits per pixel, uncompressed.
void DecodePalette(const Description& d, std::span<const std::uint8_t> data, const RowMap& rows,
                   TBitmap& bitmap) {
    const std::int64_t stride = RowStride(d.width, d.bitsPerPixel);
    const bool toBits = bitmap.PixelFormat() == TPixelFormat::pf1bit;
    const bool invert = d.colorTable[0] == kWhite;
    const std::array<Bgr, 256> table = BgrTable(d);
    const int bits = d.bitsPerPixel;
    const int perByte = 8 / bits;
    const unsigned indexMask = (1u << bits) - 1;
    for (std::int64_t stored = 0; stored < d.height; ++stored) {
        const std::span<const std::uint8_t> src = StoredRow(data, stride, stored);
        if (src.empty()) {
            break; // the file ends here; the remaining rows stay white
        }
        std::uint8_t* dst = bitmap.ScanLine(rows.ImageRow(stored));
        if (toBits) {
            CopyBitRow(src, d.width, invert, dst);
            continue;
        }
        const std::int64_t pixels =
            std::min<std::int64_t>(d.width, static_cast<std::int64_t>(src.size()) * perByte);
        for (std::int64_t x = 0; x < pixels; ++x) {
            const std::uint8_t byte = src[static_cast<std::size_t>(x / perByte)];
            const int shift = 8 - bits * static_cast<int>(x % perByte + 1);
            Put(dst, x, table[(byte >> shift) & indexMask]);
        }
    }
}

// One colour channel of a bit-field pixel, scaled to the full 0 … 255 range.
class Channel {
public:
    explicit Channel(std::uint32_t mask)
        : m_mask(mask), m_shift(std::countr_zero(mask)), m_max(std::uint64_t{mask} >> m_shift) {
        assert(mask != 0); // zero masks are refused with the headers
    }
    std::uint8_t Scale(std::uint32_t pixel) const {
        // Non-contiguous masks give values no larger than m_max, so the result stays in range.
        const std::uint64_t value = std::uint64_t{pixel & m_mask} >> m_shift;
        return static_cast<std::uint8_t>((value * 510 + m_max) / (2 * m_max));
    }

private:
    std::uint32_t m_mask;
    int m_shift;
    std::uint64_t m_max;
};

// 16, 24 and 32 bits per pixel, with the file's masks or the defaults.
void DecodeDirect(const Description& d, std::span<const std::uint8_t> data, const RowMap& rows,
                  TBitmap& bitmap) {
    const std::int64_t stride = RowStride(d.width, d.bitsPerPixel);
    const int srcBytes = d.bitsPerPixel / 8;
    const int dstBytes = BitsPerPixel(bitmap.PixelFormat()) / 8;
    const bool plain32 = d.bitsPerPixel == 32 && d.masks == bmp::kDefaultMasks32;
    const Channel red(d.masks.red);
    const Channel green(d.masks.green);
    const Channel blue(d.masks.blue);
    for (std::int64_t stored = 0; stored < d.height; ++stored) {
        const std::span<const std::uint8_t> src = StoredRow(data, stride, stored);
        if (src.empty()) {
            break; // the file ends here; the remaining rows stay white
        }
        std::uint8_t* dst = bitmap.ScanLine(rows.ImageRow(stored));
        const std::int64_t pixels =
            std::min<std::int64_t>(d.width, static_cast<std::int64_t>(src.size()) / srcBytes);
        const std::uint8_t* s = src.data();
        if (d.bitsPerPixel == 24) {
            // Stored blue, green, red, as in a 24-bit bitmap: the row copies as it is.
            std::memcpy(dst, s, static_cast<std::size_t>(pixels) * 3);
        } else if (plain32) {
            for (std::int64_t x = 0; x < pixels; ++x, s += 4, dst += 4) {
                dst[0] = s[0];
                dst[1] = s[1];
                dst[2] = s[2];
                dst[3] = 0;
            }
        } else {
            for (std::int64_t x = 0; x < pixels; ++x, s += srcBytes, dst += dstBytes) {
                std::uint32_t v = std::uint32_t{s[0]} | (std::uint32_t{s[1]} << 8);
                if (srcBytes == 4) {
                    v |= (std::uint32_t{s[2]} << 16) | (std::uint32_t{s[3]} << 24);
                }
                dst[0] = blue.Scale(v);
                dst[1] = green.Scale(v);
                dst[2] = red.Scale(v);
                if (dstBytes == 4) {
                    dst[3] = 0;
                }
            }
        }
    }
}

// Whitens the pixels from stored row y, column x on: those a run-length file that ends early never
// reaches.
void WhitenFrom(std::int64_t x, std::int64_t y, const Description& d, const RowMap& rows, TBitmap& bitmap) {
    constexpr Bgr kWhiteBgr{0xFF, 0xFF, 0xFF};
    for (; y < d.height; ++y, x = 0) {
        std::uint8_t* row = bitmap.ScanLine(rows.ImageRow(y));
        for (; x < d.width; ++x) {
            Put(row, x, kWhiteBgr);
        }
    }
}

// RLE8 and RLE4. Pixels are written straight into the bitmap; runs are clipped to the row, and
// decoding stops at the end of the data, at the end-of-bitmap code or when the rows run out.
// Pixels that the codes skip (deltas, early ends of lines or of the bitmap) keep the fill, table entry
// 0; pixels after the point where the data ends without an end-of-bitmap code are white. Each pair of
// bytes writes at most 255 pixels, so the work is bounded by the file size. Returns whether the data
// ended early.
bool DecodeRunLength(const Description& d, std::span<const std::uint8_t> data, const RowMap& rows,
                     TBitmap& bitmap) {
    constexpr std::uint8_t kEndOfLine = 0;
    constexpr std::uint8_t kEndOfBitmap = 1;
    constexpr std::uint8_t kDelta = 2;
    const bool fourBits = d.compression == Compression::Rle4;
    const std::array<Bgr, 256> table = BgrTable(d);
    const auto size = static_cast<std::int64_t>(data.size());
    const std::int64_t width = d.width;
    std::int64_t x = 0;
    std::int64_t y = 0; // stored row
    std::int64_t pos = 0;
    auto byteAt = [&](std::int64_t i) {
        return data[static_cast<std::size_t>(i)];
    };
    // Pixels this run may write: what fits in the rest of the row.
    auto visible = [&](std::int64_t count) {
        return std::clamp<std::int64_t>(width - x, 0, count);
    };
    // The data ends before the end-of-bitmap code: what it has not reached is white.
    auto endedEarly = [&] {
        if (y >= d.height || (y == d.height - 1 && x >= width)) {
            return false; // every pixel was reached
        }
        WhitenFrom(std::max<std::int64_t>(x, 0), y, d, rows, bitmap);
        return true;
    };

    while (y < d.height) {
        if (size - pos < 2) {
            return endedEarly();
        }
        const std::uint8_t count = byteAt(pos);
        const std::uint8_t value = byteAt(pos + 1);
        pos += 2;
        if (count > 0) {
            // An encoded run: RLE4 alternates the two nibbles of the value.
            if (const std::int64_t n = visible(count); n > 0) {
                std::uint8_t* row = bitmap.ScanLine(rows.ImageRow(y));
                for (std::int64_t i = 0; i < n; ++i) {
                    const unsigned index = fourBits ? ((i % 2 == 0) ? value >> 4 : value & 0x0F) : value;
                    Put(row, x + i, table[index]);
                }
            }
            x += count;
            continue;
        }
        switch (value) {
        case kEndOfLine:
            x = 0;
            ++y;
            break;
        case kEndOfBitmap:
            return false;
        case kDelta:
            if (size - pos < 2) {
                return endedEarly();
            }
            x += byteAt(pos);
            y += byteAt(pos + 1);
            pos += 2;
            break;
        default: {
            // An absolute run of `value` pixels, padded to a 16-bit boundary; a cut-off run is read as
            // far as it goes.
            const std::int64_t pixelBytes = fourBits ? (std::int64_t{value} + 1) / 2 : value;
            const std::int64_t present = std::min(pixelBytes, size - pos);
            const std::int64_t stored = std::min<std::int64_t>(value, fourBits ? present * 2 : present);
            if (const std::int64_t n = visible(stored); n > 0) {
                std::uint8_t* row = bitmap.ScanLine(rows.ImageRow(y));
                for (std::int64_t i = 0; i < n; ++i) {
                    const std::uint8_t byte = byteAt(pos + (fourBits ? i / 2 : i));
                    const unsigned index = fourBits ? ((i % 2 == 0) ? byte >> 4 : byte & 0x0F) : byte;
                    Put(row, x + i, table[index]);
                }
            }
            if (stored < value) {
                x += stored;
                return endedEarly();
            }
            x += value;
            pos += std::min((pixelBytes + 1) & ~std::int64_t{1}, size - pos);
            break;
        }
        }
    }
    return false;
}

// Whether uncompressed data holds every pixel: the last stored row may lack its padding, not its pixels.
bool HoldsEveryPixel(const Description& d, std::span<const std::uint8_t> data) {
    const std::int64_t stride = RowStride(d.width, d.bitsPerPixel);
    const std::int64_t lastRow = (std::int64_t{d.width} * d.bitsPerPixel + 7) / 8;
    return std::ssize(data) >= stride * (d.height - 1) + lastRow;
}

} // namespace

TBitmap DecodeBmp(std::span<const std::uint8_t> bytes, const BmpLimits& limits, PixelData* pixelData) {
    if (pixelData != nullptr) {
        *pixelData = PixelData::Complete;
    }
    if (bytes.empty()) {
        return TBitmap(); // a file of 0 bytes is an empty image
    }
    const Description d = bmp::ParseHeaders(bytes);
    const TPixelFormat format = OutputFormat(d);

    // Refuse what the limits do not allow before allocating anything (divided, as the product of two
    // 31-bit sizes and a stride could overflow).
    const std::int64_t stride = RowStride(d.width, BitsPerPixel(format));
    if (d.width > limits.maxSide || d.height > limits.maxSide ||
        (d.height > 0 && stride > limits.maxPixelBytes / d.height)) {
        base::ThrowInvalidBitmap();
    }

    // Pixels the file does not hold are white, so a cut file never shows ink it does not have; only
    // the pixels that run-length codes skip on purpose take table entry 0.
    const bool runLength = d.compression == Compression::Rle8 || d.compression == Compression::Rle4;
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.Canvas().Brush().Color = runLength ? d.colorTable[0] : kWhite;
    bitmap.SetSize(d.width, d.height);
    bitmap.Canvas().Brush().Color = kWhite;
    if (bitmap.Empty()) {
        return bitmap; // a zero width or height: a bitmap of that size without pixels
    }

    const auto start = static_cast<std::size_t>(std::min<std::int64_t>(d.pixelOffset, std::ssize(bytes)));
    const std::span<const std::uint8_t> data = bytes.subspan(start);
    const RowMap rows(d.height, d.rowOrder);
    bool endedEarly = false;
    switch (d.compression) {
    case Compression::Rle8:
    case Compression::Rle4:
        endedEarly = DecodeRunLength(d, data, rows, bitmap);
        break;
    case Compression::None:
    case Compression::BitFields:
        endedEarly = !HoldsEveryPixel(d, data);
        if (d.bitsPerPixel <= 8) {
            DecodePalette(d, data, rows, bitmap);
        } else {
            DecodeDirect(d, data, rows, bitmap);
        }
        break;
    }
    if (pixelData != nullptr && endedEarly) {
        *pixelData = PixelData::EndedEarly;
    }
    return bitmap;
}

} // namespace image
