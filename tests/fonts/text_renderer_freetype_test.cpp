// SPDX-License-Identifier: MIT
// What only the FreeType renderer is tested for: DejaVu Sans's hinted pictures, pinned pixel for pixel;
// its synthetic styles; exact outlines at any size; face names as fontconfig matches them. The contract
// it shares with the GDI renderer is tested in renderer_contract_test.cpp, the count of lost ink beyond
// its budget in lost_ink_freetype_test.cpp.

#include "fonts/test_fonts.h"
#include "fonts/text_renderer.h"
#include "support/renderer_drawing.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>
#include <limits>
#include <string>
#include <vector>

namespace fonts {

namespace {

using image::TBitmap;
using image::TFontStyles;
using image::TPixelFormat;
using test_support::Canvas;
using test_support::Drawn;
using test_support::InkBounds;
using test_support::InkCount;
using test_support::Picture;
using test_support::PictureOf;

using test_fonts::kPinnedFamily;
using test_fonts::kPinnedFile;
using test_fonts::kTestFamily;
using test_fonts::kTestFile;
// The same face under another family, registered only by the test that needs a font to arrive late.
constexpr const char* kLateFile = DIGITSTRIP_LATE_FONT;
constexpr const char* kLateFamily = "Digitstrip Late Sans";

void RegisterFontFile(const char* path) {
    ASSERT_TRUE(std::filesystem::exists(path)) << path << " is missing (scripts/install-deps installs it)";
    ASSERT_TRUE(FcConfigAppFontAddFile(FcConfigGetCurrent(), reinterpret_cast<const FcChar8*>(path)));
}

class FontFilesEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        RegisterFontFile(kPinnedFile);
        RegisterFontFile(kTestFile);
    }
};
const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new FontFilesEnvironment);

// DejaVu Sans "1" at 16 points and 96 dpi: an em of 21 pixels, the ascent (1901 of 2048 units) rounds
// to 19, so the baseline runs under row 18. The shape is the face's own hinting.
const std::vector<std::string> kPinnedOne = {
    "..................", "..................", "..................", "..................",
    "....####..........", "..######..........", "..##..##..........", "......##..........",
    "......##..........", "......##..........", "......##..........", "......##..........",
    "......##..........", "......##..........", "......##..........", "......##..........",
    "......##..........", "...########.......", "...########.......", "..................",
    "..................", "..................", "..................", "..................",
    "..................", "..................", "..................", "..................",
    "..................", "..................", "..................", "..................",
};

TEST(PinnedFace, OneAtTheStartSizeSitsAtTheCellsTopLeft) {
    TextRenderer renderer;
    TBitmap cell = Drawn(renderer, kPinnedFamily, 16, 0, 0, 0, U'1');
    ASSERT_EQ(renderer.MatchedFile(cell.Canvas().Font()), kPinnedFile);
    EXPECT_EQ(Picture(cell), kPinnedOne);
}

TEST(PinnedFace, OffsetsMoveTheCharacterCellAndClip) {
    TextRenderer renderer;
    for (const auto& [dx, dy] : {std::pair{5, -3}, {-4, 20}, {13, 0}, {0, 31}, {18, 0}, {0, -19}}) {
        std::vector<std::string> expected(32, std::string(18, '.'));
        for (int y = 0; y < 32; ++y) {
            for (int x = 0; x < 18; ++x) {
                const int fromX = x - dx;
                const int fromY = y - dy;
                if (fromX >= 0 && fromX < 18 && fromY >= 0 && fromY < 32) {
                    expected[y][x] = kPinnedOne[fromY][fromX];
                }
            }
        }
        EXPECT_EQ(Picture(Drawn(renderer, kPinnedFamily, 16, 0, dx, dy, U'1')), expected) << dx << ", " << dy;
    }
}

TEST(PinnedFace, NegativeSizeAsksForTheCellAndDrawsSmaller) {
    TextRenderer renderer;
    // 16 points: an em of 21 pixels. −16: a cell of 21 pixels, so an em of 21 × 2048 / 2384 = 18.
    const std::vector<int> em21 = InkBounds(Drawn(renderer, kPinnedFamily, 16, 0, 0, 0, U'1'));
    const std::vector<int> em18 = InkBounds(Drawn(renderer, kPinnedFamily, -16, 0, 0, 0, U'1'));
    EXPECT_EQ(em21, (std::vector<int>{4, 18, 2, 10}));
    EXPECT_EQ(em18, (std::vector<int>{4, 16, 2, 9}));
}

TEST(PinnedFace, OnlyInkIsWrittenInTheFontColour) {
    TextRenderer renderer;
    TBitmap cell = Canvas(18, 32, TPixelFormat::pf24bit, 0x123456);
    cell.Canvas().Font() = {kPinnedFamily, 16, 0, 0xC01020};
    renderer.DrawCharacter(cell.Canvas(), 0, 0, U'1');
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 18; ++x) {
            EXPECT_EQ(cell.Pixel(x, y), kPinnedOne[y][x] == '#' ? 0xC01020u : 0x123456u) << x << ", " << y;
        }
    }
}

TEST(PinnedFace, OneBitCanvasGetsTheSameInk) {
    TextRenderer renderer;
    TBitmap cell = Canvas(18, 32, TPixelFormat::pf1bit);
    cell.Canvas().Font().Name = kPinnedFamily;
    cell.Canvas().Font().Size = 16;
    renderer.DrawCharacter(cell.Canvas(), 0, 0, U'1');
    EXPECT_EQ(cell.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(Picture(cell), kPinnedOne);
}

TEST(TestFace, OneIsItsRectangleOnThePixelGrid) {
    // 15 points is an em of 20 pixels, 50 units a pixel: x 100..300 → columns 2..5; y 0..700 → 14 rows
    // above the baseline, which lies 900 units = 18 pixels below the top.
    TextRenderer renderer;
    TBitmap cell = Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'1');
    ASSERT_EQ(renderer.MatchedFile(cell.Canvas().Font()), kTestFile);
    EXPECT_EQ(Picture(cell), PictureOf({{2, 4, 6, 18}}));
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 15, 0, 0, 0, U'0')),
              PictureOf({{2, 4, 8, 6}, {2, 6, 4, 16}, {6, 6, 8, 16}, {2, 16, 8, 18}}));
}

// At 15 points (an em of 20 pixels, 50 units a pixel) every box is worked out from the face's rectangles:
// "1" x 100..300, "0" x 100..400, both y 0..700 above a baseline 18 rows down; the advance is 500
// units; the underline is rows 21-22 across it. The face has no "2": its empty .notdef has no ink.
TEST(TestFace, MeasureGivesTheInkBoxBaselineAndAdvance) {
    TextRenderer renderer;
    image::TFont font;
    font.Name = kTestFamily;
    font.Size = 15;
    ASSERT_EQ(renderer.MatchedFile(font), kTestFile);
    const struct {
        char32_t ch;
        TFontStyles style;
        GlyphBox box;
    } cases[] = {
        {U'1', 0, {2, 4, 6, 18, 18, 10}},
        {U'0', 0, {2, 4, 8, 18, 18, 10}},
        {U'1', image::fsUnderline, {0, 4, 10, 23, 18, 10}},
        // No glyph: nothing to measure, not even an advance to underline.
        {U'2', 0, {0, 0, 0, 0, 18, 0}},
        {U'2', image::fsUnderline, {0, 0, 0, 0, 18, 0}},
    };
    for (const auto& c : cases) {
        font.Style = c.style;
        const GlyphBox box = renderer.Measure(font, c.ch);
        EXPECT_EQ(box, c.box) << static_cast<char>(c.ch) << " style " << int{c.style} << ": " << box.left
                              << "," << box.top << "," << box.right << "," << box.bottom << " baseline "
                              << box.baseline << " advance " << box.advance;
    }
}

TEST(TestFace, MissingStylesAreSynthesised) {
    TextRenderer renderer;
    // fontconfig answers a bold request with the Regular face and embolden: FreeType's emboldening by
    // em ÷ 24 (0.83 pixel) widens the right edge and raises the top by that much.
    TBitmap bold = Drawn(renderer, kTestFamily, 15, image::fsBold, 0, 0, U'1');
    EXPECT_EQ(renderer.MatchedFile(bold.Canvas().Font()), kTestFile);
    EXPECT_EQ(Picture(bold), PictureOf({{2, 3, 7, 18}}));
    // An italic request gets the Regular face and a shear of 0.2: row r's ink starts 0.2 × its height
    // above the baseline further right.
    TBitmap italic = Drawn(renderer, kTestFamily, 15, image::fsItalic, 0, 0, U'1');
    EXPECT_EQ(renderer.MatchedFile(italic.Canvas().Font()), kTestFile);
    const std::vector<std::string> rows = Picture(italic);
    EXPECT_EQ(rows[17], "..####............");
    EXPECT_EQ(rows[4], ".....####.........");
    EXPECT_EQ(InkBounds(italic), (std::vector<int>{4, 17, 2, 8}));
}

TEST(TestFace, BeyondTheHintingLimitEdgesAreExact) {
    // 96 000 points is an em of 128 000 pixels, 128 pixels a unit: drawn unhinted from the outline.
    TextRenderer renderer;
    // The left edge of "1" (x 100 units = 12 800 pixels) at column 9, at a height inside the stem.
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 96'000, 0, 9 - 12'800, -65'184, U'1')),
              PictureOf({{9, 0, 18, 32}}));
    // The top-left corner of the counter of "0" (200, 600) at column 9 and row 16: ink all round but
    // for the quarter inside the counter.
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 96'000, 0, 9 - 25'600, 16 - (115'200 - 76'800), U'0')),
              PictureOf({{0, 0, 18, 16}, {0, 16, 9, 32}}));
}

TEST(TestFace, AtTheSizeFieldsLimitTheOutlineIsStillExact) {
    // 2 000 000 000 points: an em of 2 666 666 667 pixels, the ascent 2 400 000 000. The left edge of
    // "1" lies 266 666 666.7 pixels right of the pen, so with the pen at −266 666 658 it crosses
    // column 8 at 0.7, right of that column's centre; the top of the stem is far above the cell.
    TextRenderer renderer;
    EXPECT_EQ(Picture(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -266'666'658, -600'000'000, U'1')),
              PictureOf({{9, 0, 18, 32}}));
    // Inside the stem, everything is ink. With the pen at y −1 466 666 667 the cell lies 350 units
    // above the baseline: inside the counter of "0" (x 250 units) nothing, in its left side (x 125) all.
    EXPECT_EQ(InkCount(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -500'000'000, -600'000'000, U'1')),
              18 * 32);
    EXPECT_EQ(InkCount(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -666'666'667, -1'466'666'667, U'0')),
              0);
    EXPECT_EQ(InkCount(Drawn(renderer, kTestFamily, 2'000'000'000, 0, -333'333'333, -1'466'666'667, U'0')),
              18 * 32);
}

TEST(PinnedFace, HugeSizesClipTheSameWayInAnyCanvas) {
    // The unhinted path cuts the outline differently for differently placed canvases; an 18 × 32 cell
    // and a 64 × 64 canvas over the same place must agree. 150 000 points is an em of 200 000 pixels;
    // the cell sits on the rightmost point of the outer curve of "0" (1167, 745 units).
    TextRenderer renderer;
    const int x = 9 - 113'965;
    const int y = 16 - (185'645 - 72'754);
    const std::vector<std::string> cell = Picture(Drawn(renderer, kPinnedFamily, 150'000, 0, x, y, U'0'));
    const std::vector<std::string> wide =
        Picture(Drawn(renderer, kPinnedFamily, 150'000, 0, x + 23, y + 16, U'0', 64, 64));
    for (int row = 0; row < 32; ++row) {
        EXPECT_EQ(cell[row], wide[row + 16].substr(23, 18)) << "row " << row;
    }
    const int ink = InkCount(Drawn(renderer, kPinnedFamily, 150'000, 0, x, y, U'0'));
    EXPECT_GT(ink, 0);
    EXPECT_LT(ink, 18 * 32);
}

TEST(FaceNames, AnyNameResolvesAndOnlyThirtyOneCharactersCount) {
    TextRenderer renderer;
    image::TFont font;
    // fontconfig ignores blanks in family names, so the cut name is the test face's and the whole one is not.
    font.Name = std::string(kTestFamily) + std::string(11, ' ') + "Extra";
    EXPECT_EQ(renderer.MatchedFile(font), kTestFile);
    font.Name = std::string(kTestFamily) + std::string(10, ' ') + "Extra";
    EXPECT_NE(renderer.MatchedFile(font), kTestFile);
    font.Name = std::string(kTestFamily) + std::string("\0Extra", 6);
    EXPECT_EQ(renderer.MatchedFile(font), kTestFile);

    for (const std::string name : {"No Such Face Anywhere", "\xFF\xFE", "", "-"}) {
        font.Name = name;
        EXPECT_NE(renderer.MatchedFile(font), "") << name;
        EXPECT_GT(InkCount(Drawn(renderer, name, 16, 0, 0, 0, U'1')), 0) << name;
    }
}

TEST(FaceNames, FontsRegisteredLaterAreFoundOnceTheCacheIsDropped) {
    TextRenderer renderer;
    image::TFont font;
    font.Name = kLateFamily;
    const std::string before = renderer.MatchedFile(font);
    EXPECT_NE(before, kLateFile);
    RegisterFontFile(kLateFile);
    EXPECT_EQ(renderer.MatchedFile(font), before);
    renderer.DropCachedFaces();
    EXPECT_EQ(renderer.MatchedFile(font), kLateFile);
}

} // namespace
} // namespace fonts
