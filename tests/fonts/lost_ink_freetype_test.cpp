// SPDX-License-Identifier: MIT
// Counting the ink a canvas loses: the counter's pieces on hand-made outlines and rows, and the
// FreeType renderer's counts beyond the budget of pixels counted one by one, where they are estimated
// from a coarser raster. (The exact counts at ordinary sizes are part of the renderer's contract:
// renderer_contract_test.cpp.)

#include "fonts/lost_ink_freetype.h"
#include "fonts/test_fonts.h"
#include "fonts/text_renderer.h"
#include "support/renderer_drawing.h"

#include <cstdint>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <limits>
#include <utility>
#include <vector>

namespace fonts {
namespace {

using detail::CountBits;
using detail::GlyphInk;
using detail::kFixOne;
using detail::LostInkCounter;
using detail::LostSums;
using detail::PixelBox;
using detail::RectangleLost;
using detail::Wide;
using test_support::Drawing;
using test_support::DrawnReporting;
using test_support::InkCount;

// The test face (test_fonts.h): "1" is x 100..300, y 0..700 on a 1000-unit em, ascent 900.
using test_fonts::kTestFamily;
using test_fonts::kTestFile;

class TestFontEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        ASSERT_TRUE(std::filesystem::exists(kTestFile)) << kTestFile << " is missing";
        ASSERT_TRUE(
            FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(kTestFile)));
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new TestFontEnvironment);

TEST(LostInk, ARectangleLosesItsPixelsBesideTheCanvasLeftAndRightAndTheRestAboveAndBelow) {
    struct Case {
        PixelBox rect;
        Wide left, top, right, bottom;
    };
    const Case cases[] = {
        {{2, 3, 10, 20}, 0, 0, 0, 0},                       // inside
        {{5, 5, 5, 9}, 0, 0, 0, 0},                         // empty
        {{-3, -2, 20, 40}, 3 * 42, 18 * 2, 2 * 42, 18 * 8}, // over every edge: corners count beside it
        {{-10, 40, -4, 41}, 6, 0, 0, 0},                    // below and left: left only
        {{4, -7, 6, -1}, 0, 12, 0, 0},
    };
    for (const Case& c : cases) {
        const LostSums lost = RectangleLost(c.rect, 18, 32);
        EXPECT_TRUE(lost.left == c.left && lost.top == c.top && lost.right == c.right &&
                    lost.bottom == c.bottom)
            << static_cast<long long>(c.rect.left) << "," << static_cast<long long>(c.rect.top);
    }
}

TEST(LostInk, SumsSaturateAtTheirLimitAndMarkTheSidesBeyondIt) {
    constexpr Wide kMax = std::numeric_limits<std::uint64_t>::max();
    const LostInk exact = LostSums{kMax + 1, kMax, 5, 0}.Saturated(false);
    EXPECT_EQ(exact, (LostInk{std::numeric_limits<std::uint64_t>::max(),
                              std::numeric_limits<std::uint64_t>::max(), 5, 0, false, LostInk::kLeft}));
    // An estimate is beyond only when it passes the limit by more than its error.
    const LostInk estimate = LostSums{kMax + 1, kMax + kMax / 8 + 1, 0, 0}.Saturated(true);
    EXPECT_EQ(estimate.beyond, LostInk::kTop);
    EXPECT_TRUE(estimate.estimated);
}

TEST(LostInk, BitsAreCountedOverAnySpanOfARow) {
    // A row of irregular bits, long enough for whole words between its ends; every span against a plain
    // count, so that the masks at both ends and the words between are all put to the test.
    std::vector<unsigned char> row(40);
    for (std::size_t i = 0; i < row.size(); ++i) {
        row[i] = static_cast<unsigned char>((i * 37 + 11) ^ (i << 3));
    }
    const int bits = static_cast<int>(row.size()) * 8;
    for (int from = 0; from <= bits; ++from) {
        for (int to = from; to <= bits; ++to) {
            int expected = 0;
            for (int bit = from; bit < to; ++bit) {
                expected += (row[bit >> 3] >> (7 - (bit & 7))) & 1;
            }
            ASSERT_EQ(CountBits(row.data(), from, to), expected) << from << " … " << to;
        }
    }
}

// A square outline, side pixels wide, its bottom-left corner on the pen and the baseline, as the
// drawing hands glyphs to the counter: 26.6 coordinates, y up, and the box of its points.
class SquareGlyph : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(FT_Init_FreeType(&m_library), 0); }
    void TearDown() override {
        if (m_outline.points != nullptr) {
            FT_Outline_Done(m_library, &m_outline);
        }
        FT_Done_FreeType(m_library);
    }

    GlyphInk Square(FT_Pos side) {
        EXPECT_EQ(FT_Outline_New(m_library, 4, 1, &m_outline), 0);
        const FT_Vector corners[4] = {{0, 0}, {0, side * 64}, {side * 64, side * 64}, {side * 64, 0}};
        for (int i = 0; i < 4; ++i) {
            m_outline.points[i] = corners[i];
            m_outline.tags[i] = FT_CURVE_TAG_ON;
        }
        m_outline.contours[0] = 3;
        GlyphInk ink;
        ink.outline = &m_outline;
        ink.map.num = kFixOne >> 6;
        ink.low = {0, 0};
        ink.high = {Wide{side} * kFixOne, Wide{side} * kFixOne};
        return ink;
    }

    FT_Library m_library = nullptr;
    FT_Outline m_outline{};
};

TEST_F(SquareGlyph, ItsPixelsOutsideTheCanvasAreCountedPerSide) {
    // Ten pixels square over columns −3 … 6 and rows −5 … 4 of a 4 × 4 canvas; an underline over columns
    // −3 … 6 and rows 6 and 7.
    LostInkCounter counter(m_library);
    const GlyphInk square = Square(10);
    EXPECT_EQ(counter.Count(square, {}, -3, 5, 4, 4), (LostInk{30, 20, 30, 4}));
    EXPECT_EQ(counter.Count(square, {-3, 6, 7, 8}, -3, 5, 4, 4), (LostInk{36, 20, 36, 12}));
    EXPECT_EQ(counter.Count(square, {}, 0, 10, 10, 10), LostInk{});
    const PixelBox box = counter.InkBox(square, 10);
    EXPECT_TRUE(box.left == 0 && box.top == 0 && box.right == 10 && box.bottom == 10);
}

TEST_F(SquareGlyph, BeyondTheBudgetTheCountIsEstimatedAndExactOnTheCoarseGrid) {
    // 4096 pixels square, centred on the corner of a 4 × 4 canvas: 16 million pixels, counted at a scale
    // whose grid its edges and the canvas's lie on.
    LostInkCounter counter(m_library);
    const LostInk lost = counter.Count(Square(4096), {}, -2048, 2048, 4, 4);
    EXPECT_EQ(lost, (LostInk{2048 * 4096, 4 * 2048, 2044 * 4096, 2044 * 4, true}));
}

TEST(LostInk, BeyondTheBudgetCountsAreScaledFromACoarserRaster) {
    // 15 000 points: an em of 20 000 pixels, 20 a unit, so the "1" is 4000 × 14 000 pixels, far more
    // than are counted one by one; its edges and the cell's lie on the coarse raster's grid, so the
    // estimate is exact. The stem covers columns 2000 … 5999 and rows 4000 … 17 999 of the character cell.
    TextRenderer renderer;
    const Drawing inside = DrawnReporting(renderer, kTestFamily, 15'000, 0, -3072, -8192, U'1');
    EXPECT_EQ(inside.lost, (LostInk{1072 * 14'000, 18 * 4192, (2928 - 18) * 14'000, 18 * (9808 - 32), true}));
    EXPECT_EQ(InkCount(inside.cell), 18 * 32);
    EXPECT_EQ(DrawnReporting(renderer, kTestFamily, 15'000, 0, 0, 0, U'1').lost,
              (LostInk{0, 0, 56'000'000, 0, true}));
    // 120 000 points, drawn from the unhinted outline: an em of 160 000 pixels, 160 a unit; the canvas,
    // inside the stem, covers only part of the coarse pixel at its top-left corner.
    const Drawing unhinted = DrawnReporting(renderer, kTestFamily, 120'000, 0, -22'400, -38'400, U'1');
    EXPECT_EQ(unhinted.lost,
              (LostInk{6400LL * 112'000, 18 * 6400, (25'600LL - 18) * 112'000, 18 * (105'600 - 32), true}));
    EXPECT_EQ(InkCount(unhinted.cell), 18 * 32);
    // The underline: columns −3072 … 6927, rows 12 808 … 14 807, all below the cell. Its rows do not
    // lie on the coarse grid, so here the estimate is close (within 2 %) rather than exact.
    const LostInk underlined =
        DrawnReporting(renderer, kTestFamily, 15'000, image::fsUnderline, -3072, -8192, U'1').lost;
    EXPECT_TRUE(underlined.estimated);
    const std::pair<std::uint64_t, double> sides[] = {
        {underlined.left, (1072.0 * 14'000) + (3072.0 * 2000)},
        {underlined.top, 18.0 * 4192},
        {underlined.right, ((2928.0 - 18) * 14'000) + (6910.0 * 2000)},
        {underlined.bottom, (18.0 * (9808 - 32)) + (18.0 * 2000)}};
    for (const auto& [count, exact] : sides) {
        EXPECT_NEAR(static_cast<double>(count), exact, exact / 50);
    }
}

TEST(LostInk, AtTheSizeFieldsLimitEachSideIsEstimatedClosely) {
    // 2 000 000 000 points: an em of 2 666 666 667 pixels. With the pen at (−500 000 000, −600 000 000)
    // the cell lies inside the stem of "1", whose pixels are columns −233 333 333 … 299 999 999 and rows
    // −66 666 667 … 1 799 999 999 of the cell.
    TextRenderer renderer;
    const Drawing drawing =
        DrawnReporting(renderer, kTestFamily, 2'000'000'000, 0, -500'000'000, -600'000'000, U'1');
    EXPECT_EQ(InkCount(drawing.cell), 18 * 32);
    const LostInk& lost = drawing.lost;
    EXPECT_TRUE(lost.estimated);
    const double height = 1'866'666'667.0;
    const std::pair<std::uint64_t, double> sides[] = {{lost.left, 233'333'333.0 * height},
                                                      {lost.right, 299'999'982.0 * height},
                                                      {lost.top, 18.0 * 66'666'667.0},
                                                      {lost.bottom, 18.0 * (1'800'000'000.0 - 32.0)}};
    for (const auto& [count, exact] : sides) {
        EXPECT_NEAR(static_cast<double>(count), exact, exact / 100);
    }
    EXPECT_NEAR(static_cast<double>(lost.Total()), 533'333'333.0 * height - 18 * 32,
                533'333'333.0 * height / 100);
}

TEST(LostInk, CountsSaturate) {
    // At the highest resolution the largest size makes the "1" some 10^22 pixels, beyond 64 bits.
    TextRenderer renderer(TextRenderer::kMaxDpi);
    const LostInk lost =
        DrawnReporting(renderer, kTestFamily, std::numeric_limits<std::int32_t>::max(), 0, 0, 0, U'1').lost;
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(lost, (LostInk{0, 0, kMax, 0, true, LostInk::kRight}));
    EXPECT_EQ(lost.Total(), kMax);
    EXPECT_TRUE(lost.TotalBeyond());
}

} // namespace
} // namespace fonts
