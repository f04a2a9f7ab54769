#include "glyphs/byte_files.h"

#include "glyphs/export.h"

#include <cstdio>
#include <span>

namespace glyphs {

namespace {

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

// A count as a word where English would write one.
std::string CountText(int count) {
    static constexpr const char* kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                             "six", "seven", "eight", "nine",  "ten"};
    return count >= 0 && count < static_cast<int>(std::size(kWords)) ? kWords[count] : std::to_string(count);
}

std::string Hex(std::uint8_t byte) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", static_cast<unsigned>(byte));
    return text;
}

// The cell, one line of "#" (ink) and "." per row.
std::string Drawing(const image::TBitmap& cell, const TCellGeometry& geometry) {
    std::string text;
    for (int y = 0; y < geometry.height; ++y) {
        text += " * ";
        for (int x = 0; x < geometry.width; ++x) {
            text += image::IsWhiteBit(cell.Pixel(x, y)) ? '.' : '#';
        }
        text += '\n';
    }
    return text;
}

} // namespace

std::string CommentSafe(const std::string& text) {
    std::string safe;
    for (const char c : text) {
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

std::string CSource(const TCells& cells, const TDrawingState& state, const std::string& name) {
    const TCellGeometry& cell = state.cell;
    const std::string width = std::to_string(cell.width);
    const std::string cellBytes = std::to_string(cell.width * cell.Pages());
    const std::string count = std::to_string(cells.size());
    std::string text;
    text += "/* The digits 0-9 for a page-addressed monochrome display, made by digitstrip-cli.\n";
    text += " *\n";
    text += " * Face:   " + CommentSafe(state.face) + "\n";
    text += " * Size:   " + std::to_string(state.size) + " points at " + std::to_string(state.dpi) + " dpi\n";
    text += " * Style:  " + StyleText(state.style) + "\n";
    text += " * Offset: " + std::to_string(state.offsetX) + "," + std::to_string(state.offsetY) + "\n";
    text += " *\n";
    text += " * Each digit is " + width + " x " + std::to_string(cell.height) + " pixels in " + cellBytes +
            " bytes: " + CountText(cell.Pages()) + " pages of " + width + " columns, page 0 on top.\n";
    text += " * Byte " + width + " * page + column holds 8 vertical pixels of that column, bit 0 on top;\n";
    text += " * a set bit is ink.\n";
    text += " *\n";
    const std::string table = name + "_digits";
    text += " * The table is the file's one external name; elsewhere declare it as\n";
    text += " *     extern const uint8_t *const " + table + "[" + count + "];\n";
    text += " */\n\n";
    text += "#include <stdint.h>\n";
    for (std::size_t n = 0; n < cells.size(); ++n) {
        const std::string digit = std::to_string(n);
        text += "\n/* " + digit + "\n" + Drawing(*cells[n], cell) + " */\n";
        text += "static const uint8_t " + name + "_digit_" + digit + "[" + cellBytes + "] = {\n";
        const std::vector<std::uint8_t> bytes = CellBytes(*cells[n], cell);
        for (std::size_t start = 0; start < bytes.size(); start += static_cast<std::size_t>(cell.width)) {
            text += "   ";
            for (const std::uint8_t byte :
                 std::span(bytes).subspan(start, static_cast<std::size_t>(cell.width))) {
                text += ' ';
                text += Hex(byte);
                text += ',';
            }
            text += "\n";
        }
        text += "};\n";
    }
    text += "\nextern const uint8_t *const " + table + "[" + count + "];\n";
    text += "const uint8_t *const " + table + "[" + count + "] = {\n";
    for (std::size_t n = 0; n < cells.size(); ++n) {
        text += "    " + name + "_digit_" + std::to_string(n) + ",\n";
    }
    text += "};\n";
    return text;
}

std::vector<std::uint8_t> BinBytes(const TCells& cells, const TCellGeometry& geometry) {
    std::vector<std::uint8_t> bytes;
    for (const image::TBitmap* cell : cells) {
        const std::vector<std::uint8_t> cellBytes = CellBytes(*cell, geometry);
        bytes.insert(bytes.end(), cellBytes.begin(), cellBytes.end());
    }
    return bytes;
}

} // namespace glyphs
