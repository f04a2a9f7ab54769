#include "glyphs/byte_files.h"
#include "glyphs/export.h"
#include "support/temp_folder.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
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

// The drawing above each array shows the digit its bytes hold: cell pixel (0, 0) alone is the first
// "#" of digit 0's first row and bit 0 of its first byte; every other digit is blank.
TEST(CSource, EachDrawingShowsTheBytesBesideIt) {
    std::vector<TBitmap> cells(10, WhiteCell());
    cells[0].SetPixel(0, 0, image::kBlack);
    TDrawingState state;
    state.face = "F";
    const std::string source = CSource(CellsOf(cells), state, "digitstrip");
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
    const std::string source = CSource(CellsOf(cells), state, "digitstrip");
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
