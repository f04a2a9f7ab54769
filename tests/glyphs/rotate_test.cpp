// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "glyphs/rotate.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;
using image::TColor;
using image::TPixelFormat;
using image::TPoint;
using image::TRect;

// A colour of its own for every pixel of bitmaps up to 255 × 255, so that any misplaced pixel shows.
TColor Marker(int x, int y) {
    return image::RGB(static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 0x5A);
}

// Neither white nor a marker, so that uncovered area cannot pass for either.
constexpr TColor kBack = 0x123456;

TBitmap MakeMarked(int width, int height, TPixelFormat format = TPixelFormat::pf24bit) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.SetSize(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            bitmap.SetPixel(x, y, Marker(x, y));
        }
    }
    return bitmap;
}

TBitmap FromRows(const std::vector<std::vector<TColor>>& rows) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(TPixelFormat::pf24bit);
    bitmap.SetSize(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            bitmap.SetPixel(x, y, rows[y][x]);
        }
    }
    return bitmap;
}

std::vector<std::vector<TColor>> Rows(const TBitmap& bitmap) {
    std::vector<std::vector<TColor>> rows(bitmap.Height(), std::vector<TColor>(bitmap.Width()));
    for (int y = 0; y < bitmap.Height(); ++y) {
        for (int x = 0; x < bitmap.Width(); ++x) {
            rows[y][x] = bitmap.Pixel(x, y);
        }
    }
    return rows;
}

// Checks every output pixel against the source pixel the turn should have put there.
void ExpectMapping(const TBitmap& out, int width, int height,
                   const std::function<TPoint(int, int)>& sourceOf) {
    ASSERT_EQ(out.PixelFormat(), TPixelFormat::pf24bit);
    ASSERT_EQ(out.Width(), width);
    ASSERT_EQ(out.Height(), height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const TPoint s = sourceOf(x, y);
            ASSERT_EQ(out.Pixel(x, y), Marker(s.X, s.Y)) << "output pixel (" << x << ", " << y << ")";
        }
    }
}

constexpr TColor A = 0x0000A1, B = 0x0000B2, C = 0x0000C3, D = 0x0000D4, E = 0x0000E5, F = 0x0000F6;

TEST(RotateBitmap, QuarterTurnsOfTheTwoByThreeExample) {
    struct Case {
        double angle;
        std::vector<std::vector<TColor>> rows;
    };
    const Case cases[] = {
        {90, {{E, C, A}, {F, D, B}}},
        {270, {{B, D, F}, {A, C, E}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TBitmap bitmap = FromRows({{A, B}, {C, D}, {E, F}});
        RotateBitmap(bitmap, kBack, c.angle);
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_EQ(Rows(bitmap), c.rows);
    }
}

TEST(RotateBitmap, QuarterTurnsOfCellsAndStrips) {
    {
        SCOPED_TRACE("digit cell at 90");
        TBitmap cell = MakeMarked(18, 32);
        RotateBitmap(cell, kBack, 90);
        ExpectMapping(cell, 32, 18, [](int x, int y) { return TPoint{y, 31 - x}; });
    }
    {
        SCOPED_TRACE("strip at 270");
        TBitmap strip = MakeMarked(8, 72);
        RotateBitmap(strip, kBack, 270);
        ExpectMapping(strip, 72, 8, [](int x, int y) { return TPoint{7 - y, x}; });
    }
    // Sides that are not multiples of any block size and rows whose padding differs after the turn.
    {
        SCOPED_TRACE("130 x 67 at 90");
        TBitmap bitmap = MakeMarked(130, 67);
        RotateBitmap(bitmap, kBack, 90);
        ExpectMapping(bitmap, 67, 130, [](int x, int y) { return TPoint{y, 66 - x}; });
    }
    {
        SCOPED_TRACE("130 x 67 at 270");
        TBitmap bitmap = MakeMarked(130, 67);
        RotateBitmap(bitmap, kBack, 270);
        ExpectMapping(bitmap, 67, 130, [](int x, int y) { return TPoint{129 - y, x}; });
    }
}

TEST(RotateBitmap, QuarterTurnBackGivesTheStartingImage) {
    const TBitmap start = MakeMarked(18, 32);
    TBitmap bitmap = start;
    RotateBitmap(bitmap, kBack, 90);
    RotateBitmap(bitmap, kBack, 270);
    EXPECT_EQ(bitmap.Width(), 18);
    EXPECT_EQ(bitmap.Height(), 32);
    EXPECT_EQ(Rows(bitmap), Rows(start));
}

TEST(RotateBitmap, DeviceFormatInputIsTurnedAsTwentyFourBits) {
    TBitmap bitmap = MakeMarked(5, 3, TPixelFormat::pfDevice);
    RotateBitmap(bitmap, kBack, 90);
    ExpectMapping(bitmap, 3, 5, [](int x, int y) { return TPoint{y, 2 - x}; });
}

TEST(RotateBitmap, HalfTurnMirrorsBothAxes) {
    TBitmap bitmap = MakeMarked(5, 3);
    RotateBitmap(bitmap, kBack, 180);
    ExpectMapping(bitmap, 5, 3, [](int x, int y) { return TPoint{4 - x, 2 - y}; });
}

// Whole turns, and angles with no integer part, leave the pixels but still convert to 24 bits.
TEST(RotateBitmap, WholeTurnsAndNonFiniteAnglesOnlyConvertToTwentyFourBits) {
    constexpr double kInf = std::numeric_limits<double>::infinity();
    const double angles[] = {0, -0.0, 360, 720, -360, std::numeric_limits<double>::quiet_NaN(), kInf, -kInf};
    for (const double angle : angles) {
        SCOPED_TRACE(angle);
        // One bit, asymmetric, with a row width that is not a whole byte.
        TBitmap bitmap;
        bitmap.SetPixelFormat(TPixelFormat::pf1bit);
        bitmap.SetSize(11, 3);
        for (int y = 0; y < 3; ++y) {
            for (int x = 0; x < 11; ++x) {
                bitmap.SetPixel(x, y, (x * 3 + y) % 4 == 0 ? image::kBlack : image::kWhite);
            }
        }
        RotateBitmap(bitmap, kBack, angle);
        // Nothing was filled: the brush keeps its colour.
        EXPECT_EQ(bitmap.Canvas().Brush().Color, image::kWhite);
        ASSERT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
        ASSERT_EQ(bitmap.Width(), 11);
        ASSERT_EQ(bitmap.Height(), 3);
        for (int y = 0; y < 3; ++y) {
            const std::uint8_t* row = bitmap.ScanLine(y);
            for (int x = 0; x < 11; ++x) {
                const std::uint8_t expected = (x * 3 + y) % 4 == 0 ? 0 : 255;
                for (int byte = 0; byte < 3; ++byte) {
                    ASSERT_EQ(row[3 * x + byte], expected) << "pixel (" << x << ", " << y << ")";
                }
            }
        }
    }
}

// Other angles turn about the top-left corner and size the result from the corners of the pixel
// rectangle, which places a right angle one pixel away from where the fast path puts it.
TEST(RotateBitmap, GeneralPathPlacesRightAnglesOnePixelOff) {
    struct Case {
        double angle;
        std::vector<std::vector<TColor>> rows;
    };
    const Case cases[] = {
        // The 90 result moved right by one column, which drops the source's top row.
        {90.5, {{kBack, E, C}, {kBack, F, D}}},
        {450, {{kBack, E, C}, {kBack, F, D}}},
        {-270, {{kBack, E, C}, {kBack, F, D}}},
        // The 270 result moved down by one row, which drops the source's left column.
        {-90, {{kBack, kBack, kBack}, {B, D, F}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        TBitmap bitmap = FromRows({{A, B}, {C, D}, {E, F}});
        RotateBitmap(bitmap, kBack, c.angle);
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
        EXPECT_EQ(Rows(bitmap), c.rows);
    }
}

TEST(RotateBitmap, GeneralPathAtFortyFiveDegrees) {
    TBitmap bitmap = MakeMarked(10, 10);
    RotateBitmap(bitmap, kBack, 45);
    ASSERT_EQ(bitmap.Width(), 14);
    ASSERT_EQ(bitmap.Height(), 14);
    EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    for (const TPoint corner : {TPoint{0, 0}, TPoint{13, 0}, TPoint{13, 13}, TPoint{0, 13}}) {
        EXPECT_EQ(bitmap.Pixel(corner.X, corner.Y), kBack) << corner.X << ", " << corner.Y;
    }
    // The top-left source pixel is the pivot: it lands at (0 − minX, 0 − minY) = (7, 0).
    EXPECT_EQ(bitmap.Pixel(7, 0), Marker(0, 0));
    // Down the source's left column is down-left at 45 degrees.
    EXPECT_EQ(bitmap.Pixel(2, 5), Marker(0, 7));
    // The centre of the source stays the centre.
    EXPECT_EQ(bitmap.Pixel(7, 7), Marker(5, 5));
}

// At 30 degrees the sine is exactly one half, so many source positions fall on halves; they round to
// the even neighbour. Rounding halves away from zero would move three of these pixels.
TEST(RotateBitmap, GeneralPathAtThirtyDegreesRoundsTiesToEven) {
    const auto m = Marker;
    const TColor o = kBack;
    TBitmap bitmap = MakeMarked(3, 5);
    RotateBitmap(bitmap, kBack, 30);
    EXPECT_EQ(Rows(bitmap), (std::vector<std::vector<TColor>>{
                                {o, o, m(0, 0), m(1, 0), o},
                                {o, m(0, 1), m(0, 1), m(1, 0), m(2, 0)},
                                {o, m(0, 2), m(1, 2), m(2, 1), o},
                                {m(0, 4), m(1, 3), m(2, 3), m(2, 2), o},
                                {m(0, 4), m(1, 4), m(2, 3), o, o},
                                {o, o, m(2, 4), o, o},
                            }));
}

TEST(RotateBitmap, EmptyBitmapStaysEmptyOnEveryPath) {
    for (const double angle : {0.0, 90.0, 270.0, 180.0, 45.0, -90.0, 90.5}) {
        SCOPED_TRACE(angle);
        TBitmap bitmap;
        RotateBitmap(bitmap, kBack, angle);
        EXPECT_EQ(bitmap.Width(), 0);
        EXPECT_EQ(bitmap.Height(), 0);
        EXPECT_EQ(bitmap.PixelFormat(), TPixelFormat::pf24bit);
    }
}

TEST(RotateBitmap, ResultTooLargeForTheImageLayerFails) {
    // 65536 × 1 at 45 degrees would need about 46342 × 46342 pixels.
    TBitmap bitmap = MakeMarked(image::kMaxSide, 1);
    try {
        RotateBitmap(bitmap, kBack, 45);
        FAIL() << "no failure";
    } catch (const base::Failure& failure) {
        EXPECT_STREQ(failure.what(), base::kInvalidBitmap);
    }
}

TEST(RotateRect, TurnsCornersAboutTheCentreInOrder) {
    struct Case {
        TRect rect;
        TPoint centre;
        double angle;
        Corners corners;
        TRect bounds;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {0, 0}, 45, {{{0, 0}, {7, 7}, {0, 14}, {-7, 7}}}, {-7, 0, 7, 14}},
        {{0, 0, 2, 3}, {0, 0}, -90, {{{0, 0}, {0, -2}, {3, -2}, {3, 0}}}, {0, -2, 3, 0}},
        {{10, 20, 13, 24}, {10, 20}, 90, {{{10, 20}, {10, 23}, {6, 23}, {6, 20}}}, {6, 20, 10, 23}},
        {{1, 2, 4, 6}, {5, 5}, 0, {{{1, 2}, {4, 2}, {4, 6}, {1, 6}}}, {1, 2, 4, 6}},
        // At 30 degrees the sine is exactly one half, so x = 5, 3 and −5 land on ties: 2.5 → 2, 1.5 → 2,
        // −2.5 → −2 (to the even neighbour, where rounding half away from zero would give 3, 2, −3).
        {{3, 0, 5, 0}, {0, 0}, 30, {{{3, 2}, {4, 2}, {4, 2}, {3, 2}}}, {3, 2, 4, 2}},
        {{-5, 0, 0, 0}, {0, 0}, 30, {{{-4, -2}, {0, 0}, {0, 0}, {-4, -2}}}, {-4, -2, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.angle);
        const Corners corners = RotateRect(c.rect, c.centre, c.angle);
        EXPECT_EQ(corners, c.corners);
        EXPECT_EQ(BoundsOfCorners(corners), c.bounds);
    }
}

TEST(RotateRect, ThirtyDegreesHasAnExactHalfSine) {
    // The tie cases above rest on this; a library whose sine is off by one unit here would hide them.
    double sine = 0;
    double cosine = 0;
    SinCos(static_cast<double>(30 * 0.017453292519943295769L), sine, cosine);
    EXPECT_EQ(sine, 0.5);
}

TEST(BoundsOfCorners, TakesEachCoordinateOverAllFourCorners) {
    const Corners corners{{{3, -1}, {-2, 5}, {0, 0}, {7, 2}}};
    EXPECT_EQ(BoundsOfCorners(corners), (TRect{-2, -1, 7, 5}));
}

} // namespace
} // namespace glyphs
