// SPDX-License-Identifier: MIT
#include "glyphs/formats/c_source.h"
#include "glyphs/formats/raw_bytes.h"
#include "support/c_compiler.h"
#include "support/glyph_cells.h"
#include "support/shell.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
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
using test_support::HandWorkedCell;
using test_support::LayoutName;
using test_support::ReadText;
using test_support::RunIn;
using test_support::ThreeCells;
using test_support::WhiteCell;

// The C source of any cell, characters and layout compiles, and its table holds what --bin holds.
TEST(CSource, TheTableHoldsTheRawBytesInEveryLayout) {
    // Without a compiler the test is skipped, not passed: comparing the table with the raw bytes
    // takes a build and a run.
    if (!test_support::kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    // Cells pair with characters by position, so these three belong to ":", "0" and "é". The last
    // one is given its size below but no pixel.
    std::vector<TBitmap> cells{HandWorkedCell(), HandWorkedCell(), TBitmap()};
    // Pixel (2, 9) is the last column of the last row. In the page layouts it falls in byte 3 * 1
    // + 2 = 5 (bit 1 with bit 0 on top, bit 6 with bit 7 on top); in the row layouts it falls in
    // byte 9.
    cells[1].SetPixel(2, 9, image::kWhite);
    cells[2].SetSize(3, 10);
    DrawingState state;
    state.face = "F";
    // Neither side is a multiple of 8, so every layout has padding bits: by pages a cell takes 2
    // pages of 3 bytes, 6 in all, and by rows 10 rows of 1 byte, 10 in all.
    state.cell = {3, 10};
    // A mark, a digit and a character beyond ASCII: the first two check both ways an array is
    // named, by code point and by digit, and the last checks how the comment shows UTF-8.
    state.characters = U":0\u00E9";
    test_support::TempFolder folder("c-source-layouts");
    // The line of the opening comment that tells where each pixel is.
    const std::pair<ByteLayout, const char*> layouts[] = {
        {ByteLayout::PageLsb,
         " * Byte 3 * page + column holds 8 vertical pixels of that column, bit 0 on top;\n"},
        {ByteLayout::PageMsb,
         " * Byte 3 * page + column holds 8 vertical pixels of that column, bit 7 on top;\n"},
        {ByteLayout::RowMsb, " * the leftmost in bit 7; a set bit is ink, padding bits are 0.\n"},
        {ByteLayout::RowLsb, " * the leftmost in bit 0; a set bit is ink, padding bits are 0.\n"},
    };
    for (const auto& [layout, description] : layouts) {
        SCOPED_TRACE(LayoutName(layout));
        CFiles files;
        files.name = "clock";
        files.layout = layout;
        // No header is named in files, so the dump program below has to declare the table itself.
        const std::string source = CSource(CellsOf(cells), state, files);
        EXPECT_NE(source.find(description), std::string::npos) << source.substr(0, 600);
        EXPECT_NE(source.find("static const uint8_t clock_char_u003A["), std::string::npos);
        EXPECT_NE(source.find("static const uint8_t clock_digit_0["), std::string::npos);
        EXPECT_NE(source.find("/* \"\u00E9\" U+00E9\n"), std::string::npos);
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // the compiler reads it. The same holds for each file written this way.
        std::ofstream(folder.Path("glyphs.c")) << source;
        // The program reaches the glyphs only through the pointer table and writes them one after
        // another in cell order, which is the order BinBytes is compared in. That makes 18 bytes
        // for the page layouts and 30 for the row layouts.
        std::ofstream(folder.Path("dump.c"))
            << "#include <stdint.h>\n#include <stdio.h>\n"
               "extern const uint8_t *const clock_glyphs[3];\n"
               "int main(void) {\n"
               "    for (int n = 0; n < 3; ++n) fwrite(clock_glyphs[n], 1, "
            << CellByteCount(state.cell, layout) << ", stdout);\n    return 0;\n}\n";
        // The steps are joined with && so that the program runs only after a build without
        // warnings. The folder is shared by all layouts, and a failed build would otherwise run
        // the program of the layout before.
        const std::string build = "cd '" + folder.Path() + "' && " + DIGITSTRIP_CC +
                                  " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -o dump "
                                  "dump.c glyphs.c && ./dump > dumped";
        // A failure has to end the test here, since "dumped" could still hold the bytes of an
        // earlier layout.
        ASSERT_EQ(std::system(build.c_str()), 0);
        std::ifstream dumped(folder.Path("dumped"), std::ios::binary);
        // The stream iterator reads every byte, white space included, where an istream_iterator
        // would skip some; the empty braces stand for the end of the stream.
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(dumped), {}};
        EXPECT_EQ(bytes, BinBytes(CellsOf(cells), state.cell, layout));
    }
}

// The drawing above each array shows the digit its bytes hold: cell pixel (0, 0) alone is the first
// "#" of digit 0's first row and bit 0 of its first byte; every other digit is blank.
TEST(CSource, EachDrawingShowsTheBytesBesideIt) {
    // The set of characters is left at its default, which the ten cells have to match in number;
    // the arrays looked for below are those of digits 0 and 9.
    std::vector<TBitmap> cells(10, WhiteCell());
    cells[0].SetPixel(0, 0, image::kBlack);
    DrawingState state;
    state.face = "F";
    const std::string source = CSource(CellsOf(cells), state, {});
    const std::string blankRow = " * " + std::string(18, '.') + "\n";
    // The row holding the pixel is "#" and 17 dots, 18 columns in all. The leading line break ties
    // the match to the start of a line.
    std::string zero = "\n/* 0\n * #" + std::string(17, '.') + "\n";
    // Row 0 is already in the text with its "#", so 31 blank rows complete the 32.
    for (int row = 1; row < 32; ++row) {
        zero += blankRow;
    }
    // 32 rows make 4 pages of 18 columns, hence 72 bytes. Column 0 of page 0 has only its top
    // pixel set, which gives 0x01, and column 1 is blank, which gives 0x00.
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
    if (!test_support::kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    std::vector<TBitmap> cells(10);
    DrawingState state;
    // Were the name copied as it is, its first mark would end the comment and the #error line
    // would stop the build.
    state.face = "x */\n#error injected\n/* y";
    const std::string source = CSource(CellsOf(cells), state, {});
    // A space parts each comment mark, and each line break becomes U+000A, so the whole name stays
    // on the one line and #error never starts a line.
    EXPECT_NE(source.find(" * Face:   x * /U+000A#error injectedU+000A/ * y\n"), std::string::npos);
    test_support::TempFolder folder("c-source");
    std::ofstream(folder.Path("digits.c")) << source;
    // The source has no main function, so it is compiled to an object and not linked.
    const std::string build = std::string(DIGITSTRIP_CC) +
                              " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -c '" +
                              folder.Path("digits.c") + "' -o '" + folder.Path("digits.o") + "'";
    EXPECT_EQ(std::system(build.c_str()), 0);
}

// The opening comment tells what the size meant: points, the default for 0, the height of the
// character cell for a negative size, the default again where the size comes to no pixel.
TEST(CSource, TheOpeningTellsWhatTheSizeMeans) {
    struct Case {
        std::int32_t size;
        int dpi;
        const char* text;
    };
    // A negative size scales by dpi / 72: 16 * 96 / 72 = 21.3, shown as 21 pixels, and 16 * 72 /
    // 72 = 16. One point at 1 dpi is 1 / 72 of a pixel, under the half that would round up to one.
    for (const Case& c : {Case{16, 96, "16 points at 96 dpi"}, Case{1, 96, "1 point at 96 dpi"},
                          Case{0, 96, "0 (the default, 8 points) at 96 dpi"},
                          Case{-16, 72, "-16 at 72 dpi (a character cell 16 pixels tall)"},
                          Case{-16, 96, "-16 at 96 dpi (a character cell 21 pixels tall)"},
                          Case{1, 1, "1 at 1 dpi (less than half a pixel, so the default, 8 points)"}}) {
        SCOPED_TRACE(c.text);
        std::vector<TBitmap> cells(10, WhiteCell());
        DrawingState state;
        state.face = "F";
        state.size = c.size;
        state.dpi = c.dpi;
        const std::string source = CSource(CellsOf(cells), state, {});
        // The label in front and the line break behind make the whole line match, so extra words
        // after the expected text fail too.
        EXPECT_NE(source.find(" * Size:   " + std::string(c.text) + "\n"), std::string::npos)
            << source.substr(0, 300);
    }
}

// With its header the source builds as C99, as C++, and as C called from C++; a program that knows only
// the header finds every character's bytes by the sorted code points and, where the set spans little
// enough, by the index, which has no glyph for code points outside the set.
TEST(CHeader, ItsLookupsFindEveryGlyphInCAndCxx) {
    if (!test_support::kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    struct Case {
        const char* what;
        CharacterSet characters;
        ByteLayout layout;
        const char* sizes; // what the dump prints of the macros
        bool index;
        const char* absent; // a code point from NAME_FIRST to NAME_LAST that the set lacks
    };
    // The sizes read width, height, pages or bytes per row, bytes per glyph, number of glyphs and
    // the characters. For 3 x 10 cells that is 2 pages and 6 bytes, or 1 byte per row and 10
    // bytes.
    const Case cases[] = {
        {"a span under 256", U":0\u00E9", ByteLayout::PageLsb, "3 10 2 6 3 :0\u00E9", true, "0x31"},
        {"a span beyond 16 bits", U"\u4E00:0", ByteLayout::RowMsb, "3 10 1 10 3 \u4E00:0", false, ""},
        // Spans of 256 and 257 code points: the index is written for the first only.
        {"a span of 256", U"AB\u0140", ByteLayout::PageMsb, "3 10 2 6 3 AB\u0140", true, "0x43"},
        {"a span of 257", U"AB\u0141", ByteLayout::PageMsb, "3 10 2 6 3 AB\u0141", false, ""},
    };
    std::vector<TBitmap> cells = ThreeCells();
    test_support::TempFolder folder("c-header");
    const std::string flags = " -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror ";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ", " + LayoutName(c.layout));
        DrawingState state;
        state.face = "F";
        state.cell = {3, 10};
        state.characters = c.characters;
        CFiles files;
        files.name = "clock";
        files.layout = c.layout;
        files.header = "clock.h";
        std::ofstream(folder.Path("clock.c")) << CSource(CellsOf(cells), state, files);
        const std::string header = CHeader(CellsOf(cells), state, files);
        std::ofstream(folder.Path("clock.h")) << header;
        // Compared as two truth values, so an index written where none is expected fails as much
        // as a lacking one.
        EXPECT_EQ(header.find("clock_index") != std::string::npos, c.index);
        const bool pages = c.layout == ByteLayout::PageLsb || c.layout == ByteLayout::PageMsb;
        EXPECT_EQ(header.find("#define CLOCK_PAGES ") != std::string::npos, pages);
        EXPECT_EQ(header.find("#define CLOCK_BYTES_PER_ROW ") != std::string::npos, !pages);
        // The dump may name only the macro its layout defines; the other one would not compile.
        const char* const lines = pages ? "CLOCK_PAGES" : "CLOCK_BYTES_PER_ROW";
        // The program keeps to what C99 and C++11 share, as it is built as both. It returns 1 if
        // the index disagrees with the sorted list and 2 if a code point outside the set has a
        // glyph. Without an index those lines are left out, since clock_index would not be
        // declared.
        std::ofstream(folder.Path("dump.c"))
            << "#include \"clock.h\"\n#include <stdio.h>\n"
               "int main(void) {\n"
               "    int i, b;\n"
               "    printf(\"%d %d %d %d %d %s\\n\", CLOCK_WIDTH, CLOCK_HEIGHT, "
            << lines
            << ", CLOCK_BYTES, CLOCK_COUNT, CLOCK_CHARS);\n"
               "    for (i = 0; i < CLOCK_COUNT; ++i) {\n"
               "        unsigned long code = clock_code_points[i];\n"
               "        int glyph = clock_code_glyph_numbers[i];\n"
            << (c.index ? "        if (clock_index[code - CLOCK_FIRST] != glyph) return 1;\n"
                          "        if (clock_index[" +
                              std::string(c.absent) + " - CLOCK_FIRST] != CLOCK_NONE) return 2;\n"
                        : "")
            << "        printf(\"%lx\", code);\n"
               "        for (b = 0; b < CLOCK_BYTES; ++b) printf(\" %02x\", clock_glyphs[glyph][b]);\n"
               "        printf(\"\\n\");\n"
               "    }\n"
               "    return 0;\n"
               "}\n";
        std::string expected = std::string(c.sizes) + "\n";
        // Each code point keeps its place in the set, which is also its cell's number. For ":0é"
        // the sorted list is "0" with 1, ":" with 0 and "é" with 2, so sorted position and glyph
        // number differ.
        std::vector<std::pair<char32_t, std::size_t>> sorted;
        for (std::size_t n = 0; n < c.characters.size(); ++n) {
            sorted.emplace_back(c.characters[n], n);
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [code, n] : sorted) {
            // The longest text is 8 hex digits and the closing zero, 9 characters, so 16 are
            // enough.
            char hex[16];
            std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(code));
            expected += hex;
            // The bytes come from cell n, not from the cell at the sorted position, just as the
            // program goes through the glyph number.
            for (const std::uint8_t byte : CellBytes(cells[n], state.cell, c.layout)) {
                std::snprintf(hex, sizeof hex, " %02x", byte);
                expected += hex;
            }
            expected += '\n';
        }
        const std::string cc = std::string(DIGITSTRIP_CC) + " -std=c99" + flags;
        // "-x c++" has the compiler take the .c files as C++ in spite of their ending.
        const std::string cxx = std::string(DIGITSTRIP_CXX) + " -std=c++11 -x c++" + flags;
        // The third build links a C object into a C++ program, which works only if the header
        // gives the names C linkage. There "-x none" ends the forced language, so that clock.o is
        // linked as an object and not read as source.
        for (const std::string& build :
             {cc + "-o dump dump.c clock.c", cxx + "-o dump dump.c clock.c",
              cc + "-c clock.c -o clock.o && " + cxx + "-o dump dump.c -x none clock.o"}) {
            SCOPED_TRACE(build);
            // The old program is removed first, so that one left by the build before cannot stand
            // in for this one.
            ASSERT_TRUE(RunIn(folder, "rm -f dump && " + build + " && ./dump > dumped"));
            EXPECT_EQ(ReadText(folder.Path("dumped")), expected);
        }
    }
}

// The writing step needs nothing but the packed data: the cells may be gone by then.
TEST(CSource, IsWrittenFromThePackedDataAlone) {
    DrawingState state;
    state.face = "F";
    state.cell = {3, 10};
    state.characters = U":0\u00E9";
    CFiles files;
    files.name = "clock";
    files.header = "clock.h";
    // One origin for each cell, in the same order; the first, 1,-2, is looked for in the comment
    // of ":" at the end.
    const std::vector<image::TPoint> origins{{1, -2}, {0, 0}, {-3, 4}};
    std::vector<TBitmap> cells = ThreeCells();
    const std::string source = CSource(CellsOf(cells), state, files, origins);
    const std::string header = CHeader(CellsOf(cells), state, files, origins);
    const CFilesData data = PackCFiles(CellsOf(cells), state, files, origins);
    // Clearing destroys the bitmaps, so data that still pointed into them could not be relied on
    // to give the same text below.
    cells.clear();
    EXPECT_EQ(WriteCSource(data), source);
    EXPECT_EQ(WriteCHeader(data), header);
    EXPECT_NE(source.find("/* \":\" U+003A, offset 1,-2\n"), std::string::npos);
}

} // namespace
} // namespace glyphs
