#include "glyphs/byte_files.h"
#include "glyphs/digit_cells.h"
#include "glyphs/export.h"
#include "image/failure.h"
#include "support/ink_text.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {
namespace {

// The checks that compile the files need a C compiler where the tests run; the Windows build's tests
// run where there is none (DIGITSTRIP_CC is empty there).
constexpr bool kHasCCompiler = sizeof(DIGITSTRIP_CC) > 1;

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
    if (!kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    std::vector<TBitmap> cells{HandWorkedCell(), HandWorkedCell(), TBitmap()};
    cells[1].SetPixel(2, 9, image::kWhite);
    cells[2].SetSize(3, 10);
    TDrawingState state;
    state.face = "F";
    state.cell = {3, 10};
    state.characters = U":0\u00E9";
    test_support::TempFolder folder("c-source-layouts");
    // The line of the opening comment that tells where each pixel is.
    const std::pair<TByteLayout, const char*> layouts[] = {
        {TByteLayout::PageLsb,
         " * Byte 3 * page + column holds 8 vertical pixels of that column, bit 0 on top;\n"},
        {TByteLayout::PageMsb,
         " * Byte 3 * page + column holds 8 vertical pixels of that column, bit 7 on top;\n"},
        {TByteLayout::RowMsb, " * the leftmost in bit 7; a set bit is ink, padding bits are 0.\n"},
        {TByteLayout::RowLsb, " * the leftmost in bit 0; a set bit is ink, padding bits are 0.\n"},
    };
    for (const auto& [layout, description] : layouts) {
        SCOPED_TRACE(static_cast<int>(layout));
        TCFiles files;
        files.name = "clock";
        files.layout = layout;
        const std::string source = CSource(CellsOf(cells), state, files);
        EXPECT_NE(source.find(description), std::string::npos) << source.substr(0, 600);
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
        const std::string build = "cd '" + folder.Path() + "' && " + DIGITSTRIP_CC +
                                  " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -o dump "
                                  "dump.c glyphs.c && ./dump > dumped";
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
    if (!kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    std::vector<TBitmap> cells(10);
    TDrawingState state;
    state.face = "x */\n#error injected\n/* y";
    const std::string source = CSource(CellsOf(cells), state, {});
    EXPECT_NE(source.find(" * Face:   x * /U+000A#error injectedU+000A/ * y\n"), std::string::npos);
    test_support::TempFolder folder("c-source");
    std::ofstream(folder.Path("digits.c")) << source;
    const std::string build = std::string(DIGITSTRIP_CC) +
                              " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -c '" +
                              folder.Path("digits.c") + "' -o '" + folder.Path("digits.o") + "'";
    EXPECT_EQ(std::system(build.c_str()), 0);
}

TEST(CommentSafe, NothingEndsTheCommentOrStartsALine) {
    struct Case {
        const char* text;
        const char* safe;
    };
    for (const Case& c : {Case{"DejaVu Sans", "DejaVu Sans"}, Case{"a*/b", "a* /b"}, Case{"a/*b", "a/ *b"},
                          Case{"*/*/", "* / * /"}, Case{"x\ny\r\tz\x7f", "xU+000AyU+000DU+0009zU+007F"},
                          Case{"Straße", "Straße"}, Case{"*\u202E/", "*U+202E/"},
                          Case{"\xC2\x85\u2028\u200D\uFEFF\u061C", "U+0085U+2028U+200DU+FEFFU+061C"},
                          Case{"a\xFF"
                               "b",
                               "a\uFFFDb"}}) {
        EXPECT_EQ(CommentSafe(c.text), c.safe) << c.text;
    }
}

// Runs a shell line in folder; true when it exits with 0.
bool RunIn(const test_support::TempFolder& folder, const std::string& line) {
    return std::system(("cd '" + folder.Path() + "' && " + line).c_str()) == 0;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Three differing 3 × 10 cells for a set of three characters.
std::vector<TBitmap> ThreeCells() {
    std::vector<TBitmap> cells{HandWorkedCell(), HandWorkedCell(), HandWorkedCell()};
    cells[1].SetPixel(2, 9, image::kWhite);
    cells[2].SetPixel(1, 4, image::kBlack);
    return cells;
}

// With its header the source builds as C99, as C++, and as C called from C++; a program that knows only
// the header finds every character's bytes by the sorted code points and, where the set spans little
// enough, by the index, which has no glyph for code points outside the set.
TEST(CHeader, ItsLookupsFindEveryGlyphInCAndCxx) {
    if (!kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    struct Case {
        TCharacterSet characters;
        TByteLayout layout;
        const char* sizes; // what the dump prints of the macros
        bool index;
        const char* absent; // a code point from NAME_FIRST to NAME_LAST that the set lacks
    };
    const Case cases[] = {
        {U":0\u00E9", TByteLayout::PageLsb, "3 10 2 6 3 :0\u00E9", true, "0x31"},
        {U"\u4E00:0", TByteLayout::RowMsb, "3 10 1 10 3 \u4E00:0", false, ""},
        // Spans of 256 and 257 code points: the index is written for the first only.
        {U"AB\u0140", TByteLayout::PageMsb, "3 10 2 6 3 AB\u0140", true, "0x43"},
        {U"AB\u0141", TByteLayout::PageMsb, "3 10 2 6 3 AB\u0141", false, ""},
    };
    std::vector<TBitmap> cells = ThreeCells();
    test_support::TempFolder folder("c-header");
    const std::string flags = " -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror ";
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.layout));
        TDrawingState state;
        state.face = "F";
        state.cell = {3, 10};
        state.characters = c.characters;
        TCFiles files;
        files.name = "clock";
        files.layout = c.layout;
        files.header = "clock.h";
        std::ofstream(folder.Path("clock.c")) << CSource(CellsOf(cells), state, files);
        const std::string header = CHeader(CellsOf(cells), state, files);
        std::ofstream(folder.Path("clock.h")) << header;
        EXPECT_EQ(header.find("clock_index") != std::string::npos, c.index);
        const bool pages = c.layout == TByteLayout::PageLsb || c.layout == TByteLayout::PageMsb;
        EXPECT_EQ(header.find("#define CLOCK_PAGES ") != std::string::npos, pages);
        EXPECT_EQ(header.find("#define CLOCK_ROW_BYTES ") != std::string::npos, !pages);
        const char* const lines = pages ? "CLOCK_PAGES" : "CLOCK_ROW_BYTES";
        std::ofstream(folder.Path("dump.c"))
            << "#include \"clock.h\"\n#include <stdio.h>\n"
               "int main(void) {\n"
               "    int i, b;\n"
               "    printf(\"%d %d %d %d %d %s\\n\", CLOCK_WIDTH, CLOCK_HEIGHT, "
            << lines
            << ", CLOCK_BYTES, CLOCK_COUNT, CLOCK_CHARS);\n"
               "    for (i = 0; i < CLOCK_COUNT; ++i) {\n"
               "        unsigned long code = clock_code_points[i];\n"
               "        int glyph = clock_code_glyphs[i];\n"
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
        std::vector<std::pair<char32_t, std::size_t>> sorted;
        for (std::size_t n = 0; n < c.characters.size(); ++n) {
            sorted.emplace_back(c.characters[n], n);
        }
        std::sort(sorted.begin(), sorted.end());
        for (const auto& [code, n] : sorted) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%lx", static_cast<unsigned long>(code));
            expected += hex;
            for (const std::uint8_t byte : CellBytes(cells[n], state.cell, c.layout)) {
                std::snprintf(hex, sizeof hex, " %02x", byte);
                expected += hex;
            }
            expected += '\n';
        }
        const std::string cc = std::string(DIGITSTRIP_CC) + " -std=c99" + flags;
        const std::string cxx = std::string(DIGITSTRIP_CXX) + " -std=c++11 -x c++" + flags;
        for (const std::string& build :
             {cc + "-o dump dump.c clock.c", cxx + "-o dump dump.c clock.c",
              cc + "-c clock.c -o clock.o && " + cxx + "-o dump dump.c -x none clock.o"}) {
            SCOPED_TRACE(build);
            ASSERT_TRUE(RunIn(folder, "rm -f dump && " + build + " && ./dump > dumped"));
            EXPECT_EQ(ReadFile(folder.Path("dumped")), expected);
        }
    }
}

TEST(CStringLiteral, NothingEndsTheLiteralOrFormsATrigraph) {
    struct Case {
        const char* text;
        const char* literal;
    };
    for (const Case& c : {Case{"0123456789:", "0123456789:"}, Case{"a\"b\\c", "a\\\"b\\\\c"},
                          Case{"?"
                               "?=",
                               "\\?\\?="},
                          Case{"\xC2\xB0"
                               "C",
                               "\\302\\260C"},
                          Case{"\n\x7F", "\\012\\177"}}) {
        EXPECT_EQ(CStringLiteral(c.text), c.literal) << c.text;
    }
}

// Decoded as the library draws it, every glyph is its cell's ink at the cursor, a character the set
// lacks between first and last draws nothing and does not advance, and a blank cell still advances.
TEST(GfxFont, DecodesToTheCellsItCameFrom) {
    if (!kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    // A 6 × 9 cell: "A" inked corner to corner (54 bits, not a whole number of bytes), " " blank, "C"
    // a 3 × 2 patch away from the edges.
    TBitmap a;
    a.SetSize(6, 9);
    a.SetPixel(0, 0, image::kBlack);
    a.SetPixel(5, 8, image::kBlack);
    a.SetPixel(2, 4, image::kBlack);
    TBitmap space;
    space.SetSize(6, 9);
    TBitmap c;
    c.SetSize(6, 9);
    for (const auto& [x, y] : {std::pair{1, 5}, {2, 5}, {3, 5}, {1, 6}}) {
        c.SetPixel(x, y, image::kBlack);
    }
    std::vector<TBitmap> cells{a, space, c};
    TDrawingState state;
    state.face = "F";
    state.cell = {6, 9};
    state.characters = U"A C";
    const int baseline = 7; // the cursor on row 6
    test_support::TempFolder folder("gfx-font");
    std::ofstream(folder.Path("font.h")) << GfxFont(CellsOf(cells), state, "clock", baseline);
    ASSERT_TRUE(RunIn(folder, std::string(DIGITSTRIP_CC) +
                                  " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -I. "
                                  "-DFONT_HEADER='\"font.h\"' -DFONT=clock_font -o dump '" +
                                  DIGITSTRIP_GFX_FONT_DUMP + "' && ./dump > dumped"));
    std::string expected = "20 43 9\n20 6\n";
    for (int code = 0x21; code < 0x41; ++code) {
        expected += (std::ostringstream() << std::hex << code).str() + " 0\n";
    }
    expected += "41 6" + test_support::InkFromCursor(a, 6) + "\n42 0\n43 6" +
                test_support::InkFromCursor(c, 6) + "\n";
    EXPECT_EQ(ReadFile(folder.Path("dumped")), expected);
}

TEST(GfxFont, RefusesWhatItsFieldsCannotHold) {
    struct Case {
        const char* what;
        TCellGeometry cell;
        TCharacterSet characters;
        image::TPoint ink;
        int baseline;
        const char* failure; // "" for none
    };
    const Case cases[] = {
        {"a cell 256 wide",
         {256, 8},
         U"A",
         {0, 0},
         8,
         "An Adafruit GFX font cannot hold a cell of 256 x 8 pixels: its advances are at most 255"},
        {"a cell 255 high", {8, 255}, U"A", {0, 0}, 8, ""},
        {"a cell 255 wide", {255, 8}, U"A", {0, 0}, 8, ""},
        {"U+00FF", {8, 8}, U"A\u00FF", {0, 0}, 8, ""},
        {"beyond U+00FF",
         {8, 8},
         U"0\u20AC",
         {0, 0},
         8,
         "An Adafruit GFX font holds characters up to U+00FF only, not \"\u20AC\" (U+20AC)"},
        {"many beyond U+00FF, one that does not print",
         {8, 8},
         U"\u0100\u202E1\U0001F600\u4E00\u4E01",
         {0, 0},
         8,
         "An Adafruit GFX font holds characters up to U+00FF only, not \"\u0100\" (U+0100), U+202E, "
         "\"\U0001F600\" (U+1F600) and 2 more"},
        {"ink 127 right of the cursor", {200, 8}, U"A", {127, 0}, 8, ""},
        {"ink 128 right of the cursor",
         {200, 8},
         U"A",
         {128, 0},
         8,
         "An Adafruit GFX font cannot hold character \"A\" (U+0041): its ink starts 128 pixels right of the "
         "cursor, at most 127 can be told"},
        {"ink 128 rows above the cursor", {8, 200}, U"A", {0, 0}, 129, ""},
        {"ink 129 rows above the cursor",
         {8, 200},
         U"A",
         {0, 0},
         130,
         "An Adafruit GFX font cannot hold character \"A\" (U+0041): its ink starts 129 rows above the "
         "cursor, at most 128 can be told"},
        {"ink 128 rows below the cursor",
         {8, 200},
         U"A",
         {0, 199},
         72,
         "An Adafruit GFX font cannot hold character \"A\" (U+0041): its ink starts 128 rows below the "
         "cursor, at most 127 can be told"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TBitmap> cells(c.characters.size());
        for (TBitmap& cell : cells) {
            cell.SetSize(c.cell.width, c.cell.height);
            cell.SetPixel(c.ink.X, c.ink.Y, image::kBlack);
        }
        TDrawingState state;
        state.cell = c.cell;
        state.characters = c.characters;
        try {
            GfxFont(CellsOf(cells), state, "f", c.baseline);
            EXPECT_STREQ("", c.failure);
        } catch (const image::Failure& failure) {
            EXPECT_STREQ(failure.what(), c.failure);
        }
    }
}

// Whatever a face name or the characters hold, every comment and string of the generated files holds
// only printable characters: a character that ends a line or reorders text is written as its code
// point, so what a reader sees is what the compiler reads.
TEST(GeneratedFiles, HoldOnlyPrintableText) {
    if (!kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    const std::string face = "Evil\u202E */ \u2066x\u2069\xC2\x85\u2028\u200B\uFEFF\u061C\t\x7F";
    const std::string shownFace = "EvilU+202E * / U+2066xU+2069U+0085U+2028U+200BU+FEFFU+061CU+0009U+007F";
    const std::pair<TCharacterSet, const char*> sets[] = {
        {U"0\u202E\u00AD\u0085", "0U+202EU+00ADU+0085"}, // a GFX font holds up to U+00FF only
        {U"0\u00AD\u0085", "0U+00ADU+0085"},
    };
    test_support::TempFolder folder("printable");
    for (const auto& [characters, shown] : sets) {
        std::vector<TBitmap> cells(characters.size());
        for (TBitmap& cell : cells) {
            cell.SetSize(8, 8);
            cell.SetPixel(1, 1, image::kBlack);
        }
        TDrawingState state;
        state.face = face;
        state.cell = {8, 8};
        state.characters = characters;
        TCFiles files;
        files.name = "odd";
        files.header = "odd.h";
        std::vector<std::pair<std::string, std::string>> texts = {
            {"odd.c", CSource(CellsOf(cells), state, files)},
            {"odd.h", CHeader(CellsOf(cells), state, files)}};
        if (std::all_of(characters.begin(), characters.end(),
                        [](char32_t c) { return c <= kMaxGfxCharacter; })) {
            texts.emplace_back("odd_font.h", GfxFont(CellsOf(cells), state, "odd", 8));
        }
        for (const auto& [file, text] : texts) {
            SCOPED_TRACE(file);
            const std::optional<TCharacterSet> decoded = CharactersOf(text);
            ASSERT_TRUE(decoded.has_value());
            for (const char32_t c : *decoded) {
                EXPECT_TRUE(c == U'\n' || IsPrintable(c)) << static_cast<unsigned>(c);
            }
            EXPECT_NE(text.find(" * Face:   " + shownFace + "\n"), std::string::npos);
            EXPECT_NE(text.find("characters \"" + std::string(shown) + "\""), std::string::npos);
            std::ofstream(folder.Path(file)) << text;
        }
        const std::string cc =
            std::string(DIGITSTRIP_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror ";
        EXPECT_TRUE(RunIn(folder, cc + "-c odd.c -o odd.o"));
        if (texts.size() == 3) {
            std::ofstream(folder.Path("font.c"))
                << "#include <stdint.h>\n"
                   "typedef struct { uint16_t o; uint8_t w, h, x; int8_t dx, dy; } GFXglyph;\n"
                   "typedef struct { uint8_t *b; GFXglyph *g; uint16_t f, l; uint8_t y; } GFXfont;\n"
                   "#include \"odd_font.h\"\n"
                   "const GFXfont *chosen(void) { return &odd_font; }\n";
            EXPECT_TRUE(RunIn(folder, cc + "-c font.c -o font.o"));
        }
    }
}

TEST(IsPrintable, ControlsFormatCharactersAndSeparatorsDoNot) {
    for (const char32_t c :
         {U'\0',     U'\n',     U'\x1F',   U'\x7F',       U'\x80',          U'\x9F',           U'\xAD',
          U'\u061C', U'\u200B', U'\u200F', U'\u2028',     U'\u2029',        U'\u202A',         U'\u202E',
          U'\u2066', U'\u2069', U'\uFEFF', U'\U000E0001', char32_t{0xD800}, char32_t{0x110000}}) {
        EXPECT_FALSE(IsPrintable(c)) << static_cast<unsigned>(c);
    }
    for (const char32_t c : {U' ', U'~', U'\xA0', U'\xFF', U'\u20AC', U'\u2030', U'\u4E00', U'\U0001F600'}) {
        EXPECT_TRUE(IsPrintable(c)) << static_cast<unsigned>(c);
    }
}

// The macros' prefix: every lower-case letter upper-cased, the rest kept.
TEST(MacroPrefix, UpperCasesTheWholeAlphabet) {
    EXPECT_EQ(MacroPrefix("abcdefghijklmnopqrstuvwxyz_0AZ"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0AZ");
    EXPECT_EQ(MacroPrefix("zone"), "ZONE");
}

// The opening comment tells what the size meant: points, the default for 0, the height of the
// character cell for a negative size, the default again where the size comes to no pixel.
TEST(CSource, TheOpeningTellsWhatTheSizeMeans) {
    struct Case {
        std::int32_t size;
        int dpi;
        const char* text;
    };
    for (const Case& c : {Case{16, 96, "16 points at 96 dpi"}, Case{1, 96, "1 point at 96 dpi"},
                          Case{0, 96, "0 (the default, 8 points) at 96 dpi"},
                          Case{-16, 72, "-16 at 72 dpi (a character cell 16 pixels tall)"},
                          Case{-16, 96, "-16 at 96 dpi (a character cell 21 pixels tall)"},
                          Case{1, 1, "1 at 1 dpi (less than half a pixel, so the default, 8 points)"}}) {
        std::vector<TBitmap> cells(10, WhiteCell());
        TDrawingState state;
        state.face = "F";
        state.size = c.size;
        state.dpi = c.dpi;
        const std::string source = CSource(CellsOf(cells), state, {});
        EXPECT_NE(source.find(" * Size:   " + std::string(c.text) + "\n"), std::string::npos)
            << source.substr(0, 300);
    }
}

// The GFX font says in a macro where the cursor stands, the row the glyphs' offsets count from.
TEST(GfxFont, TheCursorRowIsAMacro) {
    std::vector<TBitmap> cells(1);
    cells[0].SetSize(6, 9);
    cells[0].SetPixel(2, 3, image::kBlack);
    TDrawingState state;
    state.cell = {6, 9};
    state.characters = U"A";
    const std::string font = GfxFont(CellsOf(cells), state, "zone", 7);
    EXPECT_NE(font.find("\n#define ZONE_CURSOR_ROW 6\n"), std::string::npos);
    EXPECT_NE(font.find("    {0, 1, 1, 6, 2, -3}, /* 0x0041 'A' */\n"), std::string::npos);
}

} // namespace
} // namespace glyphs
