// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "image/bitmap.h"
#include "image/bmp_reader.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace image {
namespace {

constexpr TColor kRed = 0xFF0000;
constexpr TColor kGreen = 0x00FF00;
constexpr TColor kBlue = 0x0000FF;
constexpr TColor kGrey = 0x808080;

using Grid = std::vector<std::vector<TColor>>; // rows top to bottom

// Little-endian bytes appended field by field, so that a fixture reads as a list of commented fields.
class Bytes {
public:
    Bytes& U8(std::uint8_t v) {
        m_data.push_back(v);
        return *this;
    }
    Bytes& U16(std::uint16_t v) {
        return U8(static_cast<std::uint8_t>(v)).U8(static_cast<std::uint8_t>(v >> 8));
    }
    Bytes& U32(std::uint32_t v) {
        return U16(static_cast<std::uint16_t>(v)).U16(static_cast<std::uint16_t>(v >> 16));
    }
    Bytes& I32(std::int32_t v) { return U32(static_cast<std::uint32_t>(v)); }
    Bytes& Raw(std::initializer_list<std::uint8_t> v) {
        m_data.insert(m_data.end(), v.begin(), v.end());
        return *this;
    }
    Bytes& Raw(const std::vector<std::uint8_t>& v) {
        m_data.insert(m_data.end(), v.begin(), v.end());
        return *this;
    }
    // A colour-table entry of the information headers: blue, green, red, unused.
    Bytes& Entry(TColor c) { return U8(BlueOf(c)).U8(GreenOf(c)).U8(RedOf(c)).U8(0); }
    std::size_t Size() const { return m_data.size(); }
    const std::vector<std::uint8_t>& Data() const { return m_data; }

private:
    std::vector<std::uint8_t> m_data;
};

// A file with a 40-byte information header. Tests change the fields they are about.
struct InfoFile {
    std::uint32_t headerSize = 40;
    std::int32_t width = 2;
    std::int32_t height = 2;
    std::uint16_t planes = 1;
    std::uint16_t bitCount = 8;
    std::uint32_t compression = 0;
    std::uint32_t colorsUsed = 0;
    std::vector<std::uint32_t> masks; // written right after the header
    std::vector<TColor> table;
    std::optional<std::uint32_t> pixelOffset; // unset: right after the table
    std::vector<std::uint8_t> pixels;

    std::vector<std::uint8_t> Build() const {
        const auto afterTable = static_cast<std::uint32_t>(14 + 40 + 4 * masks.size() + 4 * table.size());
        Bytes b;
        b.Raw({'B', 'M'})                          // signature
            .U32(0xDEADBEEF)                       // file size: ignored
            .U16(0x1234)                           // reserved: ignored
            .U16(0x5678)                           // reserved: ignored
            .U32(pixelOffset.value_or(afterTable)) // pixel offset
            .U32(headerSize)                       // information header size
            .I32(width)                            // width
            .I32(height)                           // height: negative means top-down
            .U16(planes)                           // planes
            .U16(bitCount)                         // bits per pixel
            .U32(compression)                      // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
            .U32(0xFFFFFFFF)                       // image size: ignored
            .I32(-1)                               // pixels per metre, x: ignored
            .I32(INT32_MAX)                        // pixels per metre, y: ignored
            .U32(colorsUsed)                       // 0: the full table for the bit depth
            .U32(7);                               // colours important: ignored
        for (const std::uint32_t m : masks) {
            b.U32(m); // red, green, blue
        }
        for (const TColor c : table) {
            b.Entry(c);
        }
        while (b.Size() < pixelOffset.value_or(afterTable)) {
            b.U8(0xAA); // gap between the table and the pixels
        }
        return b.Raw(pixels).Data();
    }
};

Grid Pixels(const TBitmap& b) {
    Grid grid(static_cast<std::size_t>(b.Height()));
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            grid[static_cast<std::size_t>(y)].push_back(b.Pixel(x, y));
        }
    }
    return grid;
}

// The pixels and what the reader said of the pixel data.
struct Decoded {
    Grid pixels;
    PixelData data = PixelData::Complete;
    bool operator==(const Decoded&) const = default;
};
void PrintTo(const Decoded& d, std::ostream* out) {
    *out << testing::PrintToString(d.pixels)
         << (d.data == PixelData::Complete ? ", complete" : ", data ended early");
}
Decoded Decode(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    d.pixels = Pixels(DecodeBmp(bytes, {}, &d.data));
    return d;
}
constexpr PixelData kComplete = PixelData::Complete;
constexpr PixelData kEndedEarly = PixelData::EndedEarly;

std::vector<std::uint8_t> Cut(std::vector<std::uint8_t> bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}

// The failure text of decoding, or "" when it succeeds.
std::string FailureOf(const std::vector<std::uint8_t>& bytes, const BmpLimits& limits = {}) {
    try {
        DecodeBmp(bytes, limits);
    } catch (const base::Failure& f) {
        return f.what();
    }
    return "";
}

// A 2 × 2, 8-bit file that decodes: red green / blue white from the top.
InfoFile SmallPalette() {
    InfoFile f;
    f.colorsUsed = 4;
    f.table = {kRed, kGreen, kBlue, kWhite};
    f.pixels = {
        2, 3, 0, 0, // bottom row: blue white, padding
        0, 1, 0, 0, // top row: red green, padding
    };
    return f;
}

TEST(BmpReader, EmptyInputGivesAnEmptyBitmap) {
    const TBitmap b = DecodeBmp({});
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pfDevice);
}

TEST(BmpReader, IgnoredHeaderFieldsDoNotMatter) {
    // File size, reserved fields, image size and resolutions hold garbage in every InfoFile.
    const TBitmap b = DecodeBmp(SmallPalette().Build());
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Pixels(b), (Grid{{kRed, kGreen}, {kBlue, kWhite}}));
}

TEST(BmpReader, FailureTexts) {
    const std::string read = base::kStreamReadError;
    const std::string invalid = base::kInvalidBitmap;
    const std::vector<std::uint8_t> good = SmallPalette().Build();
    auto with = [](const std::function<void(InfoFile&)>& change) {
        InfoFile f = SmallPalette();
        change(f);
        return f.Build();
    };
    auto depth = [](std::uint16_t bits, std::uint32_t compression) {
        InfoFile f = SmallPalette();
        f.bitCount = bits;
        f.compression = compression;
        return f.Build();
    };
    std::vector<std::uint8_t> notBm = good;
    notBm[1] = 'A';
    InfoFile bitFields; // 16 bits with masks after the header, cut below
    bitFields.bitCount = 16;
    bitFields.compression = 3;
    bitFields.masks = {0xF800, 0x07E0, 0x001F};
    bitFields.pixels = std::vector<std::uint8_t>(8, 0);

    const struct {
        const char* what;
        std::vector<std::uint8_t> bytes;
        std::string text;
    } cases[] = {
        {"1 byte", Cut(good, 1), read},
        {"13 bytes: inside the file header", Cut(good, 13), read},
        {"signature BA", notBm, invalid},
        {"signature checked once 14 bytes are there", Cut(notBm, 14), invalid},
        {"ends before the header size", Cut(good, 16), read},
        {"ends inside the information header", Cut(good, 14 + 39), read},
        {"ends inside the masks", Cut(bitFields.Build(), 14 + 40 + 11), read},
        {"ends inside the colour table", Cut(good, 14 + 40 + 15), read},
        {"colours used far beyond the file", with([](InfoFile& f) { f.colorsUsed = 305402420; }), read},
        {"colours used 0 means 256 entries, not in the file", with([](InfoFile& f) { f.colorsUsed = 0; }),
         read},
        {"header size 0", with([](InfoFile& f) { f.headerSize = 0; }), invalid},
        {"header size 16", with([](InfoFile& f) { f.headerSize = 16; }), invalid},
        {"header size 52", with([](InfoFile& f) { f.headerSize = 52; }), invalid},
        {"header size 64", with([](InfoFile& f) { f.headerSize = 64; }), invalid},
        {"planes 0", with([](InfoFile& f) { f.planes = 0; }), invalid},
        {"planes 2", with([](InfoFile& f) { f.planes = 2; }), invalid},
        {"2 bits", depth(2, 0), invalid},
        {"0 bits", depth(0, 0), invalid},
        {"64 bits", depth(64, 0), invalid},
        {"RLE4 at 8 bits", depth(8, 2), invalid},
        {"RLE8 at 4 bits", depth(4, 1), invalid},
        {"bit fields at 8 bits", depth(8, 3), invalid},
        {"bit fields at 24 bits", depth(24, 3), invalid},
        {"JPEG", depth(24, 4), invalid},
        {"PNG", depth(24, 5), invalid},
        {"alpha bit fields", depth(32, 6), invalid},
        {"negative width", with([](InfoFile& f) { f.width = -2; }), invalid},
        {"height INT32_MIN", with([](InfoFile& f) { f.height = INT32_MIN; }), invalid},
        {"zero blue mask",
         [&] {
             InfoFile f = bitFields;
             f.masks[2] = 0;
             return f.Build();
         }(),
         invalid},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FailureOf(c.bytes), c.text) << c.what;
    }
}

TEST(BmpReader, LimitsAreCheckedAgainstTheOutputFormatBeforeAllocating) {
    InfoFile oneBit; // 32 × 2, black and white: one bit out, 4 bytes a row
    oneBit.width = 32;
    oneBit.bitCount = 1;
    oneBit.table = {kBlack, kWhite};
    oneBit.pixels = std::vector<std::uint8_t>(8, 0);
    EXPECT_EQ(FailureOf(oneBit.Build(), {.maxSide = 32, .maxPixelBytes = 8}), "");
    EXPECT_EQ(FailureOf(oneBit.Build(), {.maxSide = 31, .maxPixelBytes = 8}), base::kInvalidBitmap);
    EXPECT_EQ(FailureOf(oneBit.Build(), {.maxSide = 32, .maxPixelBytes = 7}), base::kInvalidBitmap);
    oneBit.height = -33; // the side limit holds for top-down heights too
    EXPECT_EQ(FailureOf(oneBit.Build(), {.maxSide = 32, .maxPixelBytes = 1 << 20}), base::kInvalidBitmap);

    InfoFile coloured = oneBit; // the same bits with a red table come out at 24 bits: 96 bytes a row
    coloured.height = 2;
    coloured.table = {kRed, kWhite};
    EXPECT_EQ(FailureOf(coloured.Build(), {.maxSide = 32, .maxPixelBytes = 191}), base::kInvalidBitmap);
    EXPECT_EQ(FailureOf(coloured.Build(), {.maxSide = 32, .maxPixelBytes = 192}), "");

    // Sizes whose byte count overflows 64 bits when multiplied out naively.
    InfoFile huge;
    huge.width = INT32_MAX;
    huge.height = INT32_MAX;
    huge.bitCount = 32;
    EXPECT_EQ(FailureOf(huge.Build(), {.maxSide = INT_MAX, .maxPixelBytes = INT64_MAX}),
              base::kInvalidBitmap);
    huge.width = 3000000;
    huge.height = 2000000;
    huge.bitCount = 24;
    EXPECT_EQ(FailureOf(huge.Build()), base::kInvalidBitmap);
}

TEST(BmpReader, ZeroWidthOrHeightGivesABitmapWithoutPixels) {
    for (const auto& [width, height] : {std::pair{0, 3}, std::pair{3, 0}, std::pair{0, -3}}) {
        InfoFile f = SmallPalette();
        f.width = width;
        f.height = height;
        f.pixels.clear();
        const TBitmap b = DecodeBmp(f.Build());
        EXPECT_EQ(b.Width(), width);
        EXPECT_EQ(b.Height(), std::abs(height));
        EXPECT_TRUE(b.Empty());
    }
}

TEST(BmpReader, RowOrderFollowsTheSignOfTheHeight) {
    InfoFile f = SmallPalette();
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{kRed, kGreen}, {kBlue, kWhite}}));
    f.height = -2; // the same bytes, first row on top
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{kBlue, kWhite}, {kRed, kGreen}}));
}

TEST(BmpReader, OneBitWithBlackAndWhiteTableStaysOneBitInEitherOrder) {
    InfoFile f; // 10 × 1: two bytes of pixels, the last 6 bits of the second are past the width
    f.width = 10;
    f.height = 1;
    f.bitCount = 1;
    f.table = {kBlack, kWhite};
    f.pixels = {0b1010'0000, 0b0111'1111, 0xFF, 0xFF}; // garbage in the unused bits and the padding

    TBitmap b = DecodeBmp(f.Build());
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf1bit);
    const TColor k = kBlack;
    const TColor w = kWhite;
    EXPECT_EQ(Pixels(b), (Grid{{w, k, w, k, k, k, k, k, k, w}}));
    EXPECT_EQ(b.ScanLine(0)[1] & 0x3F, 0) << "bits past the width must not carry the file's garbage";

    f.table = {kWhite, kBlack}; // bit 0 is white now: the bits invert, the colours stay the table's
    b = DecodeBmp(f.Build());
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(Pixels(b), (Grid{{k, w, k, w, w, w, w, w, w, k}}));
    EXPECT_EQ(b.ScanLine(0)[1] & 0x3F, 0);
}

TEST(BmpReader, OneBitWithOtherColoursComesOutAt24Bits) {
    InfoFile f;
    f.width = 3;
    f.height = 1;
    f.bitCount = 1;
    f.pixels = {0b0100'0000, 0, 0, 0};
    const struct {
        std::vector<TColor> table;
        std::uint32_t colorsUsed;
        TPixelFormat format;
        std::vector<TColor> expected;
    } cases[] = {
        {{kRed, kBlue}, 0, TPixelFormat::pf24bit, {kRed, kBlue, kRed}},
        {{kBlack, kGrey}, 0, TPixelFormat::pf24bit, {kBlack, kGrey, kBlack}},
        // One entry: index 1 is missing and shows black, so white alone still makes black and white.
        {{kBlue}, 1, TPixelFormat::pf24bit, {kBlue, kBlack, kBlue}},
        {{kWhite}, 1, TPixelFormat::pf1bit, {kWhite, kBlack, kWhite}},
    };
    for (const auto& c : cases) {
        f.table = c.table;
        f.colorsUsed = c.colorsUsed;
        const TBitmap b = DecodeBmp(f.Build());
        EXPECT_EQ(b.PixelFormat(), c.format);
        EXPECT_EQ(Pixels(b), Grid{c.expected});
    }
}

TEST(BmpReader, FourAndEightBitTables) {
    InfoFile four; // 5 × 1 at 4 bits, three entries; index 7 is past the table and shows black
    four.width = 5;
    four.height = 1;
    four.bitCount = 4;
    four.colorsUsed = 3;
    four.table = {kRed, kGreen, kBlue};
    four.pixels = {0x01, 0x27, 0x10, 0x00};
    EXPECT_EQ(Pixels(DecodeBmp(four.Build())), (Grid{{kRed, kGreen, kBlue, kBlack, kGreen}}));

    InfoFile full; // colours used 0 means all 256 entries
    full.width = 2;
    full.height = 1;
    full.table = std::vector<TColor>(256, kGrey);
    full.table[255] = kBlue;
    full.pixels = {255, 0, 0, 0};
    EXPECT_EQ(Pixels(DecodeBmp(full.Build())), (Grid{{kBlue, kGrey}}));

    full.colorsUsed = 300; // more entries than indices: the file holds them, the first 256 count
    full.table.resize(300, kRed);
    EXPECT_EQ(Pixels(DecodeBmp(full.Build())), (Grid{{kBlue, kGrey}}));
}

TEST(BmpReader, PixelOffset) {
    InfoFile f = SmallPalette();
    f.pixelOffset = 14 + 40 + 16 + 6; // six bytes of gap after the table
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{kRed, kGreen}, {kBlue, kWhite}}));

    // An offset into the headers is wrong: the pixels follow the table.
    std::vector<std::uint8_t> bytes = SmallPalette().Build();
    bytes[10] = 20;
    EXPECT_EQ(Pixels(DecodeBmp(bytes)), (Grid{{kRed, kGreen}, {kBlue, kWhite}}));

    // An offset past the end: no pixel data, so nothing but white, and the data ended early.
    bytes[10] = 70;
    bytes[12] = 1; // 65606
    EXPECT_EQ(Decode(bytes), (Decoded{{{kWhite, kWhite}, {kWhite, kWhite}}, kEndedEarly}));
}

// The first offset that is not inside the headers is valid and the pixels are read from there, even
// where an unused colour table of a 24-bit file lies; one byte less and the pixels follow the table.
TEST(BmpReader, PixelOffsetAtTheEndOfTheHeaders) {
    InfoFile f; // 1 × 1 at 24 bits with a two-entry table it does not use
    f.width = 1;
    f.height = 1;
    f.bitCount = 24;
    f.colorsUsed = 2;
    f.table = {0x0000FF, 0x00FF00};   // stored 0xFF 0 0 0, 0 0xFF 0 0
    f.pixels = {0x00, 0x00, 0xFF, 0}; // red, padding
    const std::uint32_t headersEnd = 14 + 40;
    const struct {
        std::uint32_t offset;
        TColor pixel;
    } cases[] = {
        {headersEnd + 8, kRed},     // right after the table: the pixels themselves
        {headersEnd, kBlue},        // right after the headers: the first table entry's bytes
        {headersEnd - 1, kRed},     // inside the headers: wrong, the pixels follow the table
        {headersEnd + 4, 0x00FF00}, // the second entry's bytes
    };
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes = f.Build();
        bytes[10] = static_cast<std::uint8_t>(c.offset);
        EXPECT_EQ(Decode(bytes), (Decoded{{{c.pixel}}, kComplete})) << c.offset;
    }
}

// Pixels the file does not hold are white in every format (never table entry 0 or black, which would
// look like ink), and the reader says the data ended early; a last row short of its padding only is
// complete.
TEST(BmpReader, ShortPixelDataIsReadAsFarAsItGoes) {
    const TColor w = kWhite;
    InfoFile palette; // 3 × 3 at 8 bits: the file ends after the bottom row and one pixel of the next
    palette.width = 3;
    palette.height = 3;
    palette.colorsUsed = 3;
    palette.table = {kBlack, kGreen, kBlue};
    palette.pixels = {1, 2, 1, 0, 2};
    EXPECT_EQ(Decode(palette.Build()),
              (Decoded{{{w, w, w}, {kBlue, w, w}, {kGreen, kBlue, kGreen}}, kEndedEarly}));
    palette.pixels = {1, 2, 1, 0, 2, 2, 2, 0, 0, 1, 0}; // the top row lacks its padding byte only
    EXPECT_EQ(
        Decode(palette.Build()),
        (Decoded{{{kBlack, kGreen, kBlack}, {kBlue, kBlue, kBlue}, {kGreen, kBlue, kGreen}}, kComplete}));

    InfoFile direct; // 2 × 2 at 24 bits: one whole pixel and two bytes of the next
    direct.width = 2;
    direct.height = 2;
    direct.bitCount = 24;
    direct.pixels = {0x00, 0x00, 0xFF, 0x00, 0x00};
    EXPECT_EQ(Decode(direct.Build()), (Decoded{{{w, w}, {kRed, w}}, kEndedEarly}));
    direct.bitCount = 32; // the device format
    direct.pixels = {0x00, 0x00, 0xFF, 0, 0x00, 0x00};
    EXPECT_EQ(Decode(direct.Build()), (Decoded{{{w, w}, {kRed, w}}, kEndedEarly}));

    // One bit with the table black then white, as a strip is stored: 9 × 2, the top row cut after its
    // first byte.
    InfoFile bits;
    bits.width = 9;
    bits.height = 2;
    bits.bitCount = 1;
    bits.colorsUsed = 2;
    bits.table = {kBlack, kWhite};
    bits.pixels = {0x00, 0x00, 0, 0, 0x00};
    const TColor k = kBlack;
    EXPECT_EQ(Decode(bits.Build()),
              (Decoded{{{k, k, k, k, k, k, k, k, w}, {k, k, k, k, k, k, k, k, k}}, kEndedEarly}));
}

TEST(BmpReader, CoreHeaderHasThreeByteEntries) {
    // Without a colours-used field the table is full (16 entries at 4 bits) unless the pixel offset
    // ends it early, as here after two entries.
    const std::vector<std::uint8_t> bytes = Bytes()
                                                .Raw({'B', 'M'})         // signature
                                                .U32(0)                  // file size
                                                .U32(0)                  // reserved
                                                .U32(14 + 12 + 6)        // pixel offset
                                                .U32(12)                 // core header size
                                                .U16(3)                  // width
                                                .U16(2)                  // height, bottom-up (unsigned)
                                                .U16(1)                  // planes
                                                .U16(4)                  // bits per pixel
                                                .Raw({0, 0, 255})        // entry 0: blue, green, red = red
                                                .Raw({255, 0, 0})        // entry 1: blue
                                                .Raw({0x10, 0x10, 0, 0}) // bottom row: 1 0 1
                                                .Raw({0x01, 0x20, 0, 0}) // top row: 0 1 2, no entry 2
                                                .Data();
    const TBitmap b = DecodeBmp(bytes);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Pixels(b), (Grid{{kRed, kBlue, kBlack}, {kBlue, kRed, kBlue}}));

    // A 24-bit core file; 16 bits need the newer headers.
    Bytes rgb;
    rgb.Raw({'B', 'M'})              // signature
        .U32(0)                      // file size
        .U32(0)                      // reserved
        .U32(26)                     // pixel offset: right after the core header
        .U32(12)                     // core header size
        .U16(1)                      // width
        .U16(1)                      // height
        .U16(1)                      // planes
        .U16(24)                     // bits per pixel, at offset 24
        .Raw({0x10, 0x20, 0x30, 0}); // blue, green, red, padding
    EXPECT_EQ(Pixels(DecodeBmp(rgb.Data())), (Grid{{0x302010}}));
    std::vector<std::uint8_t> sixteen = rgb.Data();
    sixteen[24] = 16;
    EXPECT_EQ(FailureOf(sixteen), base::kInvalidBitmap);
}

TEST(BmpReader, TwentyFourBitsWithRowPadding) {
    InfoFile f;
    f.width = 3;
    f.height = 2;
    f.bitCount = 24;
    f.pixels = {
        0xFF, 0, 0, 0, 0xFF, 0, 0, 0, 0xFF, 0xEE, 0xEE, 0xEE, // bottom: blue green red, padding
        1,    2, 3, 4, 5,    6, 7, 8, 9,    0xEE, 0xEE, 0xEE, // top
    };
    const TBitmap b = DecodeBmp(f.Build());
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pf24bit);
    EXPECT_EQ(Pixels(b), (Grid{{0x030201, 0x060504, 0x090807}, {kBlue, kGreen, kRed}}));
}

TEST(BmpReader, SixteenBitsScaleEachChannelToFullRange) {
    InfoFile f;
    f.width = 4;
    f.height = 1;
    f.bitCount = 16;
    // Default 5-5-5 masks: the top bit is unused and ignored; 1 of 31 is round(255 / 31) = 8.
    f.pixels = {0xFF, 0xFF, 0x00, 0x7C, 0x01, 0x00, 0x00, 0x80};
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{kWhite, kRed, 0x000008, kBlack}}));

    f.compression = 3; // 5-6-5: 1 of 63 green is round(255 / 63) = 4
    f.masks = {0xF800, 0x07E0, 0x001F};
    f.pixels = {0x00, 0xF8, 0x20, 0x00, 0xE0, 0x07, 0x1F, 0x00};
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{kRed, 0x000400, kGreen, kBlue}}));

    // Two-, three- and one-bit channels; a non-contiguous green mask scales by its highest value.
    // Green 0x108 of 0x109 is round(264 * 255 / 265) = 254, 8 is 8, and 1 is 1.
    f.masks = {0x0030, 0x0109, 0x0001};
    f.pixels = {0x10, 0x00, 0x08, 0x01, 0x08, 0x00, 0x31, 0x00};
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{0x550000, 0x00FE00, 0x000800, 0xFF01FF}}));
}

TEST(BmpReader, ThirtyTwoBitsComeOutInDeviceFormat) {
    InfoFile f;
    f.width = 2;
    f.height = 1;
    f.bitCount = 32;
    f.pixels = {0x10, 0x20, 0x30, 0xFF, 0x01, 0x02, 0x03, 0x77}; // the fourth byte is unused
    TBitmap b = DecodeBmp(f.Build());
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_EQ(Pixels(b), (Grid{{0x302010, 0x030201}}));
    EXPECT_EQ(b.ScanLine(0)[3], 0);

    f.compression = 3; // channels in the top three bytes, and a channel as wide as the pixel
    f.masks = {0xFF000000, 0x00FF0000, 0x0000FF00};
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{0xFF3020, 0x770302}}));
    f.masks = {0xFFFFFFFF, 0x000000FF, 0xFF000000};
    f.pixels = {0, 0, 0, 0x80, 0xFF, 0xFF, 0xFF, 0xFF}; // 2^31 of 2^32 − 1 rounds to 128
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{0x800080, kWhite}}));
}

// A V4 or V5 file: 1 × 1 at 16 bits, with masks in the header.
std::vector<std::uint8_t> V4File(std::uint32_t headerSize, std::uint32_t compression, std::uint32_t redMask) {
    Bytes b;
    b.Raw({'B', 'M'})         // signature
        .U32(0)               // file size
        .U32(0)               // reserved
        .U32(14 + headerSize) // pixel offset
        .U32(headerSize)      // 108 or 124
        .I32(1)               // width
        .I32(1)               // height
        .U16(1)               // planes
        .U16(16)              // bits per pixel
        .U32(compression)     // 0 none, 3 bit fields
        .U32(0)               // image size
        .I32(0)               // pixels per metre, x
        .I32(0)               // pixels per metre, y
        .U32(0)               // colours used
        .U32(0)               // colours important
        .U32(redMask)         // red mask
        .U32(0x00F0)          // green mask
        .U32(0x000F)          // blue mask
        .U32(0xF000);         // alpha mask: dropped
    while (b.Size() < 14 + headerSize) {
        b.U8(0); // colour space, end points, gamma; in V5 also intent and profile
    }
    return b.U16(0x7F00).Data(); // the pixel
}

TEST(BmpReader, LongHeadersCarryTheirMasks) {
    for (const std::uint32_t size : {108u, 124u}) {
        EXPECT_EQ(Pixels(DecodeBmp(V4File(size, 3, 0x0F00))), (Grid{{0xFF0000}})) << size;
        // Without bit-field compression the header masks are not used: 5-5-5 applies.
        EXPECT_EQ(Pixels(DecodeBmp(V4File(size, 0, 0x0F00))), (Grid{{0xFFC500}})) << size;
        EXPECT_EQ(FailureOf(V4File(size, 3, 0)), base::kInvalidBitmap) << size;
        EXPECT_EQ(FailureOf(Cut(V4File(size, 3, 0x0F00), 14 + size - 1)), base::kStreamReadError) << size;
    }
}

// A 4 × 3 run-length file with the table red, green, blue; the fill is red (entry 0).
InfoFile RunLengthFile(int bits, std::vector<std::uint8_t> data) {
    InfoFile f;
    f.width = 4;
    f.height = 3;
    f.bitCount = static_cast<std::uint16_t>(bits);
    f.compression = bits == 8 ? 1 : 2;
    f.colorsUsed = 3;
    f.table = {kRed, kGreen, kBlue};
    f.pixels = std::move(data);
    return f;
}

TEST(BmpReader, RunLength8) {
    const TColor r = kRed;
    const TColor g = kGreen;
    const TColor b = kBlue;
    const InfoFile f = RunLengthFile(8, {
                                            2, 1,             // two green
                                            0, 3, 2, 0, 1, 0, // absolute: blue red green (clipped), padded
                                            0, 0,             // end of line
                                            0, 2, 1, 1,       // delta: one right, one row up
                                            1, 2,             // one blue
                                            0, 1,             // end of bitmap
                                            5, 2,             // never read
                                        });
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{r, b, r, r}, {r, r, r, r}, {g, g, b, r}}));

    const InfoFile lines = RunLengthFile(8, {
                                                1, 2, 0, 0, // blue, end of line
                                                9, 1,       // nine green: clipped to the row, not wrapped
                                                0, 0,       // end of line
                                                0, 0,       // end of line: leaves the image
                                                2, 2,       // past the last row: ignored
                                            });
    EXPECT_EQ(Pixels(DecodeBmp(lines.Build())), (Grid{{r, r, r, r}, {g, g, g, g}, {b, r, r, r}}));

    InfoFile topDown = lines;
    topDown.height = -3;
    EXPECT_EQ(Pixels(DecodeBmp(topDown.Build())), (Grid{{b, r, r, r}, {g, g, g, g}, {r, r, r, r}}));

    // Data that stops without an end-of-bitmap code ends the image without an error: the pixels it
    // skipped on purpose are entry 0, those it never reached white. Once every row is done, or the
    // last row is full, nothing was lost.
    const TColor w = kWhite;
    const struct {
        std::vector<std::uint8_t> data;
        Decoded expected;
    } cases[] = {
        {{0, 4, 2, 1}, {{{w, w, w, w}, {w, w, w, w}, {b, g, w, w}}, kEndedEarly}}, // inside an absolute run
        {{1, 1, 0, 2, 1}, {{{w, w, w, w}, {w, w, w, w}, {g, w, w, w}}, kEndedEarly}},    // inside a delta
        {{1, 1, 0, 2, 2, 1}, {{{w, w, w, w}, {r, r, r, w}, {g, r, r, r}}, kEndedEarly}}, // after a delta
        {{}, {{{w, w, w, w}, {w, w, w, w}, {w, w, w, w}}, kEndedEarly}},
        {{1, 1, 0, 0, 0, 0, 0, 0}, {{{r, r, r, r}, {r, r, r, r}, {g, r, r, r}}, kComplete}}, // rows done
        {{1, 1, 0, 0, 0, 0, 4, 2}, {{{b, b, b, b}, {r, r, r, r}, {g, r, r, r}}, kComplete}}, // last row full
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Decode(RunLengthFile(8, c.data).Build()), c.expected) << testing::PrintToString(c.data);
    }
}

TEST(BmpReader, RunLength4) {
    const TColor r = kRed;
    const TColor g = kGreen;
    const TColor b = kBlue;
    const InfoFile f =
        RunLengthFile(4, {
                             3, 0x12,                      // green blue green
                             0, 0,                         // end of line
                             0, 3, 0x21, 0x00,             // absolute: blue green red, 2 bytes, even
                             1, 0x20,                      // one blue
                             0, 0,                         // end of line
                             0, 5, 0x12, 0x12, 0x10, 0x00, // absolute: 5 → 3 bytes, padded to 4
                         });
    EXPECT_EQ(Pixels(DecodeBmp(f.Build())), (Grid{{g, b, g, b}, {b, g, r, b}, {g, b, g, r}}));
}

} // namespace
} // namespace image
