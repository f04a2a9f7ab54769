#include "glyphs/byte_files.h"
#include "glyphs/export.h"
#include "support/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;

TBitmap WhiteCell() {
    TBitmap cell;
    cell.SetSize(kWindowCell.width, kWindowCell.height);
    return cell;
}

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
        TBitmap cell = WhiteCell();
        cell.SetPixel(c.x, c.y, image::kBlack);
        std::vector<std::uint8_t> expected(72);
        expected[c.byte] = c.value;
        EXPECT_EQ(CellBytes(cell, kWindowCell), expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(CellBytes(WhiteCell(), kWindowCell), std::vector<std::uint8_t>(72));
}

// The bytes are the page strip's rows with white and ink the other way round, so the C source and the
// raw bytes hold what the strip files hold. A cell of no symmetry, with a grey that the one-bit
// conversion makes black and one it makes white.
TEST(CellBytes, AreTheStripsRowsInverted) {
    constexpr image::TColor kShades[] = {image::kBlack, 0x707070, 0x909090, image::kWhite, image::kWhite};
    TBitmap cell = WhiteCell();
    for (int y = 0; y < kWindowCell.height; ++y) {
        for (int x = 0; x < kWindowCell.width; ++x) {
            cell.SetPixel(x, y, kShades[(x * 7 + y * 3 + x * y) % 5]);
        }
    }
    TBitmap work;
    TBitmap strip;
    MakeStrip(cell, work, strip);
    const std::vector<std::uint8_t> bytes = CellBytes(cell, kWindowCell);
    ASSERT_EQ(bytes.size(), static_cast<std::size_t>(kStripHeight));
    for (int row = 0; row < kStripHeight; ++row) {
        EXPECT_EQ(bytes[static_cast<std::size_t>(row)], static_cast<std::uint8_t>(~strip.ScanLine(row)[0]))
            << "row " << row;
    }
}

// A 3 × 10 cell, two pages (the second one two rows deep) and rows of one byte, with no symmetry that
// would hide a bit order or a page order the wrong way round.
TBitmap HandWorkedCell() {
    const char* const rows[] = {"#..", ".#.", "..#", "###", "...", "#.#", "...", ".#.", "#..", "..#"};
    TBitmap cell;
    cell.SetSize(3, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 3; ++x) {
            cell.SetPixel(x, y, rows[y][x] == '#' ? image::kBlack : image::kWhite);
        }
    }
    return cell;
}

// Every layout's bytes of the hand-worked cell, worked out by hand.
TEST(CellBytes, EveryLayoutOfAHandWorkedCell) {
    struct Case {
        TByteLayout layout;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {
        // Columns 0, 1, 2 of page 0 (rows 0-7), then of page 1 (rows 8-9, bits 0-1 or 7-6).
        {TByteLayout::PageLsb, {0x29, 0x8A, 0x2C, 0x01, 0x00, 0x02}},
        {TByteLayout::PageMsb, {0x94, 0x51, 0x34, 0x80, 0x00, 0x40}},
        // Rows 0-9, one byte each; the five bits right of column 2 are padding.
        {TByteLayout::RowMsb, {0x80, 0x40, 0x20, 0xE0, 0x00, 0xA0, 0x00, 0x40, 0x80, 0x20}},
        {TByteLayout::RowLsb, {0x01, 0x02, 0x04, 0x07, 0x00, 0x05, 0x00, 0x02, 0x01, 0x04}},
    };
    const TCellGeometry geometry{3, 10};
    const TBitmap cell = HandWorkedCell();
    for (const Case& c : cases) {
        EXPECT_EQ(CellBytes(cell, geometry, c.layout), c.bytes) << static_cast<int>(c.layout);
        EXPECT_EQ(CellByteCount(geometry, c.layout), c.bytes.size());
    }
}

// The cell sizes at the ends of what --cell takes and either side of one byte: the far corner pixel
// lands in the last byte of every layout, on its bit, and nothing else is set.
TEST(CellBytes, EdgeSizesPutTheLastPixelInTheLastByte) {
    struct Case {
        TCellGeometry geometry;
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
        const TCellGeometry& g = c.geometry;
        SCOPED_TRACE(std::to_string(g.width) + "x" + std::to_string(g.height));
        TBitmap cell;
        cell.SetSize(g.width, g.height);
        cell.SetPixel(g.width - 1, g.height - 1, image::kBlack);
        const std::pair<TByteLayout, std::uint8_t> layouts[] = {{TByteLayout::PageLsb, c.pageLsb},
                                                                {TByteLayout::PageMsb, c.pageMsb},
                                                                {TByteLayout::RowMsb, c.rowMsb},
                                                                {TByteLayout::RowLsb, c.rowLsb}};
        for (const auto& [layout, last] : layouts) {
            const bool page = layout == TByteLayout::PageLsb || layout == TByteLayout::PageMsb;
            std::vector<std::uint8_t> expected(page ? c.pageBytes : c.rowBytes);
            expected.back() = last;
            EXPECT_EQ(CellBytes(cell, g, layout), expected) << static_cast<int>(layout);
        }
    }
}

// The C source of any cell, characters and layout compiles, and its table holds what --bin holds.
TEST(CSource, TheTableHoldsTheRawBytesInEveryLayout) {
    std::vector<TBitmap> cells{HandWorkedCell(), HandWorkedCell(), TBitmap()};
    cells[1].SetPixel(2, 9, image::kWhite);
    cells[2].SetSize(3, 10);
    TDrawingState state;
    state.face = "F";
    state.cell = {3, 10};
    state.characters = U":0\u00E9";
    test_support::TempFolder folder("c-source-layouts");
    for (const TByteLayout layout :
         {TByteLayout::PageLsb, TByteLayout::PageMsb, TByteLayout::RowMsb, TByteLayout::RowLsb}) {
        SCOPED_TRACE(static_cast<int>(layout));
        TCFiles files;
        files.name = "clock";
        files.layout = layout;
        const std::string source = CSource(CellsOf(cells), state, files);
        EXPECT_NE(source.find("static const uint8_t clock_char_u003A["), std::string::npos);
        EXPECT_NE(source.find("static const uint8_t clock_digit_0["), std::string::npos);
        EXPECT_NE(source.find("/* \"\u00E9\" U+00E9\n"), std::string::npos);
        std::ofstream(folder.Path("glyphs.c")) << source;
        std::ofstream(folder.Path("dump.c"))
            << "#include <stdint.h>\n#include <stdio.h>\n"
               "extern const uint8_t *const clock_glyphs[3];\n"
               "int main(void) {\n"
               "    for (int n = 0; n < 3; ++n) fwrite(clock_glyphs[n], 1, "
            << CellByteCount(state.cell, layout) << ", stdout);\n    return 0;\n}\n";
        const std::string build =
            "cd '" + folder.Path() + "' && " + DIGITSTRIP_CC +
            " -std=c99 -Wall -Wextra -Wpedantic -Werror -o dump dump.c glyphs.c && ./dump > dumped";
        ASSERT_EQ(std::system(build.c_str()), 0);
        std::ifstream dumped(folder.Path("dumped"), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(dumped), {}};
        EXPECT_EQ(bytes, BinBytes(CellsOf(cells), state.cell, layout));
    }
}

// The drawing above each array shows the digit its bytes hold: cell pixel (0, 0) alone is the first
// "#" of digit 0's first row and bit 0 of its first byte; every other digit is blank.
TEST(CSource, EachDrawingShowsTheBytesBesideIt) {
    std::vector<TBitmap> cells(10, WhiteCell());
    cells[0].SetPixel(0, 0, image::kBlack);
    TDrawingState state;
    state.face = "F";
    const std::string source = CSource(CellsOf(cells), state, {});
    const std::string blankRow = " * " + std::string(18, '.') + "\n";
    std::string zero = "\n/* 0\n * #" + std::string(17, '.') + "\n";
    for (int row = 1; row < 32; ++row) {
        zero += blankRow;
    }
    zero += " */\nstatic const uint8_t digitstrip_digit_0[72] = {\n    0x01, 0x00,";
    EXPECT_NE(source.find(zero), std::string::npos);
    std::string nine = "\n/* 9\n";
    for (int row = 0; row < 32; ++row) {
        nine += blankRow;
    }
    EXPECT_NE(source.find(nine + " */\nstatic const uint8_t digitstrip_digit_9[72] = {\n    0x00,"),
              std::string::npos);
}

// A face name cannot close the header comment and put code into the file: the source still compiles.
TEST(CSource, CommentsCannotBeClosedByTheFaceName) {
    std::vector<TBitmap> cells(10);
    TDrawingState state;
    state.face = "x */\n#error injected\n/* y";
    const std::string source = CSource(CellsOf(cells), state, {});
    EXPECT_NE(source.find(" * Face:   x * /?#error injected?/ * y\n"), std::string::npos);
    test_support::TempFolder folder("c-source");
    std::ofstream(folder.Path("digits.c")) << source;
    const std::string build = std::string(DIGITSTRIP_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Werror -c '" +
                              folder.Path("digits.c") + "' -o '" + folder.Path("digits.o") + "'";
    EXPECT_EQ(std::system(build.c_str()), 0);
}

TEST(CommentSafe, NothingEndsTheCommentOrStartsALine) {
    struct Case {
        const char* text;
        const char* safe;
    };
    for (const Case& c :
         {Case{"DejaVu Sans", "DejaVu Sans"}, Case{"a*/b", "a* /b"}, Case{"a/*b", "a/ *b"},
          Case{"*/*/", "* / * /"}, Case{"x\ny\r\tz\x7f", "x?y??z?"}, Case{"Straße", "Straße"}}) {
        EXPECT_EQ(CommentSafe(c.text), c.safe) << c.text;
    }
}

} // namespace
} // namespace glyphs
