// SPDX-License-Identifier: MIT
#pragma once

// A bitmap-only font of one strike written by the test itself: BDF is plain text, and FreeType and
// fontconfig read it as they read PCF, so the tests own every pixel of their bitmap faces.

#include <cstdio>
#include <string>
#include <vector>

namespace test_support {

// One glyph: its rows top down, '#' for ink, all of one width, with its bottom-left pixel at (left,
// bottom) from the pen on the baseline (y up, as BDF counts), and its advance.
struct BdfGlyph {
    char32_t code;
    std::vector<std::string> rows;
    int left = 0;
    int bottom = 0;
    int advance = 6;
};

// A BDF font of the family with one strike of pixelSize pixels, ascent rows above the baseline and
// descent below it, and optionally an underline row and thickness (X fonts' UNDERLINE_POSITION, rows
// below the baseline; 0 thickness leaves both out).
inline std::string BdfFont(const std::string& family, int pixelSize, int ascent, int descent,
                           const std::vector<BdfGlyph>& glyphs, int underlinePosition = 0,
                           int underlineThickness = 0) {
    const std::string size = std::to_string(pixelSize);
    std::string text = "STARTFONT 2.1\nFONT -Digitstrip-" + family + "-Medium-R-Normal--" + size + "-" +
                       std::to_string(pixelSize * 10) + "-72-72-C-60-ISO10646-1\nSIZE " + size +
                       " 72 72\nFONTBOUNDINGBOX " + size + " " + std::to_string(ascent + descent) + " 0 -" +
                       std::to_string(descent) + "\n";
    std::vector<std::string> properties = {
        "FAMILY_NAME \"" + family + "\"",        "PIXEL_SIZE " + size,
        "FONT_ASCENT " + std::to_string(ascent), "FONT_DESCENT " + std::to_string(descent),
        "CHARSET_REGISTRY \"ISO10646\"",         "CHARSET_ENCODING \"1\""};
    if (underlineThickness > 0) {
        properties.push_back("UNDERLINE_POSITION " + std::to_string(underlinePosition));
        properties.push_back("UNDERLINE_THICKNESS " + std::to_string(underlineThickness));
    }
    text += "STARTPROPERTIES " + std::to_string(properties.size()) + "\n";
    for (const std::string& property : properties) {
        text += property + "\n";
    }
    text += "ENDPROPERTIES\nCHARS " + std::to_string(glyphs.size()) + "\n";
    for (const BdfGlyph& glyph : glyphs) {
        const int width = glyph.rows.empty() ? 0 : static_cast<int>(glyph.rows.front().size());
        const int height = static_cast<int>(glyph.rows.size());
        text += "STARTCHAR u" + std::to_string(static_cast<unsigned>(glyph.code)) + "\nENCODING " +
                std::to_string(static_cast<unsigned>(glyph.code)) + "\nSWIDTH 500 0\nDWIDTH " +
                std::to_string(glyph.advance) + " 0\nBBX " + std::to_string(width) + " " +
                std::to_string(height) + " " + std::to_string(glyph.left) + " " +
                std::to_string(glyph.bottom) + "\nBITMAP\n";
        for (const std::string& row : glyph.rows) {
            std::string bytes;
            for (int byte = 0; byte < (width + 7) / 8; ++byte) {
                unsigned value = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const std::size_t column =
                        static_cast<std::size_t>(byte) * 8 + static_cast<std::size_t>(bit);
                    if (column < row.size() && row[column] == '#') {
                        value |= 0x80u >> bit;
                    }
                }
                char hex[3];
                std::snprintf(hex, sizeof hex, "%02X", value);
                bytes += hex;
            }
            text += bytes + "\n";
        }
        text += "ENDCHAR\n";
    }
    return text + "ENDFONT\n";
}

} // namespace test_support
