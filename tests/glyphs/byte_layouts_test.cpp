// SPDX-License-Identifier: MIT
#include "glyphs/byte_layouts.h"
#include "glyphs/export.h"
#include "support/glyph_cells.h"

#include <cstddef>
#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;
using test_support::HandWorkedCell;
using test_support::LayoutName;
using test_support::WhiteCell;

// Byte 18·page + column, bit 0 the page's top row, 1 = ink.
TEST(CellBytes, ByteIsPageAndColumnBitZeroOnTopOneIsInk) {
    struct Case {
        int x;
        int y;
        std::size_t byte;
        std::uint8_t value;
    };
    for (const Case& c : {Case{0, 0, 0, 0x01}, Case{3, 9, 21, 0x02}, Case{17, 31, 71, 0x80},
                          Case{5, 23, 41, 0x80}, Case{0, 24, 54, 0x01}}) {
        SCOPED_TRACE("pixel " + std::to_string(c.x) + "," + std::to_string(c.y));
        TBitmap cell = WhiteCell();
        cell.SetPixel(c.x, c.y, image::kBlack);
        std::vector<std::uint8_t> expected(72);
        expected[c.byte] = c.value;
        EXPECT_EQ(CellBytes(cell, kDefaultCell), expected);
    }
    EXPECT_EQ(CellBytes(WhiteCell(), kDefaultCell), std::vector<std::uint8_t>(72));
}

// The bytes are the page strip's rows with white and ink the other way round, so the C source and the
// raw bytes hold what the strip files hold. A cell of no symmetry, with a grey that the one-bit
// conversion makes black and one it makes white.
TEST(CellBytes, AreTheStripsRowsInverted) {
    constexpr image::TColor kShades[] = {image::kBlack, 0x707070, 0x909090, image::kWhite, image::kWhite};
    TBitmap cell = WhiteCell();
    for (int y = 0; y < kDefaultCell.height; ++y) {
        for (int x = 0; x < kDefaultCell.width; ++x) {
            cell.SetPixel(x, y, kShades[(x * 7 + y * 3 + x * y) % 5]);
        }
    }
    const TBitmap strip = StripOf(cell, kDefaultCell);
    const std::vector<std::uint8_t> bytes = CellBytes(cell, kDefaultCell);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kStripHeight));
    for (int row = 0; row < kStripHeight; ++row) {
        EXPECT_EQ(bytes[static_cast<std::size_t>(row)], static_cast<std::uint8_t>(~strip.ScanLine(row)[0]))
            << "row " << row;
    }
}

// Every layout's bytes of the hand-worked cell, worked out by hand.
TEST(CellBytes, EveryLayoutOfAHandWorkedCell) {
    struct Case {
        ByteLayout layout;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        // Columns 0, 1, 2 of page 0 (rows 0-7), then of page 1 (rows 8-9, bits 0-1 or 7-6).
        {ByteLayout::PageLsb, {0x29, 0x8A, 0x2C, 0x01, 0x00, 0x02}},
        {ByteLayout::PageMsb, {0x94, 0x51, 0x34, 0x80, 0x00, 0x40}},
        // Rows 0-9, one byte each; the five bits right of column 2 are padding.
        {ByteLayout::RowMsb, {0x80, 0x40, 0x20, 0xE0, 0x00, 0xA0, 0x00, 0x40, 0x80, 0x20}},
        {ByteLayout::RowLsb, {0x01, 0x02, 0x04, 0x07, 0x00, 0x05, 0x00, 0x02, 0x01, 0x04}},
    };
    const CellGeometry geometry{3, 10};
    const TBitmap cell = HandWorkedCell();
    for (const Case& c : cases) {
        SCOPED_TRACE(LayoutName(c.layout));
        EXPECT_EQ(CellBytes(cell, geometry, c.layout), c.bytes);
        EXPECT_EQ(CellByteCount(geometry, c.layout), c.bytes.size());
    }
}

// The cell sizes at the ends of what --cell takes and either side of one byte: the far corner pixel
// lands in the last byte of every layout, on its bit, and nothing else is set.
TEST(CellBytes, EdgeSizesPutTheLastPixelInTheLastByte) {
    struct Case {
        CellGeometry geometry;
        std::size_t pageBytes;
        std::size_t rowBytes;
        std::uint8_t pageLsb; // the last byte in each layout
        std::uint8_t pageMsb;
        std::uint8_t rowMsb;
        std::uint8_t rowLsb;
    };
    const Case cases[] = {
        {{1, 1}, 1, 1, 0x01, 0x80, 0x80, 0x01},
        {{8, 8}, 8, 8, 0x80, 0x01, 0x01, 0x80},
        {{9, 9}, 18, 18, 0x01, 0x80, 0x80, 0x01},
        {{256, 256}, 256 * 32, 256 * 32, 0x80, 0x01, 0x01, 0x80},
    };
    for (const Case& c : cases) {
        const CellGeometry& g = c.geometry;
        SCOPED_TRACE(std::to_string(g.width) + "x" + std::to_string(g.height));
        TBitmap cell;
        cell.SetSize(g.width, g.height);
        cell.SetPixel(g.width - 1, g.height - 1, image::kBlack);
        const std::pair<ByteLayout, std::uint8_t> layouts[] = {{ByteLayout::PageLsb, c.pageLsb},
                                                               {ByteLayout::PageMsb, c.pageMsb},
                                                               {ByteLayout::RowMsb, c.rowMsb},
                                                               {ByteLayout::RowLsb, c.rowLsb}};
        for (const auto& [layout, last] : layouts) {
            SCOPED_TRACE(LayoutName(layout));
            const bool page = layout == ByteLayout::PageLsb || layout == ByteLayout::PageMsb;
            std::vector<std::uint8_t> expected(page ? c.pageBytes : c.rowBytes);
            expected.back() = last;
            EXPECT_EQ(CellBytes(cell, g, layout), expected);
        }
    }
}

} // namespace
} // namespace glyphs
