/*
 * Follows a digit cell from pixels to the bytes and C source that the command line puts out, and
 * checks how bad input is handled on the way. Cells pass through glyphs::MakeStrip, then
 * cli::DisplayBytes or cli::CSource, and the results are compared with values written out by hand.
 * One case hands the generated source to a real C compiler; others draw from parsed options or
 * match exact error messages. The build must define DIGITSTRIP_CC and DIGITSTRIP_PINNED_FONT.
 */
#include "cli/options.h"
#include "cli/strip_bytes.h"
#include "cli/verbs.h"
#include "fonts/fontconfig_font_table.h"
#include "glyphs/export.h"
#include "image/failure.h"
#include "support/temp_folder.h"

#include <array>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>

namespace {

using image::TBitmap;

// Nothing here paints the cell, so the tests rely on SetSize leaving it all white: an untouched
// cell must give 72 zero bytes.
TBitmap WhiteCell() {
    TBitmap cell;
    cell.SetSize(18, 32);
    return cell;
}

cli::TStripBytes BytesOfCell(const TBitmap& cell) {
    TBitmap work;
    TBitmap strip;
    glyphs::MakeStrip(cell, work, strip);
    return cli::DisplayBytes(strip);
}

// Byte 18·page + column, bit 0 the page's top row, 1 = ink.
TEST(DisplayBytes, ByteIsPageAndColumnBitZeroOnTopOneIsInk) {
    struct Case {
        int x;
        int y;
        std::size_t byte;
        std::uint8_t value;
    };
    // For (3, 9) the page is 9 / 8 = 1, the byte 18 + 3 = 21 and the bit 9 % 8 = 1, hence 0x02.
    // Rows 23 and 24 lie on either side of a page boundary, and (17, 31) lands in the last byte,
    // 71.
    for (const Case& c : {Case{0, 0, 0, 0x01}, Case{3, 9, 21, 0x02}, Case{17, 31, 71, 0x80},
                          Case{5, 23, 41, 0x80}, Case{0, 24, 54, 0x01}}) {
        TBitmap cell = WhiteCell();
        cell.SetPixel(c.x, c.y, image::kBlack);
        cli::TStripBytes expected{};
        expected[c.byte] = c.value;
        EXPECT_EQ(BytesOfCell(cell), expected) << c.x << "," << c.y;
    }
    EXPECT_EQ(BytesOfCell(WhiteCell()), cli::TStripBytes{});
}

// The drawing above each array shows the digit its bytes hold: cell pixel (0, 0) alone is the first
// "#" of digit 0's first row and bit 0 of its first byte; every other digit is blank.
TEST(CSource, EachDrawingShowsTheBytesBesideIt) {
    std::array<TBitmap, 10> strips;
    TBitmap work;
    for (std::size_t n = 0; n < strips.size(); ++n) {
        TBitmap cell = WhiteCell();
        if (n == 0) {
            cell.SetPixel(0, 0, image::kBlack);
        }
        // One work bitmap serves all ten digits, so ink left over from digit 0 would show up in
        // the blank drawing expected for digit 9.
        glyphs::MakeStrip(cell, work, strips[n]);
    }
    const std::string source = cli::CSource(strips, cli::SourceHeader{"digitstrip", "F", 16, 0, 0, 0, 96});
    const std::string blankRow = " * " + std::string(18, '.') + "\n";
    // The expected text runs unbroken from the drawing into its array, so a drawing placed above
    // another digit's bytes is not found.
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
    const std::array<TBitmap, 10> strips;
    cli::SourceHeader header;
    header.face = "x */\n#error injected\n/* y";
    const std::string source = cli::CSource(strips, header);
    EXPECT_NE(source.find(" * Face:   x * /?#error injected?/ * y\n"), std::string::npos);
    test_support::TempFolder folder("c-source");
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // before the compiler reads it.
    std::ofstream(folder.Path("digits.c")) << source;
    const std::string build = std::string(DIGITSTRIP_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Werror -c '" +
                              folder.Path("digits.c") + "' -o '" + folder.Path("digits.o") + "'";
    EXPECT_EQ(std::system(build.c_str()), 0);
}

// A blank splits star and slash in either order, even where pairs overlap, and each control
// character becomes one question mark. Letters outside ASCII pass unchanged.
TEST(CommentSafe, NothingEndsTheCommentOrStartsALine) {
    struct Case {
        const char* text;
        const char* safe;
    };
    for (const Case& c :
         {Case{"DejaVu Sans", "DejaVu Sans"}, Case{"a*/b", "a* /b"}, Case{"a/*b", "a/ *b"},
          Case{"*/*/", "* / * /"}, Case{"x\ny\r\tz\x7f", "x?y??z?"}, Case{"Straße", "Straße"}}) {
        EXPECT_EQ(cli::CommentSafe(c.text), c.safe) << c.text;
    }
}

TEST(DrawCells, OffsetsBeyondEightBitsDrawAsTheirWrappedValue) {
    fonts::FontconfigFontTable table;
    table.Register(DIGITSTRIP_PINNED_FONT);
    const auto pixels = [](const char* offset) {
        const cli::Command command = cli::ParseCommandLine({"export", "--offset", offset});
        glyphs::TDrawingState state = command.exportOptions.state;
        state.face = "DejaVu Sans";
        const auto cells = cli::DrawCells(state);
        std::vector<bool> white;
        for (const TBitmap& cell : cells) {
            for (int y = 0; y < cell.Height(); ++y) {
                for (int x = 0; x < cell.Width(); ++x) {
                    white.push_back(image::IsWhiteBit(cell.Pixel(x, y)));
                }
            }
        }
        return white;
    };
    // 258 - 256 and -254 + 256 are both 2. The second check shows that the offset moves pixels at
    // all; without it, an ignored offset would pass.
    EXPECT_EQ(pixels("258,-254"), pixels("2,2"));
    EXPECT_NE(pixels("2,2"), pixels("0,0"));
}

TEST(CheckFontFile, RefusesWhatHoldsNoFont) {
    EXPECT_NO_THROW(fonts::CheckFontFile(DIGITSTRIP_PINNED_FONT));
    // Turns the outcome into text, so a file wrongly accepted shows up as a mismatch. An exception
    // of another type is not caught and fails the test.
    const auto message = [](const std::string& path) {
        try {
            fonts::CheckFontFile(path);
        } catch (const image::Failure& failure) {
            return std::string(failure.what());
        }
        return std::string("(accepted)");
    };
    EXPECT_EQ(message("/nonexistent/font.ttf"), "Cannot open file /nonexistent/font.ttf");
    EXPECT_EQ(message("/usr/share"), "Cannot open file /usr/share");
    EXPECT_EQ(message(__FILE__), std::string("Not a font file: ") + __FILE__);
}

} // namespace
