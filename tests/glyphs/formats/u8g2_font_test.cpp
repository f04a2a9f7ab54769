// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "glyphs/draw_cells.h"
#include "glyphs/formats/u8g2_font.h"
#include "glyphs/placement.h"
#include "support/ink_text.h"
#include "support/pinned_face.h"
#include "support/u8g2_font_reader.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;
using test_support::U8g2FontReader;

using test_support::kPinnedFamily;

CharacterSet Range(char32_t first, char32_t last) {
    CharacterSet set;
    for (char32_t c = first; c <= last; ++c) {
        set += c;
    }
    return set;
}

// The bytes the cells' ink boxes take one bit per pixel, each box starting on a byte.
std::size_t PackedInkBoxes(const std::vector<TBitmap>& cells) {
    std::size_t bytes = 0;
    for (const TBitmap& cell : cells) {
        int left = cell.Width();
        int right = 0;
        int top = cell.Height();
        int bottom = 0;
        for (int y = 0; y < cell.Height(); ++y) {
            for (int x = 0; x < cell.Width(); ++x) {
                if (!image::IsWhiteBit(cell.Pixel(x, y))) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        if (left < right) {
            bytes += static_cast<std::size_t>(((right - left) * (bottom - top) + 7) / 8);
        }
    }
    return bytes;
}

int BitsFor(int value) {
    int bits = 0;
    for (; value != 0; value /= 2) {
        ++bits;
    }
    return bits;
}

class U8g2FontOfAFace : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NO_FATAL_FAILURE(test_support::AssertPinnedFace(m_renderer)); }

    // The set drawn in the pinned face at 16 points in the window's cell, and where its baseline lies.
    std::vector<TBitmap> Draw(DrawingState& state, std::int64_t& baseline) {
        state.face = kPinnedFamily;
        std::vector<TBitmap> cells(state.characters.size());
        DrawCells(state, CellsOf(cells), m_renderer);
        baseline = BaselineRow(state, m_renderer);
        return cells;
    }

    fonts::TextRenderer m_renderer;
};

// Read back as the library reads it, every glyph is its cell's ink with the baseline on the row
// BaselineRow gives, and moves the cursor on by the cell's width; the font holds the set in code point
// order and nothing else, a character it lacks is not found, and each field is as narrow as its values
// allow. Its glyphs, their boxes and run-length bitmaps, take at most a tenth more than their ink boxes
// packed one bit per pixel, each from a byte (the whole font adds the header, the table and each
// glyph's code point and size: about 50 bytes for the digits).
TEST_F(U8g2FontOfAFace, DecodesToTheCellsItCameFrom) {
    struct Case {
        const char* what;
        CharacterSet characters;
    };
    const Case cases[] = {
        {"the digits", CharacterSet(kDigits)},
        {"printable ASCII", Range(U' ', U'~')},
        // 343 beyond U+00FF: a table of three entries, the last block short.
        {"beyond U+00FF", U"0:\u00B0" + Range(0x100, 0x24F) + U"\u20AC\u2192\u03A9\uFFFD"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawingState state;
        state.characters = c.characters;
        std::int64_t baseline = 0;
        std::vector<TBitmap> cells = Draw(state, baseline);
        const U8g2FontData data = PackU8g2Font(CellsOf(cells), state, "clock", baseline);
        const U8g2FontReader font(data.bytes);

        CharacterSet sorted = c.characters;
        std::sort(sorted.begin(), sorted.end());
        const std::vector<char32_t> codes = font.Codes();
        EXPECT_EQ(CharacterSet(codes.begin(), codes.end()), sorted);
        EXPECT_EQ(font.Header().glyphCount, static_cast<int>(sorted.size() % 256));

        int widest = 0;
        int tallest = 0;
        std::size_t glyphBytes = 0;
        for (std::size_t n = 0; n < cells.size(); ++n) {
            const char32_t code = c.characters[n];
            const std::optional<test_support::U8g2Glyph> glyph = font.Glyph(code);
            ASSERT_TRUE(glyph.has_value()) << CodeHex(code);
            EXPECT_EQ(glyph->ink, test_support::InkFromCursor(cells[n], static_cast<int>(baseline)))
                << CodeHex(code);
            EXPECT_EQ(glyph->advance, state.cell.width) << CodeHex(code);
            glyphBytes += static_cast<std::size_t>(glyph->bytes);
            widest = std::max(widest, glyph->width);
            tallest = std::max(tallest, glyph->height);
        }
        for (const char32_t absent : {U'#', U'Z', U'z', char32_t{0xFF}, char32_t{0x250}, char32_t{0xFFFC}}) {
            if (c.characters.find(absent) == CharacterSet::npos) {
                EXPECT_FALSE(font.Glyph(absent).has_value()) << CodeHex(absent);
            }
        }
        EXPECT_EQ(font.Header().widthBits, BitsFor(widest));
        EXPECT_EQ(font.Header().heightBits, BitsFor(tallest));
        EXPECT_EQ(font.Header().advanceBits, BitsFor(state.cell.width) + 1);

        const std::size_t packed = PackedInkBoxes(cells);
        RecordProperty(std::string(c.what) + " bytes",
                       std::to_string(data.bytes.size()) + " in all, " + std::to_string(glyphBytes) +
                           " of boxes and runs, " + std::to_string(packed) + " of packed ink boxes");
        EXPECT_LE(glyphBytes * 10, packed * 11) << glyphBytes << " bytes for " << packed;
    }
}

// A font takes the bytes the format's description gives for the smallest run widths, never more than
// the format's own converter makes from the same bitmaps. A run is split only when it is longer than
// its field holds: a blank run of exactly 2^m0 - 1 pixels before ink is one pair.
TEST_F(U8g2FontOfAFace, TakesTheBytesTheFormatGives) {
    // "..#" / "..." / "#..": the runs (2 blank, 1 ink), (3, 1), (2, 0). With 2-bit runs: a pair of 4 bits,
    // two more of 1 + 4 (the bit before each says "not the same pair again"), and the closing 0: 15
    // bits. The fields: width 3 and height 3 in 2 bits each, x 0 and y 0 in 1 bit each (signed), the
    // advance 3 in 3 bits (signed): 9 bits. 24 bits are 3 bytes, with the code point and the size 5.
    // The font: the 23-byte header, the glyph, the 2 bytes that end the glyphs up to U+00FF, the table
    // of one entry (4 bytes) and the 2 bytes that end the glyphs above it: 36 bytes. Splitting the
    // blank run of 3 would take 5 more bits (or wider runs): 37.
    std::vector<TBitmap> corners(1);
    corners[0].SetSize(3, 3);
    corners[0].SetPixel(2, 0, image::kBlack);
    corners[0].SetPixel(0, 2, image::kBlack);
    DrawingState cornerState;
    cornerState.cell = {3, 3};
    cornerState.characters = U"A";
    const U8g2FontData cornerFont = PackU8g2Font(CellsOf(corners), cornerState, "f", 3);
    EXPECT_EQ(cornerFont.bytes.size(), 36U);
    EXPECT_EQ(U8g2FontReader(cornerFont.bytes).Header().zeroBits, 2);

    // DejaVu Sans Mono at 6 points in 6 x 8 cells, the 95 printable ASCII characters: the format's own
    // converter makes 824 bytes of these bitmaps.
    DrawingState mono;
    mono.face = "DejaVu Sans Mono";
    mono.size = 6;
    mono.cell = {6, 8};
    mono.characters = Range(U' ', U'~');
    std::vector<TBitmap> cells(mono.characters.size());
    DrawCells(mono, CellsOf(cells), m_renderer);
    const U8g2FontData monoFont = PackU8g2Font(CellsOf(cells), mono, "f", BaselineRow(mono, m_renderer));
    EXPECT_LE(monoFont.bytes.size(), 824U);
}

// Above U+00FF the table has an entry for each 100 glyphs; a block ends after 101 of them, as the
// format's converter makes it, and the last block holds the rest: for 202 glyphs two entries, one to
// the first block (just past the table) ending at its 101st glyph, and the last, 0xFFFF, past it.
TEST(U8g2Font, TheUnicodeTableHasAnEntryForEach101Glyphs) {
    DrawingState state;
    state.cell = {4, 4};
    state.characters = Range(0x100, 0x100 + 201);
    std::vector<TBitmap> cells(state.characters.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        cells[n].SetSize(4, 4);
        cells[n].SetPixel(static_cast<int>(n % 4), static_cast<int>(n / 4 % 4), image::kBlack);
    }
    const U8g2FontData data = PackU8g2Font(CellsOf(cells), state, "f", 4);
    ASSERT_EQ(data.glyphs.size(), 202U);
    const auto word = [&data](std::size_t at) {
        return data.bytes[at] << 8 | data.bytes[at + 1];
    };
    const std::size_t table = data.unicodeTable;
    EXPECT_EQ(word(table), 8);               // to the first block, past the table's two entries
    EXPECT_EQ(word(table + 2), 0x100 + 100); // the first block's last code point
    EXPECT_EQ(static_cast<std::size_t>(word(table + 4)), data.glyphs[101].offset - data.glyphs[0].offset);
    EXPECT_EQ(word(table + 6), 0xFFFF);
    EXPECT_EQ(data.glyphs[0].offset, table + 8);
    const U8g2FontReader reader(data.bytes);
    for (const char32_t code : {char32_t{0x100}, char32_t{0x164}, char32_t{0x165}, char32_t{0x1C9}}) {
        EXPECT_TRUE(reader.Glyph(code).has_value()) << CodeHex(code);
    }
}

// Cells advance by the cell's width from its left edge, or each by its own amount from its own pen
// when given one; either way the file says which, and the bytes stay the glyphs'.
TEST(U8g2Font, GlyphsStandFromTheCellsOrTheirOwnPens) {
    std::vector<TBitmap> cells(3);
    for (TBitmap& cell : cells) {
        cell.SetSize(10, 12);
    }
    cells[0].SetPixel(2, 3, image::kBlack);
    cells[0].SetPixel(7, 9, image::kBlack);
    cells[2].SetPixel(9, 0, image::kBlack);
    DrawingState state;
    state.cell = {10, 12};
    state.characters = U"B \u0416";
    struct Case {
        const char* what;
        std::vector<GlyphPen> pens;
        std::vector<GlyphPen> expected; // by the set's order
        const char* said;
    };
    const Case cases[] = {
        {"the cells'", {}, {{0, 10}, {0, 10}, {0, 10}}, "moves the next one on by\n * the cell's width.\n"},
        {"their own",
         {{3, 6}, {0, -128}, {-2, 127}},
         {{3, 6}, {0, -128}, {-2, 127}},
         "moves the next one on by\n * its own advance.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const U8g2FontData data = PackU8g2Font(CellsOf(cells), state, "zone", 10, {}, c.pens);
        const U8g2FontReader font(data.bytes);
        for (std::size_t n = 0; n < cells.size(); ++n) {
            const std::optional<test_support::U8g2Glyph> glyph = font.Glyph(state.characters[n]);
            ASSERT_TRUE(glyph.has_value());
            EXPECT_EQ(glyph->advance, c.expected[n].advance);
            EXPECT_EQ(glyph->ink, test_support::InkFromCursor(cells[n], 10, c.expected[n].column));
        }
        EXPECT_NE(WriteU8g2Font(data).find(c.said), std::string::npos);
    }
}

// The heights the library places text by: "A" above the baseline (else "1"), "g" below it, "(" both
// ways (else those of "A" and "g"); and where "A" and "a" start, which lookups begin at.
TEST(U8g2Font, TheHeaderTellsTheHeightsOfAgAndParenthesis) {
    // Each cell 4 × 20 with a column of ink from row top to row bottom (inclusive); the baseline is
    // row 12.
    const auto cellsOf = [](const std::vector<std::pair<int, int>>& columns) {
        std::vector<TBitmap> cells(columns.size());
        for (std::size_t n = 0; n < columns.size(); ++n) {
            cells[n].SetSize(4, 20);
            for (int y = columns[n].first; y <= columns[n].second; ++y) {
                cells[n].SetPixel(1, y, image::kBlack);
            }
        }
        return cells;
    };
    struct Case {
        const char* what;
        CharacterSet characters;
        std::vector<std::pair<int, int>> columns;
        int ascentA, descentG, ascentParen, descentParen;
    };
    const Case cases[] = {
        {"all three", U"(1Agz", {{2, 14}, {4, 11}, {3, 11}, {6, 15}, {7, 11}}, 9, -4, 10, -3},
        {"no (", U"1Ag", {{4, 11}, {3, 11}, {6, 15}}, 9, -4, 9, -4},
        {"no A nor (", U"1g", {{4, 11}, {6, 15}}, 8, -4, 8, -4},
        {"none", U"0", {{4, 11}}, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TBitmap> cells = cellsOf(c.columns);
        DrawingState state;
        state.cell = {4, 20};
        state.characters = c.characters;
        const U8g2FontData data = PackU8g2Font(CellsOf(cells), state, "f", 12);
        const U8g2FontReader reader(data.bytes);
        const test_support::U8g2Header& header = reader.Header();
        EXPECT_EQ(header.ascentA, c.ascentA);
        EXPECT_EQ(header.descentG, c.descentG);
        EXPECT_EQ(header.ascentParen, c.ascentParen);
        EXPECT_EQ(header.descentParen, c.descentParen);
    }
}

// A font as the library reads it from a file that firmware includes: the array declared as the
// library's fonts are, the section macro defined where the library's header has not, every byte of the
// packed font in it, and the baseline's row as a macro.
TEST(U8g2Font, TheFileHoldsTheArrayAsTheLibraryDeclaresItsFonts) {
    std::vector<TBitmap> cells(2);
    for (TBitmap& cell : cells) {
        cell.SetSize(6, 9);
    }
    cells[0].SetPixel(2, 3, image::kBlack);
    cells[1].SetPixel(1, 1, image::kBlack);
    DrawingState state;
    state.cell = {6, 9};
    state.characters = U"7\u0100";
    const U8g2FontData data = PackU8g2Font(CellsOf(cells), state, "zone", 7);
    const std::string text = WriteU8g2Font(data);
    const std::string declaration = "const uint8_t zone_u8g2_font[" + std::to_string(data.bytes.size()) +
                                    "] U8G2_FONT_SECTION(\"zone_u8g2_font\") = {\n";
    ASSERT_NE(text.find(declaration), std::string::npos) << text;
    EXPECT_NE(text.find("\n#ifndef U8G2_FONT_SECTION\n"), std::string::npos);
    EXPECT_NE(text.find("\n#define ZONE_BASELINE_ROW 7\n"), std::string::npos);
    EXPECT_NE(text.find("    /* 0x0100 'Ā' */\n"), std::string::npos);
    std::istringstream array(text.substr(text.find(declaration) + declaration.size()));
    std::vector<std::uint8_t> bytes;
    for (std::string word; array >> word && word != "};";) {
        if (word.size() == 5 && word.rfind("0x", 0) == 0 && word.back() == ',') {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(word, nullptr, 16)));
        }
    }
    EXPECT_EQ(bytes, data.bytes);

    // With a header, the source includes it; the header declares the font, with C's linkage in C++,
    // and holds the macros, so that any number of files may include it.
    const std::string source = WriteU8g2Font(data, "zone_u8g2.h");
    EXPECT_NE(source.find("\n#include \"zone_u8g2.h\"\n"), std::string::npos);
    EXPECT_NE(source.find(declaration), std::string::npos);
    EXPECT_EQ(source.find("#define ZONE_BASELINE_ROW"), std::string::npos);
    const std::string header = WriteU8g2Header(data);
    EXPECT_NE(header.find("\n#ifndef ZONE_FONT_U8G2_H\n#define ZONE_FONT_U8G2_H\n"), std::string::npos);
    EXPECT_NE(header.find("\n#define ZONE_BASELINE_ROW 7\n"), std::string::npos);
    EXPECT_NE(header.find("extern \"C\" {\n#endif\nextern const uint8_t zone_u8g2_font[" +
                          std::to_string(data.bytes.size()) + "] U8G2_FONT_SECTION(\"zone_u8g2_font\");\n"),
              std::string::npos);
    EXPECT_EQ(header.find(" = {"), std::string::npos);
}

TEST(U8g2Font, RefusesWhatItsFieldsCannotHold) {
    struct Case {
        const char* what;
        CellGeometry cell;
        CharacterSet characters;
        image::TPoint ink; // the top of a column of ink in each cell
        int rows;
        int baseline;
        std::vector<GlyphPen> pens;
        const char* failure; // "" for none
    };
    const Case cases[] = {
        {"a cell 127 wide", {127, 8}, U"A", {126, 0}, 1, 8, {}, ""},
        {"a cell 128 wide",
         {128, 8},
         U"A",
         {0, 0},
         1,
         8,
         {},
         "A u8g2 font cannot hold a cell 128 pixels wide: its advance is at most 127"},
        {"a cell 128 wide advancing by less", {128, 8}, U"A", {127, 0}, 1, 8, {{0, 100}}, ""},
        {"ink 128 right of the cursor",
         {200, 8},
         U"A",
         {128, 0},
         1,
         8,
         {{0, 100}},
         "A u8g2 font cannot hold character \"A\" (U+0041): its ink starts 128 pixels right of the cursor, "
         "at "
         "most 127 can be told"},
        {"an advance of 128",
         {8, 8},
         U"AB",
         {0, 0},
         1,
         8,
         {{0, 8}, {0, 128}},
         "A u8g2 font cannot hold character \"B\" (U+0042): it advances by 128 pixels, at most 127 can be "
         "told"},
        {"an advance of -129",
         {8, 8},
         U"A",
         {0, 0},
         1,
         8,
         {{0, -129}},
         "A u8g2 font cannot hold character \"A\" (U+0041): it advances by -129 pixels, at most 128 back can "
         "be told"},
        {"ink 128 left of the cursor", {8, 8}, U"A", {0, 0}, 1, 8, {{128, 8}}, ""},
        {"ink 129 left of the cursor",
         {8, 8},
         U"A",
         {0, 0},
         1,
         8,
         {{129, 8}},
         "A u8g2 font cannot hold character \"A\" (U+0041): its ink starts 129 pixels left of the cursor, at "
         "most 128 can be told"},
        {"U+FFFD", {8, 8}, U"A\uFFFD", {0, 0}, 1, 8, {}, ""},
        {"beyond U+FFFD",
         {8, 8},
         U"0\uFFFE\U0001F600",
         {0, 0},
         1,
         8,
         {},
         "A u8g2 font holds characters up to U+FFFD only, not \"\uFFFE\" (U+FFFE), \"\U0001F600\" (U+1F600)"},
        {"ink 127 rows tall", {8, 200}, U"A", {0, 0}, 127, 127, {}, ""},
        {"ink 128 rows tall",
         {8, 200},
         U"A",
         {0, 0},
         128,
         128,
         {},
         "A u8g2 font cannot hold character \"A\" (U+0041): its ink is 128 rows tall, at most 127 can be "
         "drawn"},
        {"ink ending 127 rows above the baseline", {8, 200}, U"A", {0, 0}, 1, 128, {}, ""},
        {"ink ending 128 rows above the baseline",
         {8, 200},
         U"A",
         {0, 0},
         1,
         129,
         {},
         "A u8g2 font cannot hold character \"A\" (U+0041): its ink ends 128 rows above the baseline, at "
         "most "
         "127 can be told"},
        {"ink ending 128 rows below the baseline", {8, 200}, U"A", {0, 199}, 1, 72, {}, ""},
        {"ink ending 129 rows below the baseline",
         {8, 200},
         U"A",
         {0, 199},
         1,
         71,
         {},
         "A u8g2 font cannot hold character \"A\" (U+0041): its ink ends 129 rows below the baseline, at "
         "most 128 can be told"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TBitmap> cells(c.characters.size());
        for (TBitmap& cell : cells) {
            cell.SetSize(c.cell.width, c.cell.height);
            for (int y = 0; y < c.rows; ++y) {
                cell.SetPixel(c.ink.X, c.ink.Y + y, image::kBlack);
            }
        }
        DrawingState state;
        state.cell = c.cell;
        state.characters = c.characters;
        try {
            const U8g2FontData data = PackU8g2Font(CellsOf(cells), state, "f", c.baseline, {}, c.pens);
            EXPECT_STREQ("", c.failure);
            EXPECT_EQ(
                U8g2FontReader(data.bytes).Glyph(c.characters[0])->ink,
                test_support::InkFromCursor(cells[0], c.baseline, c.pens.empty() ? 0 : c.pens[0].column));
        } catch (const base::Failure& failure) {
            EXPECT_STREQ(failure.what(), c.failure);
        }
    }

    // Noise does not run-length encode: 60 x 60 pixels of it take more bytes than a glyph can tell.
    std::vector<TBitmap> noise(1);
    noise[0].SetSize(64, 64);
    unsigned next = 12345;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            next = next * 1103515245U + 12345U;
            if ((next >> 16) % 2 == 0) {
                noise[0].SetPixel(x, y, image::kBlack);
            }
        }
    }
    DrawingState state;
    state.cell = {64, 64};
    state.characters = U"A";
    try {
        PackU8g2Font(CellsOf(noise), state, "f", 64);
        ADD_FAILURE() << "noise packed";
    } catch (const base::Failure& failure) {
        const std::string what = failure.what();
        EXPECT_EQ(what.rfind("A u8g2 font cannot hold character \"A\" (U+0041): it takes ", 0), 0U) << what;
        EXPECT_NE(what.find(" bytes, at most 255 can be told"), std::string::npos) << what;
    }
}

} // namespace
} // namespace glyphs
