// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "base/utf.h"
#include "glyphs/formats/lvgl_font.h"
#include "support/c_compiler.h"
#include "support/glyph_cells.h"
#include "support/ink_text.h"
#include "support/shell.h"
#include "support/temp_folder.h"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace glyphs {
namespace {

using image::TBitmap;
using test_support::ReadText;
using test_support::RunIn;

// Cells that differ from each other: ink in a pattern that shifts with the cell's place, the last one
// inked in its corners, so that a box reaches every edge, and cell 1 (when not the last) blank: it
// still advances.
std::vector<TBitmap> PatternCells(std::size_t count, CellGeometry cell) {
    std::vector<TBitmap> cells(count);
    for (std::size_t n = 0; n < count; ++n) {
        cells[n].SetSize(cell.width, cell.height);
        if (n + 1 == count) {
            cells[n].SetPixel(0, 0, image::kBlack);
            cells[n].SetPixel(cell.width - 1, cell.height - 1, image::kBlack);
            continue;
        }
        if (n == 1) {
            continue;
        }
        const int left = static_cast<int>(n % 3);
        const int top = static_cast<int>(n % 4);
        for (int y = top; y < cell.height - static_cast<int>(n % 2); ++y) {
            for (int x = left; x < cell.width - 1; ++x) {
                if ((x * 7 + y * 3 + static_cast<int>(n)) % 5 == 0) {
                    cells[n].SetPixel(x, y, image::kBlack);
                }
            }
        }
    }
    return cells;
}

CharacterSet PrintableAscii() {
    CharacterSet ascii;
    for (char32_t c = 0x20; c <= 0x7E; ++c) {
        ascii.push_back(c);
    }
    return ascii;
}

// Characters above U+00FF with gaps, out of order: a sparse map, a run and a character beyond 16 bits.
const CharacterSet kGapped = U"\u0410\u0100\u0101\u0102\u0103\u0110\u0120\u0411\u0412\u0413\u0414\u0415"
                             U"\u0416\u0417\u0418\u0419\U0001F600";

// Built with the stand-in headers of LVGL 8 and 9 and read back as the library reads it, every
// character of the set finds the ink of its cell, on the line the cell makes and with its advance, and
// no other character finds a glyph; so for fonts that need LVGL's large glyph descriptions, which
// refuse to build without them.
TEST(LvglFont, DecodesToTheCellsItCameFrom) {
    if (!test_support::kHasCCompiler) {
        GTEST_SKIP() << "no C compiler where the tests run";
    }
    struct Case {
        const char* what;
        CharacterSet characters;
        CellGeometry cell;
        int baseline;
    };
    const Case cases[] = {
        {"digits", CharacterSet(kDigits), {7, 11}, 8},
        {"95 ASCII", PrintableAscii(), {6, 9}, 7},
        {"above U+00FF with gaps", kGapped, {9, 12}, 12},
        {"cells too large for the compact descriptions", U"AB", {300, 20}, 2},
    };
    const std::string headers = DIGITSTRIP_LVGL_HEADERS;
    // How each build finds lvgl.h: as the library's own fonts do, by either name.
    const std::string builds[] = {
        "mkdir -p sys && cp '" + headers + "/lvgl_v8/lvgl.h' sys/ && " + DIGITSTRIP_CC +
            " -DLV_LVGL_H_INCLUDE_SIMPLE -DLVGL_VERSION_MINOR=1",
        "mkdir -p sys && cp '" + headers + "/lvgl_v8/lvgl.h' sys/ && " + DIGITSTRIP_CC +
            " -DLV_LVGL_H_INCLUDE_SIMPLE -DLV_USE_USER_DATA=0",
        "mkdir -p sys/lvgl && cp '" + headers + "/lvgl_v9/lvgl.h' sys/lvgl/ && " + DIGITSTRIP_CC,
        "mkdir -p sys && cp '" + headers + "/lvgl_v9/lvgl.h' sys/ && " + DIGITSTRIP_CC +
            " -DLV_LVGL_H_INCLUDE_SIMPLE -DLVGL_VERSION_MINOR=0",
    };
    test_support::TempFolder folder("lvgl-font");
    for (const Case& c : cases) {
        std::vector<TBitmap> cells = PatternCells(c.characters.size(), c.cell);
        // Pens of their own: some left of the cell, a glyph that does not advance.
        std::vector<GlyphPen> ownPens;
        for (std::size_t n = 0; n < cells.size(); ++n) {
            ownPens.push_back({static_cast<std::int64_t>(n % 3) - 1,
                               static_cast<std::int64_t>(n % 4) * 3 + (n == 2 ? 0 : 1)});
        }
        for (const bool own : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (own ? ", pens of their own" : ", the cells' pens"));
            DrawingState state;
            state.face = "F";
            state.cell = c.cell;
            state.characters = c.characters;
            const LvglFontData data =
                PackLvglFont(CellsOf(cells), state, "clock", c.baseline, {},
                             own ? std::span<const GlyphPen>(ownPens) : std::span<const GlyphPen>());
            const bool large = c.cell.width > 255;
            EXPECT_EQ(data.large, large);
            std::ofstream(folder.Path("font.c")) << WriteLvglFont(data);

            std::vector<std::size_t> byCode(c.characters.size());
            for (std::size_t n = 0; n < byCode.size(); ++n) {
                byCode[n] = n;
            }
            std::sort(byCode.begin(), byCode.end(),
                      [&c](std::size_t a, std::size_t b) { return c.characters[a] < c.characters[b]; });
            std::string expected =
                std::to_string(c.cell.height) + " " + std::to_string(c.cell.height - c.baseline) + "\n";
            for (const std::size_t n : byCode) {
                expected +=
                    (std::ostringstream() << std::hex << static_cast<unsigned long>(c.characters[n])).str() +
                    " " + std::to_string(own ? ownPens[n].advance : c.cell.width) +
                    test_support::InkFromCursor(cells[n], 0, own ? ownPens[n].column : 0) + "\n";
            }
            for (const std::string& build : builds) {
                SCOPED_TRACE(build);
                const std::string compile =
                    "rm -rf sys dump dumped && cp '" DIGITSTRIP_LVGL_FONT_DUMP "' dump.c && " + build +
                    " -std=c99 -Wall -Wextra -Wpedantic -Werror -isystem sys "
                    "-DFONT_SOURCE='\"font.c\"' -DFONT=clock_lvgl_font -o dump dump.c";
                if (large) {
                    EXPECT_FALSE(RunIn(folder, compile + " 2>/dev/null"));
                    ASSERT_TRUE(RunIn(folder, compile + " -DLV_FONT_FMT_TXT_LARGE=1 && ./dump > dumped"));
                } else {
                    ASSERT_TRUE(RunIn(folder, compile + " && ./dump > dumped"));
                }
                EXPECT_EQ(ReadText(folder.Path("dumped")), expected);
            }
        }
    }
}

std::string MapsText(const std::vector<LvglCharacterMap>& maps) {
    std::string text;
    for (const LvglCharacterMap& map : maps) {
        text += (text.empty() ? "" : "; ") +
                std::string(map.type == LvglMapType::Format0Tiny ? "run " : "sparse ") +
                (std::ostringstream() << std::hex << static_cast<unsigned long>(map.start)).str() + "+" +
                std::to_string(map.length) + " @" + std::to_string(map.firstGlyph) + " #" +
                std::to_string(map.count);
        for (const std::uint16_t offset : map.offsets) {
            text += " " + std::to_string(offset);
        }
    }
    return text;
}

// The maps take the fewest bytes: runs of consecutive characters cost nothing beyond the map, a
// sparse map two bytes a character; a run holds at most 256, a sparse map spans less than 65535.
TEST(LvglFont, SplitsTheCharactersIntoTheSmallestMaps) {
    const auto range = [](char32_t first, char32_t last) {
        CharacterSet set;
        for (char32_t c = first; c <= last; ++c) {
            set.push_back(c);
        }
        return set;
    };
    struct Case {
        const char* what;
        CharacterSet characters;
        const char* maps;
    };
    const Case cases[] = {
        {"digits", CharacterSet(kDigits), "run 30+10 @1 #10"},
        {"95 ASCII", PrintableAscii(), "run 20+95 @1 #95"},
        {"a clock's characters: one sparse map beats three runs", U"0123456789:.-\u00B0",
         "sparse 2d+132 @1 #14 0 1 3 4 5 6 7 8 9 10 11 12 13 131"},
        {"above U+00FF with gaps", kGapped,
         "sparse 100+794 @1 #16 0 1 2 3 16 32 784 785 786 787 788 789 790 791 792 793; sparse 1f600+1 @17 #1 "
         "0"},
        {"two far apart: a sparse map beats two runs", U"A\u4E00", "sparse 41+19904 @1 #2 0 19903"},
        {"two rows of ten far apart: two runs beat a sparse map", range(0x30, 0x39) + range(0x4E00, 0x4E09),
         "run 30+10 @1 #10; run 4e00+10 @12 #10"},
        // LVGL 8 takes the code point past a sparse map as the map's: no sparse map ends right before
        // the next character, so "0" and U+00A0 cannot share one.
        {"a sparse map before a run", U"0" + range(0xA0, 0x1A0),
         "sparse 30+1 @1 #1 0; run a0+256 @2 #256; sparse 1a0+1 @258 #1 0"},
        // As small either way: the last map starts as early as it can.
        {"300 in a row: a run holds 256", range(0x4E00, 0x4E00 + 299),
         "run 4e00+44 @1 #44; run 4e2c+256 @45 #256"},
        {"a sparse map spans less than 65535", U"\u0100\u0102\U00010100\U00010102",
         "sparse 100+3 @1 #2 0 2; sparse 10100+3 @3 #2 0 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TBitmap> cells = PatternCells(c.characters.size(), {4, 4});
        DrawingState state;
        state.cell = {4, 4};
        state.characters = c.characters;
        EXPECT_EQ(MapsText(PackLvglFont(CellsOf(cells), state, "f", 3).maps), c.maps);
    }
}

// The glyph LVGL finds for a code point, 0 for none, as its text format's character maps are read:
// the first map whose range holds the code point decides, a run by its distance from the start, a
// sparse map by finding that distance in its list. LVGL 8 takes a range to hold one code point more,
// its start plus its length.
std::size_t FoundGlyph(const LvglFontData& data, char32_t c, int version) {
    for (const LvglCharacterMap& map : data.maps) {
        if (c < map.start || c - map.start > map.length || (version >= 9 && c - map.start == map.length)) {
            continue;
        }
        const std::uint32_t distance = c - map.start;
        if (map.type == LvglMapType::Format0Tiny) {
            return map.firstGlyph + distance;
        }
        const auto at = std::lower_bound(map.offsets.begin(), map.offsets.end(), distance);
        return at != map.offsets.end() && *at == distance
                   ? map.firstGlyph + static_cast<std::size_t>(at - map.offsets.begin())
                   : 0;
    }
    return 0;
}

// Asked for every code point in and around the font, LVGL 8 and 9 find each character's own glyph and,
// for any other code point, none or a blank description that neither draws nor advances: never the
// next character's glyph, and never one past the descriptions' end.
TEST(LvglFont, EveryCodePointFindsItsOwnGlyphOrNone) {
    const auto range = [](char32_t first, char32_t last) {
        CharacterSet set;
        for (char32_t c = first; c <= last; ++c) {
            set.push_back(c);
        }
        return set;
    };
    const struct {
        const char* what;
        CharacterSet characters;
    } cases[] = {
        {"digits", CharacterSet(kDigits)},
        {"95 ASCII and U+00A0", range(0x20, 0x7E) + U" "},
        {"a sparse map before a run", U"0" + range(0xA0, 0x1A0)},
        {"a clock's characters", U"0123456789:.-°"},
        {"above U+00FF with gaps", kGapped},
        {"300 in a row", range(0x4E00, 0x4E00 + 299)},
        {"two rows of ten far apart", range(0x30, 0x39) + range(0x4E00, 0x4E09)},
    };
    for (const auto& c : cases) {
        std::vector<TBitmap> cells = PatternCells(c.characters.size(), {4, 4});
        DrawingState state;
        state.cell = {4, 4};
        state.characters = c.characters;
        const LvglFontData data = PackLvglFont(CellsOf(cells), state, "f", 3);
        const CodeOrder order = CodeOrderOf(c.characters);
        for (const int version : {8, 9}) {
            SCOPED_TRACE(std::string(c.what) + ", LVGL " + std::to_string(version));
            int wrong = 0;
            for (char32_t code = order.first - 2; code <= order.last + 2 && wrong < 5; ++code) {
                const std::size_t id = FoundGlyph(data, code, version);
                const bool inSet = c.characters.find(code) != CharacterSet::npos;
                if (id > data.glyphs.size()) {
                    ADD_FAILURE() << CodeHex(code) << ": glyph " << id << " of " << data.glyphs.size();
                    ++wrong;
                    continue;
                }
                const LvglGlyph* glyph = id == 0 ? nullptr : &data.glyphs[id - 1];
                const bool own = glyph != nullptr && !glyph->pastRun && glyph->code == code;
                const bool none =
                    glyph == nullptr || (glyph->pastRun && glyph->advance == 0 && glyph->width == 0);
                if (inSet ? !own : !none) {
                    ADD_FAILURE() << CodeHex(code) << " finds glyph " << id
                                  << (glyph != nullptr ? " of " + CodeHex(glyph->code) : std::string());
                    ++wrong;
                }
            }
        }
    }
}

// The compact glyph description holds an advance of 12 bits of sixteenths (255 pixels and 15/16), a box
// of 255 x 255 and offsets of -128 to 127; a font that needs more says that it needs
// LV_FONT_FMT_TXT_LARGE. Each row's glyph is one pixel, so only the field named can call for it.
TEST(LvglFont, NeedsTheLargeDescriptionsOnlyForWhatTheCompactOnesCannotHold) {
    const struct {
        const char* what;
        CellGeometry cell;
        image::TPoint pixel;
        std::vector<GlyphPen> pens;
        bool large;
    } cases[] = {
        {"a cell 255 wide", {255, 8}, {0, 0}, {}, false},
        {"a cell 256 wide: the advance", {256, 8}, {0, 0}, {}, true},
        {"an advance of 256 in a narrow cell", {8, 8}, {0, 0}, {{0, 256}}, true},
        {"ink 127 right of the pen", {200, 8}, {127, 0}, {{0, 8}}, false},
        {"ink 128 right of the pen", {200, 8}, {128, 0}, {{0, 8}}, true},
        {"ink ending 128 below the baseline", {8, 300}, {0, 136}, {}, false},
        {"ink ending 129 below the baseline", {8, 300}, {0, 137}, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TBitmap> cells(1);
        cells[0].SetSize(c.cell.width, c.cell.height);
        cells[0].SetPixel(c.pixel.X, c.pixel.Y, image::kBlack);
        DrawingState state;
        state.cell = c.cell;
        state.characters = U"A";
        const LvglFontData data = PackLvglFont(CellsOf(cells), state, "f", 9, {}, c.pens);
        EXPECT_EQ(data.large, c.large);
        EXPECT_EQ(WriteLvglFont(data).find("#if LV_FONT_FMT_TXT_LARGE == 0\n#error ") != std::string::npos,
                  c.large);
    }
}

TEST(LvglFont, RefusesWhatItsFieldsCannotHold) {
    struct Case {
        const char* what;
        CellGeometry cell;
        std::vector<GlyphPen> pens;
        const char* failure; // "" for none
    };
    const Case cases[] = {
        {"a cell 32767 high", {8, 32767}, {}, ""},
        {"a cell 32768 high",
         {8, 32768},
         {},
         "An LVGL font cannot hold a cell of 8 x 32768 pixels: a line is at most 32767 pixels high, a glyph "
         "at "
         "most as wide"},
        {"an advance of 0", {8, 8}, {{0, 0}, {0, 5}}, ""},
        {"an advance below 0",
         {8, 8},
         {{0, 3}, {0, -1}},
         "An LVGL font cannot hold character \"B\" (U+0042): an advance of -1 pixels"},
        {"ink 32767 right of the pen", {8, 8}, {{-32766, 3}, {0, 3}}, ""},
        {"ink 32768 right of the pen",
         {8, 8},
         {{-32767, 3}, {0, 3}},
         "An LVGL font cannot hold character \"A\" (U+0041): its ink starts 32768 pixels right of the pen, "
         "at most 32767 either way can be told"},
        {"fewer pens than cells",
         {8, 8},
         {{0, 3}},
         "An LVGL font needs a pen for each of its 2 cells, not 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<TBitmap> cells(2);
        for (TBitmap& cell : cells) {
            cell.SetSize(c.cell.width, c.cell.height);
            cell.SetPixel(1, 1, image::kBlack);
        }
        DrawingState state;
        state.cell = c.cell;
        state.characters = U"AB";
        try {
            PackLvglFont(CellsOf(cells), state, "f", 4, {}, c.pens);
            EXPECT_STREQ("", c.failure);
        } catch (const base::Failure& failure) {
            EXPECT_STREQ(failure.what(), c.failure);
        }
    }
}

} // namespace
} // namespace glyphs
