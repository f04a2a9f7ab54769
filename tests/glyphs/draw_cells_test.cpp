// SPDX-License-Identifier: MIT
#include "glyphs/characters.h"
#include "glyphs/draw_cells.h"
#include "support/pinned_face.h"
#include "support/renderer_drawing.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;
using image::TPixelFormat;
using test_support::Picture;

constexpr int kCellWidth = kDefaultCell.width;
constexpr int kCellHeight = kDefaultCell.height;

using test_support::kPinnedFamily;

bool IsBlank(const TBitmap& bitmap) {
    for (const std::string& row : Picture(bitmap)) {
        if (row.find_first_not_of('.') != std::string::npos) {
            return false;
        }
    }
    return true;
}

class DigitCells : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test_support::AssertPinnedFace(renderer)); }

    // DrawNumbers for one cell that shows digit, with the pinned face, size 16 unless told.
    CellReport Draw(TBitmap& cell, int digit, int offsetX = 0, int offsetY = 0, std::int32_t size = 16,
                    image::TFontStyles style = 0) {
        return DrawFace(cell, digit, kPinnedFamily, offsetX, offsetY, size, style);
    }
    CellReport DrawFace(TBitmap& cell, int digit, const std::string& face, int offsetX = 0, int offsetY = 0,
                        std::int32_t size = 16, image::TFontStyles style = 0) {
        DrawingState state;
        state.face = face;
        state.size = size;
        state.style = style;
        state.offsetX = static_cast<std::int8_t>(offsetX);
        state.offsetY = static_cast<std::int8_t>(offsetY);
        state.characters = {static_cast<char32_t>(U'0' + digit)};
        return DrawCells(state, {&cell}, renderer).at(0);
    }

    fonts::TextRenderer renderer;
};

// What a cell loses is its own ink: the "8" pushed wholly out of its cell loses exactly the pixels it
// shows inside it, on the side it went out by; half out, part of them and the cell is not blank.
TEST_F(DigitCells, TheReportCountsTheInkThatFallsOutside) {
    TBitmap cell;
    const CellReport inside = Draw(cell, 8);
    EXPECT_EQ(inside.lost, fonts::LostInk{});
    EXPECT_FALSE(inside.blank);
    std::uint64_t ink = 0;
    for (const std::string& row : Picture(cell)) {
        ink += static_cast<std::uint64_t>(std::count(row.begin(), row.end(), '#'));
    }
    const struct {
        int x;
        int y;
        fonts::LostInk lost;
    } wholly[] = {
        {-40, 0, {ink, 0, 0, 0}}, {40, 0, {0, 0, ink, 0}}, {0, -60, {0, ink, 0, 0}}, {0, 60, {0, 0, 0, ink}}};
    for (const auto& w : wholly) {
        const CellReport report = Draw(cell, 8, w.x, w.y);
        EXPECT_EQ(report.lost, w.lost) << w.x << ", " << w.y;
        EXPECT_TRUE(report.blank);
    }
    const CellReport half = Draw(cell, 8, 12, 0);
    EXPECT_FALSE(half.blank);
    EXPECT_GT(half.lost.right, 0u);
    EXPECT_LT(half.lost.right, ink);
    EXPECT_EQ(half.lost.Total(), half.lost.right);
}

TEST(LostInkWarning, SaysWhatWasLostSideBySide) {
    constexpr std::uint64_t kMax = std::numeric_limits<std::uint64_t>::max();
    const struct {
        const char* what;
        CellReport report;
        const char* warning;
    } cases[] = {
        {"nothing lost", {{}, false}, ""},
        {"two sides",
         {{0, 0, 9, 5, false}, false},
         "digit 8: 14 pixels fall outside the cell (right 9, bottom 5)"},
        {"one pixel", {{1, 0, 0, 0, false}, false}, "digit 8: 1 pixel falls outside the cell (left 1)"},
        {"every side, estimated",
         {{2, 3, 4, 5, true}, false},
         "digit 8: about 14 pixels fall outside the cell (left 2, top 3, right 4, bottom 5)"},
        {"blank", {{}, true}, "digit 8: the cell is blank"},
        {"blank and lost",
         {{0, 0, 0, 70, false}, true},
         "digit 8: the cell is blank; 70 pixels fall outside it (bottom 70)"},
        // Beyond the 64-bit range a count is a bound, for the total and for each side that passed it.
        {"a bound in the total",
         {{kMax, 0, 0, 1, false}, false},
         "digit 8: more than 18446744073709551615 pixels fall outside the cell (left 18446744073709551615, "
         "bottom 1)"},
        {"bounds on two sides, blank",
         {{kMax, 0, kMax, 5, true, fonts::LostInk::kLeft | fonts::LostInk::kRight}, true},
         "digit 8: the cell is blank; more than 18446744073709551615 pixels fall outside it (left more than "
         "18446744073709551615, right more than 18446744073709551615, bottom about 5)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(LostInkWarning(U'8', c.report), c.warning);
    }
}

// Other characters are named by themselves and their code points, control characters by the code
// point alone, so a warning never carries a line break or an escape into the terminal.
TEST(LostInkWarning, NamesAnyCharacter) {
    const CellReport blank{{}, true};
    const CellReport cut{{0, 0, 3, 0, false}, false};
    const CellReport blankCut{{0, 0, 3, 0, false}, true};
    const CellReport missing{{}, true, true};
    const struct {
        char32_t character;
        const CellReport& report;
        const char* warning;
    } cases[] = {
        {U'8', blank, "digit 8: the cell is blank"},
        {U':', blank, "character \":\" (U+003A): the cell is blank"},
        {U'\u00E9', cut, "character \"\u00E9\" (U+00E9): 3 pixels fall outside the cell (right 3)"},
        {U'\U0001F600', blank, "character \"\U0001F600\" (U+1F600): the cell is blank"},
        {U'\n', blank, "character U+000A: the cell is blank"},
        {U'\u0085', blank, "character U+0085: the cell is blank"},
        // A space is meant to be blank; what it loses (an underline, say) is still reported.
        {U' ', blank, ""},
        {U'\u3000', blank, ""},
        {U'\u2000', blank, ""},
        {U'\u200A', blank, ""}, // a hair space
        {U'\u1FFF', blank, "character \"\u1FFF\" (U+1FFF): the cell is blank"},
        {U'\u200B', blank, "character U+200B: the cell is blank"}, // a zero width space is no space
        {U' ', blankCut, "character \" \" (U+0020): 3 pixels fall outside the cell (right 3)"},
        {U'x', {{}, false}, ""},
        // A character the face has no glyph for is said to be one, not also blank; a space too.
        {U'\u30A2', missing, "character \"\u30A2\" (U+30A2): the face has no glyph for it"},
        {U'\uFFFF', missing, "character \"\uFFFF\" (U+FFFF): the face has no glyph for it"},
        {U'7', missing, "digit 7: the face has no glyph for it"},
        {U'\u3000', missing, "character \"\u3000\" (U+3000): the face has no glyph for it"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(CodePointText(c.character) + (c.report.missing ? ", no glyph" : "") +
                     (c.report.blank ? ", blank" : "") + (c.report.lost.Total() != 0 ? ", cut" : ""));
        EXPECT_EQ(LostInkWarning(c.character, c.report), c.warning);
    }
}

TEST_F(DigitCells, FirstRedrawSizesAnEmptyBitmapWhiteInTheDeviceFormat) {
    TBitmap cell;
    Draw(cell, 1, 0, 32); // the character cell below the last row: only the sizing shows
    EXPECT_EQ(cell.Width(), kCellWidth);
    EXPECT_EQ(cell.Height(), kCellHeight);
    EXPECT_EQ(cell.PixelFormat(), TPixelFormat::pfDevice);
    EXPECT_TRUE(IsBlank(cell));
}

TEST_F(DigitCells, EachRedrawStartsFromWhite) {
    TBitmap cell;
    Draw(cell, 8);
    ASSERT_FALSE(IsBlank(cell));
    cell.Canvas().Brush().Color = 0x00FF00; // the fill sets white again
    Draw(cell, 8, 18, 0);
    EXPECT_TRUE(IsBlank(cell));
}

TEST_F(DigitCells, CellsShowTheirDigitAtTheOffset) {
    TBitmap one;
    Draw(one, 1);
    EXPECT_EQ(Picture(one)[4], "....####..........");
    EXPECT_EQ(Picture(one)[18], "...########.......");
    TBitmap moved;
    Draw(moved, 1, -2, 1);
    EXPECT_EQ(Picture(moved)[5], "..####............");
    TBitmap seven;
    Draw(seven, 7);
    EXPECT_NE(Picture(seven), Picture(one));
}

TEST_F(DigitCells, OffsetsWrapAndTheDigitComesBack) {
    // Pressing ">" 127 times puts the digits 127 pixels right, the 128th 128 pixels left: both blank
    // at the start size. 256 presses bring them back.
    TBitmap start;
    Draw(start, 2);
    std::int8_t offsetX = 0;
    TBitmap cell;
    for (int press = 1; press <= 256; ++press) {
        offsetX = StepOffset(offsetX, 1);
        if (press == 127 || press == 128) {
            Draw(cell, 2, offsetX, 0);
            EXPECT_TRUE(IsBlank(cell)) << press;
        }
    }
    Draw(cell, 2, offsetX, 0);
    EXPECT_EQ(Picture(cell), Picture(start));
}

TEST_F(DigitCells, EmptyFaceNameKeepsTheFaceAndLongNamesAreCut) {
    TBitmap cell;
    DrawFace(cell, 3, "DejaVu Serif");
    const std::vector<std::string> serif = Picture(cell);
    DrawFace(cell, 3, "");
    EXPECT_EQ(cell.Canvas().Font().Name, "DejaVu Serif");
    EXPECT_EQ(Picture(cell), serif);
    Draw(cell, 3);
    EXPECT_NE(Picture(cell), serif);

    const std::string longName = std::string(31, 'x') + "yz";
    DrawFace(cell, 3, longName);
    EXPECT_EQ(cell.Canvas().Font().Name, std::string(31, 'x'));
}

// Cell n shows character n of the set, drawn at the state's dpi whatever the renderer was made with.
TEST_F(DigitCells, EachCellShowsItsCharacterAtTheStatesDpi) {
    DrawingState state;
    state.face = kPinnedFamily;
    state.characters = U"71";
    state.dpi = 120;
    std::vector<TBitmap> cells(2);
    const std::vector<CellReport> reports = DrawCells(state, CellsOf(cells), renderer);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(renderer.Dpi(), 120);
    fonts::TextRenderer at120(120);
    for (std::size_t n = 0; n < cells.size(); ++n) {
        TBitmap expected;
        DrawingState one = state;
        one.characters = state.characters.substr(n, 1);
        DrawCells(one, {&expected}, at120);
        EXPECT_EQ(Picture(cells[n]), Picture(expected)) << n;
        TBitmap at96;
        Draw(at96, n == 0 ? 7 : 1);
        EXPECT_NE(Picture(cells[n]), Picture(at96)) << n;
    }
}

TEST_F(DigitCells, SizeAndStyleReachTheCanvasFont) {
    TBitmap cell;
    Draw(cell, 5, 0, 0, -2'000'000'000, image::fsBold | image::fsUnderline);
    EXPECT_EQ(cell.Canvas().Font().Size, -2'000'000'000);
    EXPECT_EQ(cell.Canvas().Font().Style, image::fsBold | image::fsUnderline);
    EXPECT_TRUE(IsBlank(cell)); // the glyph and its underline lie far outside the cell
    EXPECT_EQ(cell.Width(), kCellWidth);
    EXPECT_EQ(cell.Height(), kCellHeight);
}

TEST_F(DigitCells, CellsConvertedToOneBitStayOneBitAndDrawTheSameDigit) {
    TBitmap device;
    Draw(device, 4, 1, -1, 16, image::fsBold | image::fsItalic | image::fsUnderline);
    TBitmap converted;
    Draw(converted, 0);
    converted.SetPixelFormat(TPixelFormat::pf1bit);
    Draw(converted, 4, 1, -1, 16, image::fsBold | image::fsItalic | image::fsUnderline);
    EXPECT_EQ(converted.PixelFormat(), TPixelFormat::pf1bit);
    EXPECT_EQ(converted.Width(), kCellWidth);
    EXPECT_EQ(converted.Height(), kCellHeight);
    EXPECT_EQ(Picture(converted), Picture(device));
}

TEST_F(DigitCells, DeviceCellsHoldOnlyBlackAndWhite) {
    // One-bit rendering: whatever the size and style, no pixel is a shade between.
    for (const std::int32_t size : {0, 1, 7, 16, -16, 23, 40}) {
        for (const image::TFontStyles style : {0, 1, 2, 4, 7}) {
            for (int digit = 0; digit <= 9; ++digit) {
                TBitmap cell;
                Draw(cell, digit, 0, 0, size, style);
                for (const std::string& row : Picture(cell)) {
                    ASSERT_EQ(row.find('?'), std::string::npos) << size << " " << int{style} << " " << digit;
                }
            }
        }
    }
}

} // namespace
} // namespace glyphs
