// SPDX-License-Identifier: MIT
#include "image/bitmap.h"
#include "image/bmp_reader.h"
#include "image/bmp_writer.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <vector>

namespace image {
namespace {

// Pins the bytes that EncodeBmp produces, then checks that DecodeBmp turns them back into the same
// bitmap. The tests build a small bitmap, encode it in memory and compare either literal bytes or
// little-endian header fields at fixed offsets. The fixed-byte tests catch a layout error that
// writer and reader share, which the final round trip alone would let through.
std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at) {
    // The top byte is widened to unsigned before the shift, since a value of 0x80 or more shifted
    // by 24 would not fit a signed int.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (std::uint32_t{b[at + 3]} << 24);
}

// Draws nothing, so the byte checks below rely on a newly sized bitmap being white, stored as 1
// bits.
TBitmap OneBit(int width, int height) {
    TBitmap b;
    b.SetPixelFormat(TPixelFormat::pf1bit);
    b.SetSize(width, height);
    return b;
}

TEST(BmpWriter, OneBitHeadersAreByteExact) {
    const std::vector<std::uint8_t> expected = {
        'B',  'M',                      // signature
        0x5E, 0x01, 0,   0,             // file size 350
        0,    0,    0,   0,             // reserved
        62,   0,    0,   0,             // pixel data offset
        40,   0,    0,   0,             // information header size
        8,    0,    0,   0,             // width
        72,   0,    0,   0,             // height, positive: bottom row first
        1,    0,                        // planes
        1,    0,                        // bits per pixel
        0,    0,    0,   0,             // no compression
        0x20, 0x01, 0,   0,             // pixel data size 288
        0,    0,    0,   0, 0, 0, 0, 0, // resolutions
        2,    0,    0,   0,             // colours used
        0,    0,    0,   0,             // important colours
        0,    0,    0,   0,             // colour 0: black
        255,  255,  255, 0,             // colour 1: white
    };
    const std::vector<std::uint8_t> strip = EncodeBmp(OneBit(8, 72));
    // Must stop the test on a mismatch, because the next line takes iterators 62 bytes into the
    // vector.
    ASSERT_EQ(strip.size(), 350u);
    EXPECT_EQ(std::vector<std::uint8_t>(strip.begin(), strip.begin() + 62), expected);

    // A row of 18 pixels takes 3 bytes, padded to 4, so 32 rows give 128 bytes and the file 62 +
    // 128 = 190.
    const std::vector<std::uint8_t> cell = EncodeBmp(OneBit(18, 32));
    ASSERT_EQ(cell.size(), 190u);
    EXPECT_EQ(U32(cell, 2), 190u);
    EXPECT_EQ(U32(cell, 18), 18u);
    EXPECT_EQ(U32(cell, 22), 32u);
    EXPECT_EQ(U32(cell, 34), 128u);
}

TEST(BmpWriter, RowsAreStoredBottomUpWithZeroPadding) {
    TBitmap b = OneBit(18, 32);
    b.SetPixel(0, 0, kBlack);   // top row, first pixel
    b.SetPixel(17, 31, kBlack); // bottom row, last pixel
    const std::vector<std::uint8_t> bytes = EncodeBmp(b);
    // First stored row is the bottom row: 18 pixels in 3 bytes, the last 6 bits and the 4th byte zero.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 62, bytes.begin() + 66),
              (std::vector<std::uint8_t>{0xFF, 0xFF, 0x80, 0x00}));
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 4, bytes.end()),
              (std::vector<std::uint8_t>{0x7F, 0xFF, 0xC0, 0x00}));
}

TEST(BmpWriter, ColourFormatsAreWrittenAtTheirDepthWithoutATable) {
    const struct {
        TPixelFormat format;
        std::uint16_t bits;
        // Three pixels take 9 bytes at 24 bits, padded to 12, and exactly 12 at 32 bits, so both
        // formats share one stride.
        std::size_t stride;
    } cases[] = {{TPixelFormat::pf24bit, 24, 12}, {TPixelFormat::pfDevice, 32, 12}};
    for (const auto& c : cases) {
        TBitmap b;
        b.SetPixelFormat(c.format);
        b.SetSize(3, 2);
        // Row 1 is the bottom row and is stored first, so this pixel lands at offset 54, blue byte
        // first.
        b.SetPixel(0, 1, 0x112233);
        const std::vector<std::uint8_t> bytes = EncodeBmp(b);
        ASSERT_EQ(bytes.size(), 54 + 2 * c.stride);
        EXPECT_EQ(U32(bytes, 10), 54u);
        EXPECT_EQ(bytes[28], c.bits);
        EXPECT_EQ(U32(bytes, 46), 0u) << "no colour table";
        EXPECT_EQ(bytes[54], 0x33);
        EXPECT_EQ(bytes[55], 0x22);
        EXPECT_EQ(bytes[56], 0x11);
    }
}

// Widths that cross byte and word boundaries, in every format, survive a write and a read.
TEST(BmpWriter, RoundTripsThroughTheReader) {
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf24bit, TPixelFormat::pfDevice}) {
        for (int width : {1, 7, 8, 9, 17, 31, 32, 33}) {
            TBitmap b;
            b.SetPixelFormat(format);
            b.SetSize(width, 3);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < width; ++x) {
                    // The pattern repeats every 5 pixels and shifts from row to row, so it never
                    // lines up with bytes, and swapped rows or reversed bits show up.
                    const bool ink = (x * 7 + y * 3) % 5 < 2;
                    // The channels step by 1, 3 and 5 per column, which exposes swapped channels.
                    // The largest value, 0x206180 at x = 32, y = 2, stays within 24 bits.
                    b.SetPixel(x, y,
                               format == TPixelFormat::pf1bit ? (ink ? kBlack : kWhite)
                                                              : static_cast<TColor>(x * 0x10305 + y * 0x70));
                }
            }
            const TBitmap back = DecodeBmp(EncodeBmp(b));
            ASSERT_EQ(back.PixelFormat(), format);
            ASSERT_EQ(back.Width(), width);
            ASSERT_EQ(back.Height(), 3);
            for (int y = 0; y < 3; ++y) {
                for (int x = 0; x < width; ++x) {
                    ASSERT_EQ(back.Pixel(x, y), b.Pixel(x, y)) << width << " at " << x << "," << y;
                }
            }
        }
    }
}

} // namespace
} // namespace image
