// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "glyphs/formats/gfx_font.h"
#include "support/c_compiler.h"
#include "support/glyph_cells.h"
#include "support/ink_text.h"
#include "support/shell.h"
#include "support/temp_folder.h"

#include <fstream>
#include <gtest/gtest.h>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;
using test_support::ReadText;
using test_support::RunIn;

// Decoded as the library draws it, every glyph is its cell's ink at the cursor, a character the set
// lacks between first and last draws nothing and does not advance, and a blank cell still advances;
// with pens, each glyph stands from its own pen (ink left of it too) and advances by its own amount.
TEST(GfxFont, DecodesToTheCellsItCameFrom) {
    if (!test_support::kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    // A 6 × 9 cell: "A" inked corner to corner (54 bits, not a whole number of bytes), " " blank, "C"
    // a 3 × 2 patch away from the edges.
    TBitmap a;
    // Ink in two opposite corners makes the glyph's box the whole cell, and 54 bits take 7 bytes
    // with 2 bits left over.
    a.SetSize(6, 9);
    a.SetPixel(0, 0, image::kBlack);
    a.SetPixel(5, 8, image::kBlack);
    a.SetPixel(2, 4, image::kBlack);
    TBitmap space;
    space.SetSize(6, 9);
    TBitmap c;
    c.SetSize(6, 9);
    // The box is columns 1 to 3 of rows 5 and 6, so its second row has one inked pixel and two
    // blank ones.
    for (const auto& [x, y] : {std::pair{1, 5}, {2, 5}, {3, 5}, {1, 6}}) {
        c.SetPixel(x, y, image::kBlack);
    }
    std::vector<TBitmap> cells{a, space, c};
    DrawingState state;
    state.face = "F";
    state.cell = {6, 9};
    // The set is out of order on purpose of the test: the font runs from 0x20 to 0x43 by code,
    // while cells and pens follow this string.
    state.characters = U"A C";
    const int baseline = 7; // the cursor on row 6
    test_support::TempFolder folder("gfx-font");
    // Each pen is the column where the cursor stands and the advance, in the order "A", " ", "C".
    // A pen at 2 puts column 0 two pixels left of the cursor; 255 is the largest advance the font
    // holds.
    const std::vector<GlyphPen> pens{{2, 4}, {0, 3}, {-1, 255}};
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "pens of their own" : "the cells' pens");
        // An empty span means the cells' own pens: the cursor at column 0 and an advance of the
        // cell's width, 6.
        std::ofstream(folder.Path("font.h"))
            << GfxFont(CellsOf(cells), state, "clock", baseline, {},
                       own ? std::span<const GlyphPen>(pens) : std::span<const GlyphPen>());
        // The single quotes keep the double quotes around font.h, which the #include in the dump
        // program needs. That program lies outside the folder, so -I. is what lets it find the
        // header.
        ASSERT_TRUE(RunIn(folder, std::string(DIGITSTRIP_CC) +
                                      " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -I. "
                                      "-DFONT_HEADER='\"font.h\"' -DFONT=clock_gfx_font -o dump '" +
                                      DIGITSTRIP_GFX_FONT_DUMP + "' && ./dump > dumped"));
        // The first line is the first code, the last code and the line advance, here the cell's
        // height of 9. The blank follows with its advance and no ink.
        std::string expected = "20 43 9\n20 " + std::to_string(own ? 3 : 6) + "\n";
        // The codes 0x21 to 0x40 lie between " " and "A" and are not in the set, so each one shows
        // an advance of 0 and nothing else.
        for (int code = 0x21; code < 0x41; ++code) {
            expected += (std::ostringstream() << std::hex << code).str() + " 0\n";
        }
        // Ink is counted from cursor row 6 and the pen's column. With its own pen, the pixel of
        // "C" at (1, 5) stands at 1 - (-1) = 2 columns right and one row up.
        expected += "41 " + std::to_string(own ? 4 : 6) + test_support::InkFromCursor(a, 6, own ? 2 : 0) +
                    "\n42 0\n43 " + std::to_string(own ? 255 : 6) +
                    test_support::InkFromCursor(c, 6, own ? -1 : 0) + "\n";
        EXPECT_EQ(ReadText(folder.Path("dumped")), expected);
    }
}

// Advances have to fit in 0 to 255 and offsets in -128 to 127. The message has to name the
// character and the amount that does not fit.
TEST(GfxFont, RefusesWhatItsFieldsCannotHold) {
    struct Case {
        const char* what;
        CellGeometry cell;
        CharacterSet characters;
        // The one inked pixel of every cell; being alone, it is the glyph's box and so fixes both
        // offsets.
        image::TPoint ink;
        int baseline;
        const char* failure; // "" for none
        // Left empty, the cells' own pens hold, and then the cell's width has to fit as an
        // advance.
        std::vector<GlyphPen> pens{};
    };
    // Most limits are tried on both sides. Rows count from the cursor row, one less than the
    // baseline: baseline 129 puts row 0 at 0 - 128 = -128, which fits, and 130 puts it at -129.
    // Ink on row 199 with baseline 72 is at 199 - 71 = 128, one too many.
    const Case cases[] = {
        {"a cell 256 wide",
         {256, 8},
         U"A",
         {0, 0},
         8,
         "An Adafruit GFX font cannot hold a cell of 256 x 8 pixels: its advances are at most 255"},
        {"a cell 255 high", {8, 255}, U"A", {0, 0}, 8, ""},
        // yAdvance is one byte: 256 would be a new line of 0 rows.
        {"a cell 256 high",
         {8, 256},
         U"A",
         {0, 0},
         8,
         "An Adafruit GFX font cannot hold a cell of 8 x 256 pixels: its advances are at most 255"},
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
        {"a cell 256 wide advancing by less", {256, 8}, U"A", {0, 0}, 8, "", {{0, 255}}},
        {"an advance of 256",
         {8, 8},
         U"A",
         {0, 0},
         8,
         "An Adafruit GFX font cannot hold character \"A\" (U+0041): it advances by 256 pixels, 0 to 255 can "
         "be told",
         {{0, 256}}},
        {"ink 128 left of the cursor", {8, 8}, U"A", {0, 0}, 8, "", {{128, 8}}},
        {"ink 129 left of the cursor",
         {8, 8},
         U"A",
         {0, 0},
         8,
         "An Adafruit GFX font cannot hold character \"A\" (U+0041): its ink starts 129 pixels left of the "
         "cursor, at most 128 can be told",
         {{129, 8}}},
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
            // Each cell gets its pixel at the same place, so a set of several characters differs
            // only in its codes.
            cell.SetPixel(c.ink.X, c.ink.Y, image::kBlack);
        }
        DrawingState state;
        state.cell = c.cell;
        state.characters = c.characters;
        try {
            // The text is of no interest, only whether the call throws. If it returns, the next
            // line fails unless the case expects no message; if it throws, the handler compares
            // the message, which also fails a case that expects none.
            GfxFont(CellsOf(cells), state, "f", c.baseline, {}, c.pens);
            EXPECT_STREQ("", c.failure);
        } catch (const base::Failure& failure) {
            EXPECT_STREQ(failure.what(), c.failure);
        }
    }
}

// The GFX font says in a macro where the cursor stands, the row the glyphs' offsets count from.
TEST(GfxFont, TheCursorRowIsAMacro) {
    std::vector<TBitmap> cells(1);
    cells[0].SetSize(6, 9);
    cells[0].SetPixel(2, 3, image::kBlack);
    DrawingState state;
    state.cell = {6, 9};
    state.characters = U"A";
    const std::string font = GfxFont(CellsOf(cells), state, "zone", 7);
    // The baseline of 7 gives row 6, and the name's lower-case letters are upper-cased for the
    // macro.
    EXPECT_NE(font.find("\n#define ZONE_CURSOR_ROW 6\n"), std::string::npos);
    // The entry is the place in the bitmap, width, height, advance and the two offsets. One pixel
    // at (2, 3) gives a 1 x 1 box, 2 columns right of the cursor and 3 - 6 = -3 rows from it.
    EXPECT_NE(font.find("    {0, 1, 1, 6, 2, -3}, /* 0x0041 'A' */\n"), std::string::npos);
}

} // namespace
} // namespace glyphs
