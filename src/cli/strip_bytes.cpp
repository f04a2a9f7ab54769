/*
 * Turns ten digit strips into the bytes a page-addressed display takes, either as the text of a C
 * file or as one raw run. DisplayBytes packs each strip row into a byte and both outputs are built
 * from it, so they hold the same bytes in the same order. The C text also draws each digit back
 * from its strip, inside a comment. The functions share no state and write no file: the caller
 * gets the result as a value.
 */
#include "cli/strip_bytes.h"

#include "glyphs/digit_cells.h"
#include "glyphs/export.h"

#include <cstdio>

namespace cli {

namespace {

constexpr int kColumns = glyphs::kWindowCell.width; // columns of one page
// 72 bytes at 18 columns a page give 4 pages.
constexpr int kPages = kStripBytes / kColumns;

// Each bit is tested on its own, so bold with italic gives "bold, italic". No bit set gives
// "regular", and a bit other than these three adds no word.
std::string StyleText(image::TFontStyles style) {
    std::string text;
    const auto add = [&text](const char* word) {
        text += text.empty() ? "" : ", ";
        text += word;
    };
    if ((style & image::fsBold) != 0) {
        add("bold");
    }
    if ((style & image::fsItalic) != 0) {
        add("italic");
    }
    if ((style & image::fsUnderline) != 0) {
        add("underline");
    }
    return text.empty() ? "regular" : text;
}

std::string Hex(std::uint8_t byte) {
    // "0x", two digits and the terminator take 5 of the 8 bytes.
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(byte));
    return text;
}

// The digit drawn back from its strip, one line of "#" (ink) and "." per cell row.
std::string DigitDrawing(const image::TBitmap& strip) {
    image::TBitmap loaded = strip;
    image::TBitmap digit;
    glyphs::ReassembleStrip(loaded, digit);
    std::string text;
    for (int y = 0; y < digit.Height(); ++y) {
        // Each row continues the block comment that CSource opened. After this prefix a row holds
        // only "#" and ".", so the drawing cannot end that comment.
        text += " * ";
        for (int x = 0; x < digit.Width(); ++x) {
            text += image::IsWhiteBit(digit.Pixel(x, y)) ? '.' : '#';
        }
        text += '\n';
    }
    return text;
}

} // namespace

TStripBytes DisplayBytes(const image::TBitmap& strip) {
    TStripBytes bytes{};
    for (int row = 0; row < kStripBytes; ++row) {
        unsigned byte = 0;
        for (int column = 0; column < glyphs::kStripWidth; ++column) {
            if (!image::IsWhiteBit(strip.Pixel(column, row))) {
                // Column 0 lands in bit 7 and column 7 in bit 0: ink in just those two gives 0x80
                // | 0x01 = 0x81.
                byte |= 0x80u >> column;
            }
        }
        bytes[static_cast<std::size_t>(row)] = static_cast<std::uint8_t>(byte);
    }
    return bytes;
}

std::string CommentSafe(const std::string& text) {
    std::string safe;
    for (const char c : text) {
        // Where char is signed, a UTF-8 byte above 0x7F is negative and would pass for a control
        // character; as unsigned it is kept.
        const auto byte = static_cast<unsigned char>(c);
        const char kept = byte < 0x20 || byte == 0x7F ? '?' : c;
        // A space between "*" and "/" in either order keeps the comment whole.
        if (!safe.empty() && ((safe.back() == '*' && kept == '/') || (safe.back() == '/' && kept == '*'))) {
            safe += ' ';
        }
        safe += kept;
    }
    return safe;
}

std::string CSource(const std::array<image::TBitmap, 10>& strips, const SourceHeader& header) {
    std::string text;
    text += "/* The digits 0-9 for a page-addressed monochrome display, made by digitstrip-cli.\n";
    text += " *\n";
    text += " * Face:   " + CommentSafe(header.face) + "\n";
    text +=
        " * Size:   " + std::to_string(header.size) + " points at " + std::to_string(header.dpi) + " dpi\n";
    text += " * Style:  " + StyleText(header.style) + "\n";
    text += " * Offset: " + std::to_string(header.offsetX) + "," + std::to_string(header.offsetY) + "\n";
    text += " *\n";
    text += " * Each digit is 18 x 32 pixels in 72 bytes: four pages of 18 columns, page 0 on top.\n";
    text += " * Byte 18 * page + column holds 8 vertical pixels of that column, bit 0 on top;\n";
    text += " * a set bit is ink.\n";
    text += " *\n";
    const std::string table = header.name + "_digits";
    text += " * The table is the file's one external name; elsewhere declare it as\n";
    text += " *     extern const uint8_t *const " + table + "[10];\n";
    text += " */\n\n";
    text += "#include <stdint.h>\n";
    for (int n = 0; n < 10; ++n) {
        const image::TBitmap& strip = strips[static_cast<std::size_t>(n)];
        text += "\n/* " + std::to_string(n) + "\n" + DigitDrawing(strip) + " */\n";
        text += "static const uint8_t " + header.name + "_digit_" + std::to_string(n) + "[72] = {\n";
        const TStripBytes bytes = DisplayBytes(strip);
        for (int page = 0; page < kPages; ++page) {
            text += "   ";
            for (int column = 0; column < kColumns; ++column) {
                text += ' ';
                // Page 2, column 5 is byte 2 * 18 + 5 = 41, the layout the header comment
                // describes.
                text += Hex(bytes[static_cast<std::size_t>(page * kColumns + column)]);
                text += ',';
            }
            text += "\n";
        }
        text += "};\n";
    }
    text += "\nextern const uint8_t *const " + table + "[10];\n";
    text += "const uint8_t *const " + table + "[10] = {\n";
    for (int n = 0; n < 10; ++n) {
        text += "    " + header.name + "_digit_" + std::to_string(n) + ",\n";
    }
    text += "};\n";
    return text;
}

std::vector<std::uint8_t> BinBytes(const std::array<image::TBitmap, 10>& strips) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(10 * kStripBytes);
    for (const image::TBitmap& strip : strips) {
        const TStripBytes digit = DisplayBytes(strip);
        // Digit n starts at byte 72 * n, so digit 3 starts at 216.
        bytes.insert(bytes.end(), digit.begin(), digit.end());
    }
    return bytes;
}

} // namespace cli
