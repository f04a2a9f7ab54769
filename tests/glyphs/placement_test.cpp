#include "glyphs/digit_cells.h"
#include "glyphs/placement.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;

// Placement needs a pinned face: DejaVu Sans from Debian's fonts-dejavu-core, found by family name.
constexpr const char* kPinnedFile = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
constexpr const char* kPinnedFamily = "DejaVu Sans";

struct Case {
    TCellGeometry cell;
    std::u32string characters;
    std::int32_t size;
    image::TFontStyles style;
};

// Sets that differ in what reaches furthest up and down (a descender, a digit, a colon alone), odd and
// even cells, and a style whose underline is the lowest ink.
const Case kCases[] = {
    {kWindowCell, U"0123456789", 16, 0},
    {{32, 64}, U"0123456789:", 30, 0},
    {{9, 9}, U":", 6, 0},
    {{21, 33}, U"gA1", 14, image::fsBold | image::fsItalic},
    {{17, 31}, U"07", 12, image::fsUnderline},
};

class Placement : public ::testing::Test {
protected:
    void SetUp() override {
        image::TFont font;
        font.Name = kPinnedFamily;
        ASSERT_EQ(m_renderer.MatchedFile(font), kPinnedFile)
            << "install fonts-dejavu-core (scripts/install-deps)";
    }

    static TDrawingState State(const Case& c) {
        TDrawingState state;
        state.face = kPinnedFamily;
        state.cell = c.cell;
        state.characters = c.characters;
        state.size = c.size;
        state.style = c.style;
        return state;
    }

    // Draws the set centred; the cells and the reports.
    std::vector<TCellReport> DrawCentred(const TDrawingState& state, std::vector<TBitmap>& cells) {
        cells.assign(state.characters.size(), TBitmap());
        return DrawCells(state, CellsOf(cells), m_renderer, CentredOrigins(state, m_renderer));
    }

    static std::uint64_t Lost(const std::vector<TCellReport>& reports) {
        std::uint64_t lost = 0;
        for (const TCellReport& report : reports) {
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
        const TDrawingState state = State(c);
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
    const TDrawingState state = State({{18, 32}, U" ", 16, 0});
    const std::vector<image::TPoint> origins = CentredOrigins(state, m_renderer);
    ASSERT_EQ(origins.size(), 1u);
    EXPECT_EQ(origins[0].Y, 0);
    EXPECT_GT(origins[0].X, 0);
}

// The fitting size keeps every pixel of the centred set, and one point more loses some.
TEST_F(Placement, TheFittingSizeIsTheLargestThatLosesNothing) {
    for (const Case& c : kCases) {
        TDrawingState state = State(c);
        const std::int32_t size = FittingSize(state, m_renderer);
        SCOPED_TRACE(std::to_string(c.cell.width) + "x" + std::to_string(c.cell.height) + " fits " +
                     std::to_string(size));
        EXPECT_GT(size, 1);
        std::vector<TBitmap> cells;
        state.size = size;
        EXPECT_EQ(Lost(DrawCentred(state, cells)), 0u);
        state.size = size + 1;
        EXPECT_GT(Lost(DrawCentred(state, cells)), 0u);
    }
}

// A cell too small for any size's ink gets size 1 (and the usual warnings); a set of spaces, which
// never loses anything, the top of the range.
TEST_F(Placement, FittingHasEnds) {
    EXPECT_EQ(FittingSize(State({{1, 1}, U"W", 16, 0}), m_renderer), 1);
    EXPECT_EQ(FittingSize(State({{18, 32}, U" ", 16, 0}), m_renderer), 4 * 32 * 72 / 96);
}

} // namespace
} // namespace glyphs
