// SPDX-License-Identifier: MIT
#include "image/bitmap.h"

#include <climits>
#include <gtest/gtest.h>
#include <string>

namespace image {
namespace {

// A bitmap drawn from text rows: '#' black, '.' white.
TBitmap FromRows(std::initializer_list<std::string> rows, TPixelFormat format = TPixelFormat::pf24bit) {
    // The first row sets the width, so the list needs at least one row and the others should match
    // its length.
    TBitmap b;
    b.SetPixelFormat(format);
    b.SetSize(static_cast<int>(rows.begin()->size()), static_cast<int>(rows.size()));
    int y = 0;
    for (const std::string& row : rows) {
        for (int x = 0; x < static_cast<int>(row.size()); ++x) {
            b.SetPixel(x, y, row[x] == '#' ? kBlack : kWhite);
        }
        ++y;
    }
    return b;
}

// Any colour other than pure black or white becomes '?', so a blended pixel cannot pass for
// either.
std::string Row(const TBitmap& b, int y) {
    std::string s;
    for (int x = 0; x < b.Width(); ++x) {
        s += b.Pixel(x, y) == kBlack ? '#' : b.Pixel(x, y) == kWhite ? '.' : '?';
    }
    return s;
}

TEST(Canvas, FillRectIsClippedToTheBitmap) {
    TBitmap b = FromRows({"....", "....", "...."}, TPixelFormat::pf1bit);
    EXPECT_EQ(b.Canvas().ClipRect(), (TRect{0, 0, 4, 3}));
    b.Canvas().Brush().Color = kBlack;
    // Right and bottom are exclusive: clipped to 4 × 3, the fill covers columns 2-3 and rows 0-1.
    b.Canvas().FillRect({2, -5, 100, 2});
    b.Canvas().FillRect({3, 3, 1, 1}); // inverted: nothing
    EXPECT_EQ(Row(b, 0), "..##");
    EXPECT_EQ(Row(b, 1), "..##");
    EXPECT_EQ(Row(b, 2), "....");
    // Row 0 is white, white, black, black: bits 1100, then four padding bits, 0xC0.
    EXPECT_EQ(b.ScanLine(0)[0], 0xC0) << "white is 1; the padding bits stay zero";
}

TEST(Canvas, UnscaledCopyMovesPixelsBetweenFormats) {
    const TBitmap source = FromRows({"#..", ".#.", "..#"}, TPixelFormat::pfDevice);
    TBitmap dest = FromRows({"....", "....", "...."}, TPixelFormat::pf1bit);
    // Both rectangles are 3 × 3, so nothing is scaled and the diagonal just moves one column
    // right.
    dest.Canvas().CopyRect({1, 0, 4, 3}, source.Canvas(), {0, 0, 3, 3});
    EXPECT_EQ(Row(dest, 0), ".#..");
    EXPECT_EQ(Row(dest, 1), "..#.");
    EXPECT_EQ(Row(dest, 2), "...#");
}

TEST(Canvas, GrowingRepeatsEverySourcePixelInOrder) {
    // Seven columns become eight and three rows become five.
    const TBitmap source = FromRows({"#.#..##", ".......", "......#"});
    TBitmap dest = FromRows({"........", "........", "........", "........", "........"});
    dest.Canvas().CopyRect({0, 0, 8, 5}, source.Canvas(), {0, 0, 7, 3});
    // Column i comes from source column i * 7 / 8, giving 0, 0, 1, 2, 3, 4, 5, 6; row i from i * 3
    // / 5, giving 0, 0, 1, 1, 2.
    EXPECT_EQ(Row(dest, 0), "##.#..##");
    EXPECT_EQ(Row(dest, 1), "##.#..##");
    EXPECT_EQ(Row(dest, 2), "........");
    EXPECT_EQ(Row(dest, 3), "........");
    EXPECT_EQ(Row(dest, 4), ".......#");
}

TEST(Canvas, ShrinkingCombinesNeighboursSoBlackWins) {
    // Six columns become four: columns 0, 1-2, 3, 4-5 under i * 6 / 4. Four rows become two.
    const TBitmap source = FromRows({"..#...", "......", "......", ".....#"});
    TBitmap dest = FromRows({"....", "...."});
    dest.Canvas().CopyRect({0, 0, 4, 2}, source.Canvas(), {0, 0, 6, 4});
    // Black is zero in every channel, so ANDing a neighbour into it keeps it black: source column
    // 2 darkens column 1 here.
    EXPECT_EQ(Row(dest, 0), ".#..");
    EXPECT_EQ(Row(dest, 1), "...#");
}

TEST(Canvas, ShrinkingAndsTheColourValues) {
    TBitmap source;
    source.SetPixelFormat(TPixelFormat::pf24bit);
    source.SetSize(2, 1);
    source.SetPixel(0, 0, 0xF0F0F0);
    source.SetPixel(1, 0, 0x3C3CFF);
    TBitmap dest;
    dest.SetSize(1, 1);
    dest.Canvas().CopyRect({0, 0, 1, 1}, source.Canvas(), {0, 0, 2, 1});
    // F0 & 3C = 30 and F0 & FF = F0. Picking one pixel, or the darker value of each channel, would
    // give another result.
    EXPECT_EQ(dest.Pixel(0, 0), 0x3030F0u);
}

TEST(Canvas, MixedScalingAndOneBitDestination) {
    // Wider and shorter at once: two rows become one (AND), two columns become four (repeat).
    const TBitmap source = FromRows({"#.", ".."});
    TBitmap dest = FromRows({"....", "...."}, TPixelFormat::pf1bit);
    dest.Canvas().CopyRect({0, 1, 4, 2}, source.Canvas(), {0, 0, 2, 2});
    EXPECT_EQ(Row(dest, 0), "....");
    EXPECT_EQ(Row(dest, 1), "##..");
}

TEST(Canvas, SourceOutsideItsBitmapReadsWhiteAndDestinationIsClipped) {
    const TBitmap source = FromRows({"##", "##"});
    TBitmap dest = FromRows({"#####", "#####"});
    dest.Canvas().CopyRect({-1, 0, 4, 2}, source.Canvas(), {-1, 0, 4, 2});
    // Column -1 is clipped away, 0-1 are copied, 2-3 read past the two-pixel source, and 4 lies
    // outside the rectangle, so it keeps its black.
    EXPECT_EQ(Row(dest, 0), "##..#");
    EXPECT_EQ(Row(dest, 1), "##..#");
}

TEST(Canvas, EmptyOrInvertedRectanglesCopyNothingAndHugeOnesDoNotOverflow) {
    const TBitmap source = FromRows({"#"});
    TBitmap dest = FromRows({"..", ".."});
    dest.Canvas().CopyRect({2, 0, 0, 2}, source.Canvas(), {0, 0, 1, 1});
    dest.Canvas().CopyRect({0, 0, 2, 2}, source.Canvas(), {1, 0, 1, 1});
    EXPECT_EQ(Row(dest, 0), "..");
    // The width here is 4294967295, which does not fit an int, so the scaling has to be done in
    // wider arithmetic.
    dest.Canvas().CopyRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, source.Canvas(), {0, 0, 1, 1});
    EXPECT_EQ(Row(dest, 1), "##");
    dest.Canvas().Brush().Color = kWhite;
    dest.Canvas().FillRect(dest.Canvas().ClipRect());
    dest.Canvas().CopyRect({0, 0, 2, 2}, source.Canvas(), {INT_MIN, INT_MIN, INT_MAX, INT_MAX});
    EXPECT_EQ(Row(dest, 0), "..");
    // Half of 4294967295 is 2147483647, so the second half starts at INT_MIN + 2147483647 = -1 and
    // holds coordinate 0, across and down alike.
    EXPECT_EQ(Row(dest, 1), ".#") << "the source pixel lands where its share of the huge rectangle does";
}

TEST(Canvas, CopyWithinOneBitmapReadsTheOriginal) {
    TBitmap b = FromRows({"#...."});
    // The ranges overlap in columns 1-3. Copying left to right in place would read back pixels
    // just written and blacken the whole row.
    b.Canvas().CopyRect({1, 0, 5, 1}, b.Canvas(), {0, 0, 4, 1});
    EXPECT_EQ(Row(b, 0), "##...");
}

} // namespace
} // namespace image
