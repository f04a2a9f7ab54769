// SPDX-License-Identifier: MIT
#include "glyphs/draw_cells.h"
#include "glyphs/placement.h"
#include "support/pinned_face.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;

using test_support::kPinnedFamily;

struct Case {
    CellGeometry cell;
    std::u32string characters;
    std::int32_t size;
    image::TFontStyles style;
};

// Sets that differ in what reaches furthest up and down (a descender, a digit, a colon alone), odd and
// even cells, and a style whose underline is the lowest ink.
const Case kCases[] = {
    {kDefaultCell, U"0123456789", 16, 0},
    {{32, 64}, U"0123456789:", 30, 0},
    {{9, 9}, U":", 6, 0},
    {{21, 33}, U"gA1", 14, image::fsBold | image::fsItalic},
    {{17, 31}, U"07", 12, image::fsUnderline},
};

class Placement : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test_support::AssertPinnedFace(m_renderer)); }

    static DrawingState State(const Case& c) {
        DrawingState state;
        state.face = kPinnedFamily;
        state.cell = c.cell;
        state.characters = c.characters;
        state.size = c.size;
        state.style = c.style;
        return state;
    }

    // Draws the set centred; the cells and the reports.
    std::vector<CellReport> DrawCentred(const DrawingState& state, std::vector<TBitmap>& cells) {
        cells.assign(state.characters.size(), TBitmap());
        return DrawCells(state, CellsOf(cells), m_renderer, CentredOrigins(state, m_renderer));
    }

    static std::uint64_t Lost(const std::vector<CellReport>& reports) {
        std::uint64_t lost = 0;
        for (const CellReport& report : reports) {
            lost += report.lost.Total();
        }
        return lost;
    }

    fonts::TextRenderer m_renderer;
};

int InkRow(const TBitmap& cell, bool first) {
    for (int i = 0; i < cell.Height(); ++i) {
        const int y = first ? i : cell.Height() - 1 - i;
        for (int x = 0; x < cell.Width(); ++x) {
            if (!image::IsWhiteBit(cell.Pixel(x, y))) {
                return y;
            }
        }
    }
    return -1;
}

// One baseline for the whole set; each character centred by its advance; the set's ink as a whole
// centred down the cell, an odd row going below; and nothing lost at these sizes.
TEST_F(Placement, CentredSetsShareABaselineAndStandInTheMiddle) {
    for (const Case& c : kCases) {
        const DrawingState state = State(c);
        SCOPED_TRACE(std::to_string(c.cell.width) + "x" + std::to_string(c.cell.height) + " size " +
                     std::to_string(c.size));
        const std::vector<image::TPoint> origins = CentredOrigins(state, m_renderer);
        ASSERT_EQ(origins.size(), c.characters.size());
        image::TFont font;
        font.Name = kPinnedFamily;
        font.Size = c.size;
        font.Style = c.style;
        for (std::size_t n = 0; n < origins.size(); ++n) {
            EXPECT_EQ(origins[n].Y, origins[0].Y);
            const std::int64_t advance = m_renderer.Measure(font, c.characters[n]).advance;
            const std::int64_t right = c.cell.width - (origins[n].X + advance);
            EXPECT_TRUE(right == origins[n].X || right == origins[n].X + 1)
                << "character " << n << ": " << origins[n].X << " left, " << right << " right";
        }
        std::vector<TBitmap> cells;
        EXPECT_EQ(Lost(DrawCentred(state, cells)), 0u);
        int top = c.cell.height;
        int bottom = -1;
        for (const TBitmap& cell : cells) {
            if (InkRow(cell, true) >= 0) {
                top = std::min(top, InkRow(cell, true));
                bottom = std::max(bottom, InkRow(cell, false));
            }
        }
        const int below = c.cell.height - 1 - bottom;
        EXPECT_TRUE(below == top || below == top + 1) << top << " rows above the ink, " << below << " below";
    }
}

// A set without ink stands at the top; only its advance places it across.
TEST_F(Placement, ASetWithoutInkStandsAtTheTop) {
    const DrawingState state = State({{18, 32}, U" ", 16, 0});
    const std::vector<image::TPoint> origins = CentredOrigins(state, m_renderer);
    ASSERT_EQ(origins.size(), 1u);
    EXPECT_EQ(origins[0].Y, 0);
    EXPECT_GT(origins[0].X, 0);
}

// The fitting size is the largest up to the cap at which the centred set loses nothing, found by trying
// every size. Small cells are where hinting makes the loss uneven: DejaVu Sans Mono in a 6 × 8 cell keeps
// everything at 5 to 8 points but not at 1.
TEST_F(Placement, TheFittingSizeIsTheLargestThatLosesNothing) {
    std::vector<Case> cases(std::begin(kCases), std::end(kCases));
    for (const CellGeometry cell : {CellGeometry{5, 7}, {6, 8}, {7, 9}, {8, 8}, {6, 13}}) {
        cases.push_back({cell, U"0123456789", 0, 0});
        cases.push_back({cell, U"0123456789:.-", 0, image::fsBold});
    }
    for (const char* face : {"DejaVu Sans", "DejaVu Sans Mono", "DejaVu Serif"}) {
        for (const Case& c : cases) {
            DrawingState state = State(c);
            state.face = face;
            const std::int64_t cap = (4 * std::max(c.cell.width, c.cell.height) * 72 + 95) / 96;
            std::int32_t expected = 1;
            std::vector<TBitmap> cells;
            for (std::int32_t size = 1; size <= cap; ++size) {
                state.size = size;
                if (Lost(DrawCentred(state, cells)) == 0) {
                    expected = size;
                }
            }
            SCOPED_TRACE(std::string(face) + " " + std::to_string(c.cell.width) + "x" +
                         std::to_string(c.cell.height) + " " + std::to_string(c.characters.size()) +
                         " chars");
            EXPECT_GT(expected, 1);
            EXPECT_EQ(FittingSize(state, m_renderer), expected);
        }
    }
}

// A cell too small for any size's ink gets size 1 (and the usual warnings); a set of spaces, which
// never loses anything, the top of the range: the size whose em is four times the cell's larger side,
// rounded up where the dpi does not divide evenly.
TEST_F(Placement, FittingHasEnds) {
    EXPECT_EQ(FittingSize(State({{1, 1}, U"W", 16, 0}), m_renderer), 1);
    EXPECT_EQ(FittingSize(State({{18, 32}, U" ", 16, 0}), m_renderer), 4 * 32 * 72 / 96);
    DrawingState state = State({{18, 32}, U" ", 16, 0});
    state.dpi = 100;
    EXPECT_EQ(FittingSize(state, m_renderer), 93); // 4 · 32 · 72 ÷ 100 = 92.16
}

// A character wider than its cell overflows on both sides alike; of an odd overflow the extra pixel
// goes left (the space left over, negative, is halved downward), as an odd pixel of room goes right.
TEST_F(Placement, AnOverflowIsSplitEvenly) {
    image::TFont font;
    font.Name = kPinnedFamily;
    font.Size = 16;
    const std::int64_t advance = m_renderer.Measure(font, U'W').advance;
    ASSERT_GT(advance, 6);
    for (const auto& [width, left] : {std::pair<std::int64_t, int>{advance - 5, -3},
                                      {advance - 4, -2},
                                      {advance + 1, 0},
                                      {advance + 2, 1}}) {
        const std::vector<image::TPoint> origins =
            CentredOrigins(State({{static_cast<int>(width), 32}, U"W", 16, 0}), m_renderer);
        ASSERT_EQ(origins.size(), 1u);
        EXPECT_EQ(origins[0].X, left) << "cell " << width << " wide, advance " << advance;
    }
}

} // namespace
} // namespace glyphs
