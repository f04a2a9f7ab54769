// SPDX-License-Identifier: MIT
#include "fonts/outline_clipper_freetype.h"

#include <gtest/gtest.h>

namespace fonts::detail {
namespace {

constexpr Wide Px(Wide pixels) {
    return pixels * kFixOne;
}

struct Bounds {
    FT_Pos left, bottom, right, top;
};

Bounds PointBounds(const FT_Outline& outline) {
    Bounds b{outline.points[0].x, outline.points[0].y, outline.points[0].x, outline.points[0].y};
    for (int i = 0; i < outline.n_points; ++i) {
        b.left = std::min(b.left, outline.points[i].x);
        b.right = std::max(b.right, outline.points[i].x);
        b.bottom = std::min(b.bottom, outline.points[i].y);
        b.top = std::max(b.top, outline.points[i].y);
    }
    return b;
}

TEST(OutlineClipper, AnOutlineNearTheTargetPassesUnchanged) {
    OutlineClipper clipper;
    clipper.Begin(18, 32);
    clipper.MoveTo({Px(2), Px(3)});
    clipper.LineTo({Px(2), Px(20)});
    clipper.ConicTo({Px(9), Px(40)}, {Px(16), Px(20)});
    clipper.CubicTo({Px(16), Px(10)}, {Px(10), Px(-5)}, {Px(2), Px(3)});
    FT_Outline outline{};
    ASSERT_TRUE(clipper.Finish(outline, 0));
    ASSERT_EQ(outline.n_contours, 1);
    const FT_Vector points[] = {{128, 192},  {128, 1280}, {576, 2560}, {1024, 1280},
                                {1024, 640}, {640, -320}, {128, 192}};
    const char tags[] = {FT_CURVE_TAG_ON,    FT_CURVE_TAG_ON,    FT_CURVE_TAG_CONIC, FT_CURVE_TAG_ON,
                         FT_CURVE_TAG_CUBIC, FT_CURVE_TAG_CUBIC, FT_CURVE_TAG_ON};
    ASSERT_EQ(outline.n_points, 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(outline.points[i].x, points[i].x) << i;
        EXPECT_EQ(outline.points[i].y, points[i].y) << i;
        EXPECT_EQ(outline.tags[i], tags[i]) << i;
    }
}

TEST(OutlineClipper, AHugeContourBecomesAFewPointsOnTheMargin) {
    // A diamond 2^60 pixels across with curved sides, centred on the target: every target pixel is
    // inside it. What reaches the rasterizer is a handful of points on the border of the inner margin.
    OutlineClipper clipper;
    clipper.Begin(18, 32);
    const Wide r = Wide{1} << 60;
    clipper.MoveTo({Px(-r), Px(16)});
    clipper.ConicTo({Px(-r / 2), Px(r / 2)}, {Px(9), Px(r)});
    clipper.ConicTo({Px(r / 2), Px(r / 2)}, {Px(r), Px(16)});
    clipper.CubicTo({Px(r / 2), Px(-r / 4)}, {Px(r / 4), Px(-r / 2)}, {Px(9), Px(-r)});
    clipper.LineTo({Px(-r), Px(16)});
    FT_Outline outline{};
    ASSERT_TRUE(clipper.Finish(outline, 0));
    ASSERT_EQ(outline.n_contours, 1);
    EXPECT_LE(outline.n_points, 12);
    const Bounds b = PointBounds(outline);
    constexpr FT_Pos kMargin = OutlineClipper::kInnerMargin * 64;
    EXPECT_EQ(b.left, -kMargin);
    EXPECT_EQ(b.bottom, -kMargin);
    EXPECT_EQ(b.right, 18 * 64 + kMargin);
    EXPECT_EQ(b.top, 32 * 64 + kMargin);
}

TEST(OutlineClipper, AnEdgeAcrossTheTargetIsCutNearIt) {
    // A thin band 2^50 pixels long crossing the target: its long sides are halved until the pieces
    // near the target are short; what lies beyond is pressed onto the margin.
    OutlineClipper clipper;
    clipper.Begin(18, 32);
    const Wide far = Wide{1} << 50;
    clipper.MoveTo({Px(-far), Px(10)});
    clipper.LineTo({Px(-far), Px(20)});
    clipper.LineTo({Px(far), Px(21)});
    clipper.LineTo({Px(far), Px(11)});
    clipper.LineTo({Px(-far), Px(10)});
    FT_Outline outline{};
    ASSERT_TRUE(clipper.Finish(outline, 0));
    EXPECT_LE(outline.n_points, 16);
    const Bounds b = PointBounds(outline);
    constexpr FT_Pos kOuter = OutlineClipper::kOuterMargin * 64;
    EXPECT_GE(b.left, -kOuter);
    EXPECT_LE(b.right, 18 * 64 + kOuter);
    EXPECT_GE(b.bottom, 10 * 64);
    EXPECT_LE(b.top, 21 * 64);
}

} // namespace
} // namespace fonts::detail
