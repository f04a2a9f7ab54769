// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "image/bitmap.h"

#include <cstdio>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace image {
namespace {

// Checks how a bitmap creates, resizes, converts and copies its pixels, reading them back through
// Pixel for colours and ScanLine for the stored bytes. A bitmap has no pixels until both sides are
// non-zero, and area that appears then or in a later resize takes the canvas brush's colour at
// that moment. Tests therefore set the format and brush before the size, or change the brush
// afterwards to tell new pixels from old. ExpectAll stops at its first mismatch, but the calling
// test goes on, because ASSERT_EQ returns only from the helper; on an empty bitmap it compares
// nothing.
void ExpectAll(const TBitmap& b, TColor colour) {
    for (int y = 0; y < b.Height(); ++y) {
        for (int x = 0; x < b.Width(); ++x) {
            ASSERT_EQ(b.Pixel(x, y), colour) << "at " << x << "," << y;
        }
    }
}

TEST(Bitmap, ComesIntoBeingInDeviceFormatAndBrushColourOnceBothSidesAreSet) {
    TBitmap b;
    EXPECT_EQ(b.Width(), 0);
    EXPECT_EQ(b.Height(), 0);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pfDevice);
    b.Canvas().Brush().Color = 0x123456;
    b.SetWidth(18);
    EXPECT_TRUE(b.Empty());
    b.SetHeight(32);
    EXPECT_EQ(b.PixelFormat(), TPixelFormat::pfDevice);
    // Four bytes a pixel leave no padding: 18 × 4 = 72.
    EXPECT_EQ(b.Stride(), 18 * 4);
    ExpectAll(b, 0x123456);
}

TEST(Bitmap, FormatChosenWhileEmptyIsTheFormatItComesIntoBeingIn) {
    TBitmap strip;
    strip.Canvas().FillRect(strip.Canvas().ClipRect()); // fills nothing: there are no pixels yet
    strip.SetPixelFormat(TPixelFormat::pf1bit);
    strip.SetWidth(8);
    strip.SetHeight(72);
    EXPECT_EQ(strip.PixelFormat(), TPixelFormat::pf1bit);
    // Eight one-bit pixels fill one byte, and the row is padded to a multiple of four bytes.
    EXPECT_EQ(strip.Stride(), 4);
    ExpectAll(strip, kWhite);
    // One pixel byte and three zero bytes per row.
    EXPECT_EQ(strip.ScanLine(71)[0], 0xFF);
    // Padding stays zero even though the white brush sets every pixel bit.
    EXPECT_EQ(strip.ScanLine(71)[1], 0x00);
}

TEST(Bitmap, ResizeKeepsTopLeftAndFormatAndFillsNewAreaWithBrush) {
    for (TPixelFormat format : {TPixelFormat::pf1bit, TPixelFormat::pf24bit, TPixelFormat::pfDevice}) {
        TBitmap b;
        b.SetPixelFormat(format);
        b.SetSize(11, 5);
        b.SetPixel(0, 0, kBlack);
        b.SetPixel(10, 4, kBlack);
        // Changed only after the first pixels exist, so old background stays white and whatever
        // the next resize adds is black.
        b.Canvas().Brush().Color = kBlack;
        // At one bit, columns 8 to 12 share the second byte of a row, so new columns 11 and 12
        // must be filled without disturbing old pixels 8 to 10 beside them.
        b.SetSize(13, 6);
        EXPECT_EQ(b.PixelFormat(), format);
        EXPECT_EQ(b.Pixel(0, 0), kBlack);
        EXPECT_EQ(b.Pixel(1, 0), kWhite);
        EXPECT_EQ(b.Pixel(10, 4), kBlack);
        EXPECT_EQ(b.Pixel(9, 4), kWhite);
        EXPECT_EQ(b.Pixel(11, 0), kBlack) << "new column";
        EXPECT_EQ(b.Pixel(0, 5), kBlack) << "new row";
        b.SetWidth(9);
        EXPECT_EQ(b.Width(), 9);
        EXPECT_EQ(b.Pixel(0, 0), kBlack);
        EXPECT_EQ(b.Pixel(8, 0), kWhite);
    }
}

TEST(Bitmap, SettingTheCurrentSizeChangesNothing) {
    TBitmap b;
    b.SetSize(4, 4);
    // The pixels are already white, so a setter that refilled or recreated them for an unchanged
    // size would turn them black.
    b.Canvas().Brush().Color = kBlack;
    b.SetWidth(4);
    b.SetHeight(4);
    ExpectAll(b, kWhite);
}

TEST(Bitmap, SizesBeyondTheLimitsAreRefusedAndLeaveTheBitmapAsItWas) {
    TBitmap b;
    b.SetSize(3, 2);
    b.SetPixel(1, 1, kBlack);
    const struct {
        int width, height;
    } cases[] = {{-1, 2}, {3, -5}, {kMaxSide + 1, 1}, {1, kMaxSide + 1}, {kMaxSide, kMaxSide}};
    // All cases run on the same bitmap, so each refusal must leave the size and the black pixel
    // intact for the next one. In the last case each side is within its limit and only the total
    // is too large.
    for (const auto& c : cases) {
        try {
            b.SetSize(c.width, c.height);
            ADD_FAILURE() << c.width << " x " << c.height << " was accepted";
        } catch (const base::Failure& e) {
            EXPECT_STREQ(e.what(), "Bitmap image is not valid");
        }
        EXPECT_EQ(b.Width(), 3);
        EXPECT_EQ(b.Height(), 2);
        EXPECT_EQ(b.Pixel(1, 1), kBlack);
    }
    // The largest one-bit square within the limit is fine.
    TBitmap big;
    big.SetPixelFormat(TPixelFormat::pf1bit);
    // One bit a pixel keeps this small: 65536 / 8 = 8192 bytes a row, times 4096 rows, is 32 MiB.
    EXPECT_NO_THROW(big.SetSize(kMaxSide, 4096));
}

// The one-bit threshold is luminance 127.5 of 255 with weights 0.299, 0.587, 0.114.
TEST(Bitmap, ConversionToOneBitUsesTheLuminanceThreshold) {
    const struct {
        TColor colour;
        TColor expected;
    } cases[] = {
        {kWhite, kWhite},   {kBlack, kBlack}, {0x808080, kWhite}, // luminance 128
        {0x7F7F7F, kBlack},                                       // luminance 127
        {0xFF0000, kBlack},                                       // red 76.2
        {0x00FF00, kWhite},                                       // green 149.7
        {0x0000FF, kBlack},                                       // blue 29.1
        {0xFFFF00, kWhite},                                       // yellow 225.9
        {0x00FFFF, kWhite},                                       // cyan 178.8
        {0xFF00FF, kBlack},                                       // magenta 105.3
    };
    for (TPixelFormat from : {TPixelFormat::pf24bit, TPixelFormat::pfDevice}) {
        TBitmap b;
        b.SetPixelFormat(from);
        // One pixel per case: ten in a row, so the converted bits run over into a second byte.
        b.SetSize(static_cast<int>(std::size(cases)), 1);
        for (int i = 0; i < b.Width(); ++i) {
            b.SetPixel(i, 0, cases[i].colour);
        }
        b.SetPixelFormat(TPixelFormat::pf1bit);
        for (int i = 0; i < b.Width(); ++i) {
            EXPECT_EQ(b.Pixel(i, 0), cases[i].expected) << std::hex << cases[i].colour;
        }
    }
}

TEST(Bitmap, ConversionsBetweenFormats) {
    TBitmap colour;
    colour.SetPixelFormat(TPixelFormat::pf24bit);
    colour.SetSize(5, 3);
    colour.SetPixel(0, 0, 0x123456);
    colour.SetPixel(4, 2, 0xABCDEF);
    colour.SetPixelFormat(TPixelFormat::pfDevice);
    EXPECT_EQ(colour.Pixel(0, 0), 0x123456u);
    EXPECT_EQ(colour.ScanLine(0)[3], 0) << "the device format's fourth byte is unused and zero";
    colour.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(colour.Pixel(4, 2), 0xABCDEFu);
    EXPECT_EQ(colour.Pixel(1, 0), kWhite);

    TBitmap bits;
    bits.SetPixelFormat(TPixelFormat::pf1bit);
    bits.SetSize(9, 2);
    // Pixel 8 is the first bit of the row's second byte, so this also covers the step from one
    // byte to the next.
    bits.SetPixel(8, 1, kBlack);
    bits.SetPixelFormat(TPixelFormat::pf24bit);
    EXPECT_EQ(bits.Pixel(8, 1), kBlack);
    EXPECT_EQ(bits.Pixel(7, 1), kWhite);
    // At three bytes a pixel, pixel 8 starts at byte 24 and pixel 7 at byte 21.
    EXPECT_EQ(bits.ScanLine(1)[3 * 8], 0);
    EXPECT_EQ(bits.ScanLine(1)[3 * 7], 0xFF);
}

TEST(Bitmap, CopiesAreIndependent) {
    TBitmap a;
    a.SetSize(2, 2);
    // Set after the pixels were made, so they stay white while the copy inherits a black brush.
    a.Canvas().Brush().Color = kBlack;
    TBitmap b(a);
    b.SetPixel(0, 0, kBlack);
    EXPECT_EQ(a.Pixel(0, 0), kWhite);
    EXPECT_EQ(b.Canvas().Brush().Color, kBlack);
    // The copied canvas must draw on b; if it were still tied to a, this fill would blacken a's
    // pixels and fail the next check.
    b.Canvas().FillRect(b.Canvas().ClipRect());
    EXPECT_EQ(a.Pixel(1, 1), kWhite);
    a = b;
    EXPECT_EQ(a.Pixel(1, 1), kBlack);
    // The same check after assignment: filling a white must leave b, from which it was just
    // assigned, black.
    a.Canvas().Brush().Color = kWhite;
    a.Canvas().FillRect(a.Canvas().ClipRect());
    EXPECT_EQ(b.Pixel(1, 1), kBlack);
    TBitmap moved(std::move(a));
    moved.Canvas().FillRect({0, 0, 1, 1}); // the moved-to canvas draws on its own bitmap
    EXPECT_EQ(moved.Pixel(0, 0), kWhite);
}

} // namespace
} // namespace image
