// SPDX-License-Identifier: MIT
// The files firmware projects include as they are: the C source with its header, the Adafruit GFX font,
// the u8g2 font and the LVGL font, made by the built digitstrip-cli from real faces, compiled, and decoded
// back to the cells.

#include "base/utf.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/characters.h"
#include "glyphs/draw_cells.h"
#include "glyphs/export.h"
#include "glyphs/reassembly.h"
#include "image/bitmap.h"
#include "support/ink_text.h"
#include "support/shell.h"
#include "support/temp_folder.h"
#include "support/u8g2_font_reader.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

using test_support::Quoted;
using test_support::ReadText;

struct Face {
    const char* file;
    const char* name;
};
const Face kFaces[] = {{DIGITSTRIP_PINNED_FONT, "DejaVu Sans"}, {DIGITSTRIP_SERIF_FONT, "DejaVu Serif"}};
const char* const kSets[] = {"0123456789", "0123456789:.-\u00B0"};

class FirmwareFiles : public ::testing::Test {
protected:
    // Runs a shell line in the work folder; true when it exits with 0.
    bool Shell(const std::string& line) const {
        return std::system(("cd " + Quoted(m_folder.Path()) + " && " + line).c_str()) == 0;
    }

    // Runs digitstrip-cli export with the face and the arguments; standard error goes to err.
    bool Export(const Face& face, const std::vector<std::string>& args) const {
        std::string line = "LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " +
                           Quoted(DIGITSTRIP_CLI) + " export --font-file " + Quoted(face.file) + " --face " +
                           Quoted(face.name);
        for (const std::string& arg : args) {
            line += " " + Quoted(arg);
        }
        return Shell(line + " 2>err");
    }

    // The cell each strip the export wrote holds, by character.
    std::map<char32_t, image::TBitmap> Cells(const Face& face, const glyphs::CharacterSet& characters) const {
        std::map<char32_t, image::TBitmap> cells;
        for (const char32_t c : characters) {
            image::TBitmap strip;
            strip.LoadFromFile(m_folder.Path(glyphs::StripFileName("s-", face.name, c)));
            glyphs::ReassembleStrip(strip, cells[c]);
        }
        return cells;
    }

    // The bytes of the u8g2 font set_u8g2.c defines, as a program built with compile (a compiler and its
    // flags) reads them through its header set_u8g2.h; nothing when it does not build.
    std::optional<std::vector<std::uint8_t>> U8g2FontBytes(const std::string& compile) const {
        std::ofstream(m_folder.Path("u8g2_dump.c"))
            << "#include \"set_u8g2.h\"\n#include <stdio.h>\n"
               "int main(void) {\n"
               "    unsigned i;\n"
               "    for (i = 0; i < sizeof set_u8g2_font; ++i) printf(\"%02x\\n\", set_u8g2_font[i]);\n"
               "    return 0;\n"
               "}\n";
        if (!Shell(compile + " -o u8g2 u8g2_dump.c set_u8g2.c && ./u8g2 > u8g2.txt")) {
            return std::nullopt;
        }
        std::istringstream words(ReadText(m_folder.Path("u8g2.txt")));
        std::vector<std::uint8_t> bytes;
        for (unsigned byte = 0; words >> std::hex >> byte;) {
            bytes.push_back(static_cast<std::uint8_t>(byte));
        }
        return bytes;
    }

    test_support::TempFolder m_folder{"firmware-files"};
};

std::string Hex(unsigned long value, const char* format = "%lx") {
    char text[16];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// For two faces, two sets, at the offset and centred: the C source with its header builds as C and as C++
// and its lookups give each character the bytes of its strip; the GFX font, read as the library draws
// it, gives each character its cell's ink with the cursor on the row its macro SET_CURSOR_ROW states;
// the u8g2 font, built with nothing but <stdint.h> and read as the library reads it, gives each
// character its cell's ink on the baseline its macro SET_BASELINE_ROW states, a row below the GFX
// font's cursor.
TEST_F(FirmwareFiles, DecodeBackToTheCellsTheyCameFrom) {
    const std::string flags = " -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror ";
    std::ofstream(m_folder.Path("dump.c"))
        << "#include \"set.h\"\n#include <stdio.h>\n"
           "int main(void) {\n"
           "    int i, b;\n"
           "    for (i = 0; i < SET_COUNT; ++i) {\n"
           "        printf(\"%lx\", (unsigned long)set_code_points[i]);\n"
           "        if (set_index[set_code_points[i] - SET_FIRST] != set_code_glyph_numbers[i]) return 1;\n"
           "        for (b = 0; b < SET_BYTES; ++b) printf(\" %02x\", "
           "set_glyphs[set_code_glyph_numbers[i]][b]);\n"
           "        printf(\"\\n\");\n"
           "    }\n"
           "    return 0;\n"
           "}\n";
    for (const Face& face : kFaces) {
        for (const char* set : kSets) {
            for (const char* placement : {"--offset=0,0", "--center"}) {
                SCOPED_TRACE(std::string(face.name) + " " + set + " " + placement);
                const glyphs::CharacterSet characters = *base::DecodeUtf8(set);
                ASSERT_TRUE(Shell("rm -f s-* set*"));
                // Named "set" for either set: the dump's names do not change with it.
                ASSERT_TRUE(Export(face, {"--chars", set, placement, "--name", "set", "--c-source", "set.c",
                                          "--c-header", "set.h", "--gfx-font", "set_font.h", "--u8g2-font",
                                          "set_u8g2.c", "--u8g2-header", "set_u8g2.h", "--dest", "s-"}))
                    << ReadText(m_folder.Path("err"));
                std::string dump = ReadText(m_folder.Path("dump.c"));
                if (characters == glyphs::kDigits) {
                    // A set of digits names its table after them.
                    ASSERT_TRUE(Shell(
                        "sed 's/set_glyphs/set_digits/' dump.c > dump-digits.c && mv dump-digits.c dump.c"));
                }
                std::map<char32_t, image::TBitmap> cells = Cells(face, characters);

                std::string expected;
                for (const auto& [code, cell] : cells) {
                    expected += Hex(code);
                    for (const std::uint8_t byte : glyphs::CellBytes(cell, glyphs::kDefaultCell)) {
                        expected += Hex(byte, " %02lx");
                    }
                    expected += '\n';
                }
                for (const std::string& build :
                     {std::string(DIGITSTRIP_CC) + " -std=c99" + flags + "-o dump dump.c set.c",
                      std::string(DIGITSTRIP_CXX) + " -std=c++17 -x c++" + flags + "-o dump dump.c set.c"}) {
                    ASSERT_TRUE(Shell(build + " && ./dump > dumped")) << build;
                    EXPECT_EQ(ReadText(m_folder.Path("dumped")), expected) << build;
                }
                if (characters == glyphs::kDigits) {
                    ASSERT_TRUE(Shell(
                        "sed 's/set_digits/set_glyphs/' dump.c > dump-glyphs.c && mv dump-glyphs.c dump.c"));
                }

                // The row the font states, as firmware reads it.
                const std::string font = ReadText(m_folder.Path("set_font.h"));
                const std::string define = "\n#define SET_CURSOR_ROW ";
                ASSERT_NE(font.find(define), std::string::npos);
                const int cursorRow = std::stoi(font.substr(font.find(define) + define.size()));
                for (const std::string& compiler : {std::string(DIGITSTRIP_CC) + " -std=c99",
                                                    std::string(DIGITSTRIP_CXX) + " -std=c++17 -x c++"}) {
                    ASSERT_TRUE(Shell(compiler + flags +
                                      "-I. -DFONT_HEADER='\"set_font.h\"' -DFONT=set_gfx_font -o gfx " +
                                      Quoted(DIGITSTRIP_GFX_FONT_DUMP) + " && ./gfx > gfx.txt"))
                        << compiler;
                    std::istringstream lines(ReadText(m_folder.Path("gfx.txt")));
                    std::string header;
                    std::getline(lines, header);
                    std::map<char32_t, std::string> glyphs; // the x advance and the ink, by code point
                    for (std::string line; std::getline(lines, line);) {
                        const std::size_t space = line.find(' ');
                        glyphs[static_cast<char32_t>(std::stoul(line.substr(0, space), nullptr, 16))] =
                            line.substr(space + 1);
                    }
                    const char32_t first = cells.begin()->first;
                    EXPECT_EQ(header, Hex(first) + " " + Hex(cells.rbegin()->first) + " 32");
                    EXPECT_EQ(glyphs.size(), cells.rbegin()->first - first + 1);
                    for (const auto& [code, cell] : cells) {
                        EXPECT_EQ(glyphs[code], "18" + test_support::InkFromCursor(cell, cursorRow))
                            << Hex(code);
                    }
                }

                const std::string u8g2 = ReadText(m_folder.Path("set_u8g2.h"));
                const std::string baselineDefine = "\n#define SET_BASELINE_ROW ";
                ASSERT_NE(u8g2.find(baselineDefine), std::string::npos);
                const int baselineRow =
                    std::stoi(u8g2.substr(u8g2.find(baselineDefine) + baselineDefine.size()));
                EXPECT_EQ(baselineRow, cursorRow + 1);
                for (const std::string& compiler : {std::string(DIGITSTRIP_CC) + " -std=c99",
                                                    std::string(DIGITSTRIP_CXX) + " -std=c++17 -x c++"}) {
                    const std::optional<std::vector<std::uint8_t>> bytes = U8g2FontBytes(compiler + flags);
                    ASSERT_TRUE(bytes.has_value()) << compiler;
                    const test_support::U8g2FontReader reader(*bytes);
                    EXPECT_EQ(reader.Codes().size(), cells.size());
                    for (const auto& [code, cell] : cells) {
                        const std::optional<test_support::U8g2Glyph> glyph = reader.Glyph(code);
                        ASSERT_TRUE(glyph.has_value()) << Hex(code);
                        EXPECT_EQ(glyph->advance, 18) << Hex(code);
                        EXPECT_EQ(glyph->ink, test_support::InkFromCursor(cell, baselineRow)) << Hex(code);
                    }
                }
            }
        }
    }
}

// For two faces, at the offset and centred: the LVGL font, built against stand-ins for LVGL 8's and 9's
// headers and read as the library finds and draws its glyphs, gives each character its cell's ink on a
// line the cell's height, advancing by its width, with the baseline the GFX font's cursor row stands on.
TEST_F(FirmwareFiles, TheLvglFontDecodesBackToTheCells) {
    const std::string headers = DIGITSTRIP_LVGL_HEADERS;
    const char* const set = kSets[1];
    const glyphs::CharacterSet characters = *base::DecodeUtf8(set);
    for (const Face& face : kFaces) {
        for (const char* placement : {"--offset=0,-3", "--center"}) {
            SCOPED_TRACE(std::string(face.name) + " " + placement);
            ASSERT_TRUE(Shell("rm -f s-* set*"));
            ASSERT_TRUE(Export(face, {"--chars", set, placement, "--name", "set", "--gfx-font", "set_font.h",
                                      "--lvgl-font", "set_lvgl.c", "--dest", "s-"}))
                << ReadText(m_folder.Path("err"));
            const std::string gfx = ReadText(m_folder.Path("set_font.h"));
            const std::string define = "\n#define SET_CURSOR_ROW ";
            ASSERT_NE(gfx.find(define), std::string::npos);
            const int baseline = std::stoi(gfx.substr(gfx.find(define) + define.size())) + 1;
            std::string expected = "32 " + std::to_string(32 - baseline) + "\n";
            for (const auto& [code, cell] : Cells(face, characters)) {
                expected += Hex(code) + " 18" + test_support::InkFromCursor(cell, 0) + "\n";
            }
            for (const char* version : {"lvgl_v8", "lvgl_v9"}) {
                ASSERT_TRUE(Shell(
                    "rm -rf sys dump && mkdir sys && cp " + Quoted(headers + "/" + version + "/lvgl.h") +
                    " sys/ && cp " + Quoted(DIGITSTRIP_LVGL_FONT_DUMP) + " dump.c && " + DIGITSTRIP_CC +
                    " -std=c99 -Wall -Wextra -Wpedantic -Werror -isystem sys -DLV_LVGL_H_INCLUDE_SIMPLE "
                    "-DFONT_SOURCE='\"set_lvgl.c\"' -DFONT=set_lvgl_font -o dump dump.c && ./dump > dumped"))
                    << version;
                EXPECT_EQ(ReadText(m_folder.Path("dumped")), expected) << version;
            }
        }
    }
}

// With --advance glyph, at the offset and centred, every font a firmware project reads gives each
// character the face's own advance and its cell's ink from the pen it was drawn with (the offset, or
// where centring by that advance put it), and the C header's tables say the same: text set from any of
// them stands as the face sets it. The advances are the face's: its digits alike, "i" narrower than "W".
TEST_F(FirmwareFiles, GlyphAdvancesSetProportionalText) {
    const std::string flags = " -std=c99 -Wall -Wextra -Wpedantic -Werror ";
    const char* const set = "0123456789:.ilW";
    const glyphs::CharacterSet characters = *base::DecodeUtf8(set);
    std::ofstream(m_folder.Path("pens.c"))
        << "#include \"set.h\"\n#include <stdio.h>\n"
           "int main(void) {\n"
           "    int i;\n"
           "    for (i = 0; i < SET_COUNT; ++i)\n"
           "        printf(\"%lx %ld %ld\\n\", (unsigned long)set_code_points[i],\n"
           "               (long)set_advances[set_code_glyph_numbers[i]], "
           "(long)set_pen_columns[set_code_glyph_numbers[i]]);\n"
           "    return 0;\n"
           "}\n";
    for (const char* placement : {"--offset=1,0", "--center"}) {
        SCOPED_TRACE(placement);
        const bool centred = std::string(placement) == "--center";
        ASSERT_TRUE(Shell("rm -f s-* set*"));
        ASSERT_TRUE(
            Export(kFaces[0],
                   {"--chars",    set,           "--size",     "12",          placement,    "--advance",
                    "glyph",      "--name",      "set",        "--c-source",  "set.c",      "--c-header",
                    "set.h",      "--gfx-font",  "set_font.h", "--u8g2-font", "set_u8g2.c", "--u8g2-header",
                    "set_u8g2.h", "--lvgl-font", "set_lvgl.c", "--dest",      "s-"}))
            << ReadText(m_folder.Path("err"));
        const std::map<char32_t, image::TBitmap> cells = Cells(kFaces[0], characters);

        // The GFX font: "advance ink" by code point.
        const std::string gfx = ReadText(m_folder.Path("set_font.h"));
        const std::string define = "\n#define SET_CURSOR_ROW ";
        ASSERT_NE(gfx.find(define), std::string::npos);
        const int cursorRow = std::stoi(gfx.substr(gfx.find(define) + define.size()));
        ASSERT_TRUE(Shell(std::string(DIGITSTRIP_CC) + flags +
                          "-I. -DFONT_HEADER='\"set_font.h\"' -DFONT=set_gfx_font -o gfx " +
                          Quoted(DIGITSTRIP_GFX_FONT_DUMP) + " && ./gfx > gfx.txt"));
        std::istringstream lines(ReadText(m_folder.Path("gfx.txt")));
        std::string line;
        std::getline(lines, line);
        std::map<char32_t, int> advances;
        std::map<char32_t, std::int64_t> pens;
        for (; std::getline(lines, line);) {
            std::istringstream words(line);
            unsigned long code = 0;
            int advance = 0;
            words >> std::hex >> code >> std::dec >> advance;
            if (cells.count(static_cast<char32_t>(code)) == 0) {
                continue;
            }
            const image::TBitmap& cell = cells.at(static_cast<char32_t>(code));
            const std::int64_t pen = centred ? (18 - advance) / 2 : 1; // no advance here passes 18
            advances[static_cast<char32_t>(code)] = advance;
            pens[static_cast<char32_t>(code)] = pen;
            EXPECT_EQ(line, Hex(code) + " " + std::to_string(advance) +
                                test_support::InkFromCursor(cell, cursorRow, pen))
                << Hex(code);
        }
        ASSERT_EQ(advances.size(), cells.size());
        for (const char32_t digit : glyphs::kDigits) {
            EXPECT_EQ(advances[digit], advances[U'0']);
        }
        EXPECT_LT(advances[U'i'], advances[U'W']);
        EXPECT_LT(advances[U'W'], 18);

        // The u8g2 font.
        const std::optional<std::vector<std::uint8_t>> bytes =
            U8g2FontBytes(std::string(DIGITSTRIP_CC) + flags);
        ASSERT_TRUE(bytes.has_value());
        const test_support::U8g2FontReader reader(*bytes);
        for (const auto& [code, cell] : cells) {
            const std::optional<test_support::U8g2Glyph> glyph = reader.Glyph(code);
            ASSERT_TRUE(glyph.has_value()) << Hex(code);
            EXPECT_EQ(glyph->advance, advances[code]) << Hex(code);
            EXPECT_EQ(glyph->ink, test_support::InkFromCursor(cell, cursorRow + 1, pens[code])) << Hex(code);
        }

        // The LVGL font, built against the stand-in for LVGL 9's header.
        std::string expected;
        for (const auto& [code, cell] : cells) {
            expected += Hex(code) + " " + std::to_string(advances[code]) +
                        test_support::InkFromCursor(cell, 0, pens[code]) + "\n";
        }
        ASSERT_TRUE(Shell("rm -rf sys && mkdir sys && cp " +
                          Quoted(std::string(DIGITSTRIP_LVGL_HEADERS) + "/lvgl_v9/lvgl.h") + " sys/ && cp " +
                          Quoted(DIGITSTRIP_LVGL_FONT_DUMP) + " dump.c && " + DIGITSTRIP_CC + flags +
                          "-isystem sys -DLV_LVGL_H_INCLUDE_SIMPLE -DFONT_SOURCE='\"set_lvgl.c\"' "
                          "-DFONT=set_lvgl_font -o dump dump.c && ./dump | tail -n +2 > dumped"));
        EXPECT_EQ(ReadText(m_folder.Path("dumped")), expected);

        // The C header's tables.
        expected.clear();
        for (const auto& [code, cell] : cells) {
            expected +=
                Hex(code) + " " + std::to_string(advances[code]) + " " + std::to_string(pens[code]) + "\n";
        }
        ASSERT_TRUE(Shell(std::string(DIGITSTRIP_CC) + flags + "-o pens pens.c set.c && ./pens > pens.txt"));
        EXPECT_EQ(ReadText(m_folder.Path("pens.txt")), expected);
    }
}

// Every text file carries the font's notice in its opening comment, as the font states it: DejaVu
// Sans's copyright, licence and URL; a notice with a bell, a right-to-left override, a comment's end, a
// trigraph and a long line, made printable and wrapped; a BDF font's COPYRIGHT and NOTICE; and a line
// saying so for a font that states none. The files still build warning-free as C99 and C++11.
TEST_F(FirmwareFiles, TextFilesCarryTheFontsNotice) {
    const std::string opening = " *\n * The font's copyright and licence, as it states them:\n";
    const struct {
        const char* what;
        const char* file;
        const char* face;
        const char* size;                // the bitmap font's strike is 8 pixels tall: 6 points at 96 dpi
        std::vector<std::string> notice; // lines that follow one another in the comment
    } cases[] = {
        {"DejaVu Sans",
         DIGITSTRIP_PINNED_FONT,
         "DejaVu Sans",
         "10",
         {opening + " *     Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n",
          " *     Bitstream Vera Fonts Copyright\n",
          " *     copy of one or more of the Font Software typefaces may be sold by itself.\n",
          " *     http://dejavu.sourceforge.net/wiki/index.php/License\n *\n"}},
        {"a notice to make printable",
         DIGITSTRIP_NOTICE_FONT,
         "Digitstrip Notice Sans",
         "10",
         {opening + " *     \u00A9 2026 DigitstripU+0007 Tests U+202EevilU+202C * / end\n"
                    " *     Line one of the licence.\n"
                    " *     The second line is a long one, longer than any line of a comment may be, so that "
                    "it wraps at\n"
                    " *     a space.\n"
                    " *\n"
                    " *     After a blank line? ?/\n"
                    " *     https://example.invalid/licence\n"
                    " *\n"}},
        {"a BDF font",
         DIGITSTRIP_BITMAP_FONT,
         "Digitstrip Bitmap",
         "6",
         {opening + " *     Copyright 2026 the Digitstrip tests\n *     Free to use in the tests.\n *\n"}},
        {"no notice",
         DIGITSTRIP_TEST_FONT,
         "Digitstrip Test Sans",
         "10",
         {" * Offset: 0,0\n *\n * The font states no copyright or licence.\n *\n"}},
    };
    const std::string flags = " -Wall -Wextra -Wpedantic -Werror -c -o built.o ";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(Shell("rm -f set*"));
        ASSERT_TRUE(Export({c.file, c.face},
                           {"--chars", "01", "--size", c.size, "--name", "set", "--form", "none",
                            "--c-source", "set.c", "--c-header", "set.h", "--gfx-font", "set_font.h",
                            "--u8g2-font", "set_u8g2.c", "--lvgl-font", "set_lvgl.c"}))
            << ReadText(m_folder.Path("err"));
        for (const char* file : {"set.c", "set.h", "set_font.h", "set_u8g2.c", "set_lvgl.c"}) {
            const std::string text = ReadText(m_folder.Path(file));
            std::size_t at = 0;
            for (const std::string& lines : c.notice) {
                at = text.find(lines, at);
                ASSERT_NE(at, std::string::npos) << file << " lacks\n"
                                                 << lines << "\nin\n"
                                                 << text.substr(0, 600);
            }
            EXPECT_LT(at, text.find("*/")) << file << ": the notice stands in the opening comment";
        }
        for (const std::string& compile :
             {std::string(DIGITSTRIP_CC) + " -std=c99 -Wtrigraphs" + flags + "set.c",
              std::string(DIGITSTRIP_CXX) + " -std=c++11 -x c++" + flags + "set.c",
              std::string(DIGITSTRIP_CC) + " -std=c99" + flags + "set_u8g2.c"}) {
            EXPECT_TRUE(Shell(compile)) << compile;
        }
    }
}

// Two sets of other names, each with its header and GFX font, build into one program as C and as C++.
TEST_F(FirmwareFiles, TwoNamedSetsLinkIntoOneProgram) {
    for (const char* name : {"small", "large"}) {
        const std::string n = name;
        ASSERT_TRUE(
            Export(kFaces[0], {"--size", n == "small" ? "12" : "20", "--name", n, "--c-source", n + ".c",
                               "--c-header", n + ".h", "--gfx-font", n + "_font.h", "--dest", "s-"}))
            << ReadText(m_folder.Path("err"));
    }
    std::ofstream(m_folder.Path("main.c"))
        << "#include \"small.h\"\n#include \"large.h\"\n"
           "typedef struct { uint16_t o; uint8_t w, h, x; int8_t dx, dy; } GFXglyph;\n"
           "typedef struct { uint8_t *b; GFXglyph *g; uint16_t f, l; uint8_t y; } GFXfont;\n"
           "#include \"small_font.h\"\n#include \"large_font.h\"\n"
           "int main(void) {\n"
           "    return SMALL_BYTES == LARGE_BYTES && small_digits[8][20] == large_digits[8][20] &&\n"
           "           small_gfx_font.g[8].h == large_gfx_font.g[8].h;\n"
           "}\n";
    const std::string flags = " -Wall -Wextra -Wpedantic -Wbidi-chars=any -Werror -o both ";
    EXPECT_TRUE(Shell(std::string(DIGITSTRIP_CC) + " -std=c99" + flags + "main.c small.c large.c && ./both"));
    EXPECT_TRUE(Shell(std::string(DIGITSTRIP_CXX) + " -std=c++17 -x c++" + flags +
                      "main.c small.c large.c && ./both"));
}

// Every format for the names clock and clock_font, the second what digitstrip_add_font(TARGET
// clock-font) names: every header of both in two files of one program, each source built once, as C and
// as C++ (the LVGL fonts as C), warning-free. No symbol or macro of one format or name is another's, and
// every font that defines data is used from two files.
TEST_F(FirmwareFiles, EveryFormatOfTwoNamesBuildsIntoOneProgram) {
    for (const std::string n : {"clock", "clock_font"}) {
        ASSERT_TRUE(
            Export(kFaces[0], {"--chars", "0123456789:", "--name", n, "--form", "none", "--c-source",
                               n + ".c", "--c-header", n + ".h", "--gfx-font", n + "_gfx.h", "--u8g2-font",
                               n + "_u8g2.c", "--u8g2-header", n + "_u8g2.h", "--lvgl-font", n + "_lvgl.c"}))
            << ReadText(m_folder.Path("err"));
    }
    const std::string headers =
        "#include \"clock.h\"\n#include \"clock_font.h\"\n"
        "#include \"clock_u8g2.h\"\n#include \"clock_font_u8g2.h\"\n"
        "typedef struct { uint16_t o; uint8_t w, h, x; int8_t dx, dy; } GFXglyph;\n"
        "typedef struct { uint8_t *b; GFXglyph *g; uint16_t f, l; uint8_t y; } GFXfont;\n"
        "#include \"clock_gfx.h\"\n#include \"clock_font_gfx.h\"\n"
        "#ifndef __cplusplus\n#include \"lvgl.h\"\n"
        "LV_FONT_DECLARE(clock_lvgl_font)\nLV_FONT_DECLARE(clock_font_lvgl_font)\n#endif\n";
    // Each file reads every font of both names; main adds what the other returns.
    const std::string reads =
        "    return clock_glyphs[10][0] + clock_font_glyphs[10][0] + clock_code_glyph_numbers[0] +\n"
        "           clock_font_code_glyph_numbers[0] + clock_u8g2_font[0] + clock_font_u8g2_font[0] +\n"
        "           clock_gfx_font.y + clock_font_gfx_font.y + CLOCK_BASELINE_ROW + CLOCK_FONT_BASELINE_ROW "
        "+\n"
        "           CLOCK_CURSOR_ROW + CLOCK_FONT_CURSOR_ROW + CLOCK_BYTES + CLOCK_FONT_BYTES\n"
        "#ifndef __cplusplus\n"
        "           + clock_lvgl_font.line_height + clock_font_lvgl_font.line_height\n"
        "#endif\n"
        "        ;\n";
    std::ofstream(m_folder.Path("other.c")) << headers << "int other(void);\nint other(void) {\n"
                                            << reads << "}\n";
    std::ofstream(m_folder.Path("main.c"))
        << headers << "#include <stdio.h>\nint other(void);\n"
        << "static int reads(void) {\n"
        << reads << "}\n"
        << "#ifndef __cplusplus\n"
           "bool lv_font_get_glyph_dsc_fmt_txt(const lv_font_t* f, lv_font_glyph_dsc_t* d, uint32_t a, "
           "uint32_t b) {\n"
           "    (void)f; (void)d; (void)a; (void)b; return false;\n}\n"
           "const void* lv_font_get_bitmap_fmt_txt(lv_font_glyph_dsc_t* g, lv_draw_buf_t* d) {\n"
           "    (void)g; (void)d; return NULL;\n}\n"
           "#endif\n"
           "int main(void) {\n"
           "    printf(\"%d %d %d\\n\", reads() == other(), clock_u8g2_font[0], clock_font_u8g2_font[0]);\n"
           "    return 0;\n}\n";
    ASSERT_TRUE(Shell("rm -rf sys && mkdir sys && cp " +
                      Quoted(std::string(DIGITSTRIP_LVGL_HEADERS) + "/lvgl_v9/lvgl.h") + " sys/"));
    const std::string flags = " -Wall -Wextra -Wpedantic -Werror -isystem sys -DLV_LVGL_H_INCLUDE_SIMPLE ";
    const std::string lvgl = std::string(DIGITSTRIP_CC) + " -std=c99" + flags + "-c clock_lvgl.c -o a.o && " +
                             DIGITSTRIP_CC + " -std=c99" + flags + "-c clock_font_lvgl.c -o b.o";
    ASSERT_TRUE(Shell(lvgl)) << lvgl;
    const std::string sources = " main.c other.c clock.c clock_font.c clock_u8g2.c clock_font_u8g2.c";
    for (const std::string& build :
         {std::string(DIGITSTRIP_CC) + " -std=c99" + flags + "-o all" + sources + " a.o b.o",
          std::string(DIGITSTRIP_CXX) + " -std=c++17 -x c++" + flags + "-o all" + sources}) {
        EXPECT_TRUE(Shell(build + " 2>build.txt && ./all > all.txt")) << build << "\n"
                                                                      << ReadText(m_folder.Path("build.txt"));
        EXPECT_EQ(ReadText(m_folder.Path("all.txt")), "1 11 11\n") << build;
    }
}

// The C source on its own declares its table extern before defining it, so that compiled as C++ (where
// a const has internal linkage by default) the table still reaches another file that declares it.
TEST_F(FirmwareFiles, TheCSourceAloneLinksAsCxx) {
    ASSERT_TRUE(Export(kFaces[0], {"--name", "solo", "--form", "none", "--c-source", "solo.c"}));
    std::ofstream(m_folder.Path("main.c")) << "#include <stdint.h>\n"
                                              "extern const uint8_t *const solo_digits[10];\n"
                                              "int main(void) { return solo_digits[8][20] == 0 ? 1 : 0; }\n";
    const std::string build = std::string(DIGITSTRIP_CXX) +
                              " -std=c++17 -x c++ -Wall -Wextra -Werror -o solo main.c solo.c && ./solo";
    EXPECT_TRUE(Shell(build)) << build;
}

// Each text file carries the font's notice when it is the only file of the run.
TEST_F(FirmwareFiles, EachTextFileAloneCarriesTheNotice) {
    const std::string notice = " *     Copyright (c) 2003 by Bitstream, Inc. All Rights Reserved.\n";
    for (const std::vector<std::string>& files : {std::vector<std::string>{"--c-source", "alone.c"},
                                                  {"--c-source", "alone.c", "--c-header", "alone.h"},
                                                  {"--gfx-font", "alone.h"},
                                                  {"--u8g2-font", "alone.c"},
                                                  {"--u8g2-font", "alone.c", "--u8g2-header", "alone.h"},
                                                  {"--lvgl-font", "alone.c"}}) {
        SCOPED_TRACE(files[0] + (files.size() > 2 ? " " + files[2] : std::string()));
        ASSERT_TRUE(Shell("rm -f alone.*"));
        std::vector<std::string> args = {"--form", "none"};
        args.insert(args.end(), files.begin(), files.end());
        ASSERT_TRUE(Export(kFaces[0], args)) << ReadText(m_folder.Path("err"));
        for (std::size_t n = 1; n < files.size(); n += 2) {
            EXPECT_NE(ReadText(m_folder.Path(files[n])).find(notice), std::string::npos) << files[n];
        }
    }
}

// The fonts' baseline is the drawing's: an offset moves it down by its y and never by its x, in the
// u8g2 font's NAME_BASELINE_ROW, the GFX font's NAME_CURSOR_ROW and the LVGL font's base_line (counted
// up from the line's bottom).
TEST_F(FirmwareFiles, TheOffsetMovesTheBaselineByItsYOnly) {
    const auto rows = [this](const std::string& offset) {
        EXPECT_TRUE(
            Export(kFaces[0], {"--offset=" + offset, "--name", "set", "--form", "none", "--gfx-font",
                               "set_gfx.h", "--u8g2-font", "set_u8g2.c", "--lvgl-font", "set_lvgl.c"}));
        const auto number = [this](const char* file, const std::string& before) {
            const std::string text = ReadText(m_folder.Path(file));
            const std::size_t at = text.find(before);
            return at == std::string::npos ? -1000 : std::stoi(text.substr(at + before.size()));
        };
        return std::vector<int>{number("set_u8g2.c", "\n#define SET_BASELINE_ROW "),
                                number("set_gfx.h", "\n#define SET_CURSOR_ROW "),
                                number("set_lvgl.c", "\n    .base_line = ")};
    };
    const std::vector<int> none = rows("0,0");
    ASSERT_NE(none[0], -1000);
    EXPECT_EQ(none[1], none[0] - 1);
    EXPECT_EQ(none[2], 32 - none[0]);
    EXPECT_EQ(rows("5,0"), none);
    EXPECT_EQ(rows("0,5"), (std::vector<int>{none[0] + 5, none[1] + 5, none[2] - 5}));
}

// With --progmem the same source builds for an AVR with every array in program memory, nothing in RAM;
// so do the GFX font and the u8g2 font.
TEST_F(FirmwareFiles, ProgmemPutsTheArraysInAnAvrsProgramMemory) {
    const std::string avr = DIGITSTRIP_AVR_CC;
    if (avr.empty()) {
        GTEST_SKIP() << "no avr-gcc (scripts/install-deps installs gcc-avr)";
    }
    ASSERT_TRUE(
        Export(kFaces[0], {"--chars", kSets[1], "--name", "clock", "--progmem", "--c-source", "clock.c",
                           "--c-header", "clock.h", "--gfx-font", "clock_font.h", "--u8g2-font",
                           "clock_u8g2.c", "--u8g2-header", "clock_u8g2.h", "--dest", "s-"}));
    std::ofstream(m_folder.Path("font.c"))
        << "#include <stdint.h>\n"
           "typedef struct { uint16_t o; uint8_t w, h, x; int8_t dx, dy; } GFXglyph;\n"
           "typedef struct { uint8_t *b; GFXglyph *g; uint16_t f, l; uint8_t y; } GFXfont;\n"
           "#include \"clock_font.h\"\n"
           "const GFXfont *chosen(void) { return &clock_gfx_font; }\n";
    const std::string size = avr.substr(0, avr.size() - 3) + "size";
    for (const char* file : {"clock", "font", "clock_u8g2"}) {
        SCOPED_TRACE(file);
        ASSERT_TRUE(Shell(avr + " -mmcu=atmega328p -std=c99 -Os -Wall -Wextra -Wpedantic -Werror -c " + file +
                          ".c -o avr.o && " + size + " -A avr.o > sections"));
        // "section size addr" lines: what lands in RAM must be empty.
        std::istringstream lines(ReadText(m_folder.Path("sections")));
        std::map<std::string, long> sizes;
        long progmem = 0; // .progmem.data, or a section of the u8g2 font's own (.progmem.clock_u8g2_font)
        std::string section;
        long bytes = 0;
        long address = 0;
        for (std::string line; std::getline(lines, line);) {
            if (std::istringstream(line) >> section >> bytes >> address) {
                sizes[section] = bytes;
                progmem += section.rfind(".progmem.", 0) == 0 ? bytes : 0;
            }
        }
        EXPECT_GT(progmem, 0);
        for (const char* ram : {".data", ".rodata", ".bss"}) {
            EXPECT_EQ(sizes[ram], 0) << ram;
        }
    }
}

} // namespace
