// SPDX-License-Identifier: MIT
#include "base/utf.h"
#include "glyphs/characters.h"
#include "glyphs/formats/c_source.h"
#include "glyphs/formats/common.h"
#include "glyphs/formats/gfx_font.h"
#include "glyphs/formats/lvgl_font.h"
#include "glyphs/formats/u8g2_font.h"
#include "support/c_compiler.h"
#include "support/glyph_cells.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;
using test_support::RunIn;

// A space goes between the two characters of a comment mark, and a character that does not print
// is replaced by its code point. Ordinary letters beyond ASCII stay as they are.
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

// Bytes outside printable ASCII become octal escapes of three digits. Octal stops after three, so
// in "°C" the "C" stays a letter, where a hex escape would take it in as one more digit.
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

// The macros' prefix: every lower-case letter upper-cased, the rest kept.
TEST(MacroPrefix, UpperCasesTheWholeAlphabet) {
    // The underscore, the digit and the letters already upper case pass through unchanged.
    EXPECT_EQ(MacroPrefix("abcdefghijklmnopqrstuvwxyz_0AZ"), "ABCDEFGHIJKLMNOPQRSTUVWXYZ_0AZ");
    EXPECT_EQ(MacroPrefix("zone"), "ZONE");
}

// Whatever a face name or the characters hold, every comment and string of the generated files holds
// only printable characters: a character that ends a line or reorders text is written as its code
// point, so what a reader sees is what the compiler reads.
TEST(GeneratedFiles, HoldOnlyPrintableText) {
    if (!test_support::kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    // The name mixes marks that reorder text, line and paragraph breaks, invisible characters, a
    // tab and a comment end. The bytes C2 85 are U+0085 in UTF-8.
    const std::string face = "Evil\u202E */ \u2066x\u2069\xC2\x85\u2028\u200B\uFEFF\u061C\t\x7F";
    const std::string shownFace = "EvilU+202E * / U+2066xU+2069U+0085U+2028U+200BU+FEFFU+061CU+0009U+007F";
    const std::pair<CharacterSet, const char*> sets[] = {
        {U"0\u202E\u00AD\u0085", "0U+202EU+00ADU+0085"}, // a GFX font holds up to U+00FF only
        {U"0\u00AD\u0085", "0U+00ADU+0085"},
    };
    test_support::TempFolder folder("printable");
    for (const auto& [characters, shown] : sets) {
        // One cell for each character, so four for the first set and three for the second.
        std::vector<TBitmap> cells(characters.size());
        for (TBitmap& cell : cells) {
            cell.SetSize(8, 8);
            cell.SetPixel(1, 1, image::kBlack);
        }
        DrawingState state;
        state.face = face;
        state.cell = {8, 8};
        state.characters = characters;
        CFiles files;
        files.name = "odd";
        files.header = "odd.h";
        std::vector<std::pair<std::string, std::string>> texts = {
            {"odd.c", CSource(CellsOf(cells), state, files)},
            {"odd.h", CHeader(CellsOf(cells), state, files)}};
        // GfxFont throws for a character above the limit, so the set with U+202E gets only the two
        // C files.
        if (std::all_of(characters.begin(), characters.end(),
                        [](char32_t c) { return c <= kMaxGfxCharacter; })) {
            texts.emplace_back("odd_font.h", GfxFont(CellsOf(cells), state, "odd", 8));
        }
        for (const auto& [file, text] : texts) {
            SCOPED_TRACE(file);
            // Decoding the whole text also shows that it is valid UTF-8; without that there is no
            // value to walk through below, so the test ends.
            const std::optional<CharacterSet> decoded = base::DecodeUtf8(text);
            ASSERT_TRUE(decoded.has_value());
            for (const char32_t c : *decoded) {
                // The line break is the only unprintable character let through, so even a tab used
                // for indenting would fail.
                EXPECT_TRUE(c == U'\n' || IsPrintable(c)) << static_cast<unsigned>(c);
            }
            EXPECT_NE(text.find(" * Face:   " + shownFace + "\n"), std::string::npos);
            EXPECT_NE(text.find("characters \"" + std::string(shown) + "\""), std::string::npos);
            // Every file has to be on disk before the builds after this loop.
            std::ofstream(folder.Path(file)) << text;
        }
        // Under -Werror the warning about bidirectional characters fails the build, so the
        // compiler gives a second opinion on what the loop above checked.
        const std::string cc =
            std::string(DIGITSTRIP_CC) + " -std=c99 -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror ";
        EXPECT_TRUE(RunIn(folder, cc + "-c odd.c -o odd.o"));
        // A third text is there only when the GFX font was made for this set.
        if (texts.size() == 3) {
            // The two types are declared here in place of the library's, with short member names,
            // so the font can fill them by position only. Returning its address as a pointer to
            // const GFXfont has the compiler check the type of odd_gfx_font.
            std::ofstream(folder.Path("font.c"))
                << "#include <stdint.h>\n"
                   "typedef struct { uint16_t o; uint8_t w, h, x; int8_t dx, dy; } GFXglyph;\n"
                   "typedef struct { uint8_t *b; GFXglyph *g; uint16_t f, l; uint8_t y; } GFXfont;\n"
                   "#include \"odd_font.h\"\n"
                   "const GFXfont *chosen(void) { return &odd_gfx_font; }\n";
            EXPECT_TRUE(RunIn(folder, cc + "-c font.c -o font.o"));
        }
    }
}

// Every name of every format starts with --name and goes on with an ending of the format's own. No
// ending is the end of another (of the same format or another one), so that no two formats and no two
// names can make one name: "clock" + "_font_glyphs" would be "clock_font" + "_glyphs". Taken from the
// files as written, each format in every variant that adds names, macros (upper case) apart from the
// rest.
TEST(GeneratedFiles, NoNameEndsAnotherFormatsName) {
    const std::string name = "qz";
    std::vector<TBitmap> cells(3);
    for (TBitmap& cell : cells) {
        cell.SetSize(9, 9);
        cell.SetPixel(1, 1, image::kBlack);
    }
    // The advance of 7 differs from the cell's width of 9, so the packed data holds pens that are
    // not simply the cells' own.
    const std::vector<GlyphPen> pens(3, GlyphPen{0, 7});
    std::vector<std::string> texts;
    // The first set fits every format. The second ends one past U+00FF, which leaves out the GFX
    // font, and is not a plain run of digits.
    for (const CharacterSet& characters : {CharacterSet(U"012"), CharacterSet(U"0:\u0100")}) {
        DrawingState state;
        state.cell = {9, 9};
        state.characters = characters;
        // Two layouts, with and without progmem, with and without a header give 8 variants, each
        // written as source and as header: 16 texts for each set.
        for (const ByteLayout layout : {ByteLayout::PageLsb, ByteLayout::RowMsb}) {
            for (const bool progmem : {false, true}) {
                for (const std::string& header : {std::string(), std::string("qz.h")}) {
                    CFiles files{.name = name, .layout = layout, .progmem = progmem, .header = header};
                    const CFilesData data = PackCFiles(CellsOf(cells), state, files, {}, pens);
                    texts.push_back(WriteCSource(data));
                    texts.push_back(WriteCHeader(data));
                }
            }
        }
        // Packed once and written three ways: alone, with a header named, and as that header.
        const U8g2FontData u8g2 = PackU8g2Font(CellsOf(cells), state, name, 8);
        texts.push_back(WriteU8g2Font(u8g2));
        texts.push_back(WriteU8g2Font(u8g2, "qz_u8g2.h"));
        texts.push_back(WriteU8g2Header(u8g2));
        texts.push_back(LvglFont(CellsOf(cells), state, name, 8));
        // Both sets are in ascending order, so the last character is the highest and decides for
        // the whole set.
        if (characters.back() <= kMaxGfxCharacter) {
            texts.push_back(GfxFont(CellsOf(cells), state, name, 8));
        }
    }
    // Macros and other names are compared only among themselves, as they differ in case and cannot
    // be the same name.
    for (const char* start : {"qz", "QZ"}) {
        SCOPED_TRACE(start);
        std::set<std::string> endings;
        // The word boundary keeps out matches inside a longer word; the group takes the ending
        // with its underscore, such as "_char_u003A" from "qz_char_u003A".
        const std::regex names("\\b" + std::string(start) + "(_\\w+)");
        for (const std::string& text : texts) {
            for (auto at = std::sregex_iterator(text.begin(), text.end(), names);
                 at != std::sregex_iterator(); ++at) {
                // The set keeps one copy of each ending, however many texts repeat it.
                endings.insert((*at)[1].str());
            }
        }
        // If the pattern matched nothing, the loops below would have nothing to compare and would
        // pass, so a minimum is asked for.
        EXPECT_GT(endings.size(), 10U);
        for (const std::string& ending : endings) {
            for (const std::string& longer : endings) {
                // Only a strictly longer ending can clash, which also keeps an ending from being
                // compared with itself. The message cuts the shorter ending off to show the other
                // name that would give the same result.
                EXPECT_FALSE(longer.size() > ending.size() && longer.ends_with(ending))
                    << start << longer << " is also name " << start
                    << longer.substr(0, longer.size() - ending.size()) << " with " << ending;
            }
        }
    }
}

} // namespace
} // namespace glyphs
