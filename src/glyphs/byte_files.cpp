#include "glyphs/byte_files.h"

#include "glyphs/digit_cells.h"
#include "glyphs/export.h"

#include <algorithm>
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

// "0x" and two lower-case hex digits; a C source holds one per byte, too many for printf's parsing.
std::string Hex(std::uint8_t byte) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    return {'0', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

// The cell, one line of "#" (ink) and "." per row, added to text.
void AddDrawing(std::string& text, const image::TBitmap& cell, const TCellGeometry& geometry) {
    for (int y = 0; y < geometry.height; ++y) {
        text += " * ";
        for (int x = 0; x < geometry.width; ++x) {
            text += image::IsWhiteBit(cell.Pixel(x, y)) ? '.' : '#';
        }
        text += '\n';
    }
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

std::string CSource(const TCells& cells, const TDrawingState& state, const std::string& name,
                    TByteLayout layout, std::span<const image::TPoint> origins) {
    const TCellGeometry& cell = state.cell;
    const bool pages = layout == TByteLayout::PageLsb || layout == TByteLayout::PageMsb;
    const bool lsbFirst = layout == TByteLayout::PageLsb || layout == TByteLayout::RowLsb;
    const bool theDigits = state.characters == kDigits;
    const bool allDigits = std::all_of(state.characters.begin(), state.characters.end(),
                                       [](char32_t c) { return c >= U'0' && c <= U'9'; });
    const std::string glyph = allDigits ? "digit" : "character";
    const std::string width = std::to_string(cell.width);
    const std::size_t lineBytes = LineByteCount(cell, layout);
    const std::string cellBytes = std::to_string(CellByteCount(cell, layout));
    const std::string count = std::to_string(cells.size());
    std::string characters;
    for (const char32_t c : state.characters) {
        characters += Utf8(c);
    }
    std::string text;
    // Room for each cell's drawing and bytes, so that a large set is not copied over and over.
    text.reserve(2048 + cells.size() * (256 + static_cast<std::size_t>(cell.height) * (cell.width + 4) +
                                        CellByteCount(cell, layout) * 6));
    text += "/* The " +
            (theDigits ? std::string("digits 0-9") : "characters \"" + CommentSafe(characters) + "\"") +
            " for a " + (pages ? "page" : "row") + "-addressed monochrome display, made by digitstrip-cli.\n";
    text += " *\n";
    text += " * Face:   " + CommentSafe(state.face) + "\n";
    text += " * Size:   " + std::to_string(state.size) + " points at " + std::to_string(state.dpi) + " dpi\n";
    text += " * Style:  " + StyleText(state.style) + "\n";
    text += origins.empty()
                ? " * Offset: " + std::to_string(state.offsetX) + "," + std::to_string(state.offsetY) + "\n"
                : std::string(" * Offset: centred, each " + glyph + "'s own beside its drawing\n");
    text += " *\n";
    const std::string pixels =
        " is " + width + " x " + std::to_string(cell.height) + " pixels in " + cellBytes + " bytes: ";
    if (pages) {
        text += " * Each " + glyph + pixels + CountText(cell.Pages()) + " pages of " + width +
                " columns, page 0 on top.\n";
        text += " * Byte " + width + " * page + column holds 8 vertical pixels of that column, bit " +
                (lsbFirst ? "0" : "7") + " on top;\n";
        text += cell.height % 8 == 0 ? " * a set bit is ink.\n"
                                     : " * a set bit is ink; the bits below the cell's last row are 0.\n";
    } else {
        const std::string rowBytes = std::to_string(lineBytes);
        text += " * Each " + glyph + pixels + CountText(cell.height) + " rows of " + rowBytes +
                (lineBytes == 1 ? " byte" : " bytes") + ", row 0 on top.\n";
        text += " * Byte " + rowBytes + " * row + k holds 8 pixels of that row, columns 8k to 8k + 7,\n";
        text += std::string(" * the leftmost in bit ") + (lsbFirst ? "0" : "7") +
                "; a set bit is ink, padding bits are 0.\n";
    }
    text += " *\n";
    const std::string table = name + (allDigits ? "_digits" : "_glyphs");
    text += " * The table is the file's one external name; elsewhere declare it as\n";
    text += " *     extern const uint8_t *const " + table + "[" + count + "];\n";
    text += " */\n\n";
    text += "#include <stdint.h>\n";
    const auto arrayName = [&name](char32_t c) {
        return c >= U'0' && c <= U'9' ? name + "_digit_" + CharacterTag(c)
                                      : name + "_char_" + CharacterTag(c);
    };
    for (std::size_t n = 0; n < cells.size(); ++n) {
        const char32_t c = state.characters[n];
        // Built by appending: GCC 12 at -O3 takes "text" + std::string for an overlapping copy.
        std::string title;
        if (c >= U'0' && c <= U'9') {
            title = CharacterTag(c);
        } else {
            if (c >= 0x20 && c != 0x7F) {
                title += '"';
                title += CommentSafe(Utf8(c));
                title += "\" ";
            }
            title += "U+";
            title += CharacterTag(c).substr(1);
        }
        if (!origins.empty()) {
            title += ", offset " + std::to_string(origins[n].X) + "," + std::to_string(origins[n].Y);
        }
        text += "\n/* " + title + "\n";
        AddDrawing(text, *cells[n], cell);
        text += " */\n";
        text += "static const uint8_t " + arrayName(c) + "[" + cellBytes + "] = {\n";
        const std::vector<std::uint8_t> bytes = CellBytes(*cells[n], cell, layout);
        for (std::size_t start = 0; start < bytes.size(); start += lineBytes) {
            text += "   ";
            for (const std::uint8_t byte : std::span(bytes).subspan(start, lineBytes)) {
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
        text += "    " + arrayName(state.characters[n]) + ",\n";
    }
    text += "};\n";
    return text;
}

std::vector<std::uint8_t> BinBytes(const TCells& cells, const TCellGeometry& geometry, TByteLayout layout) {
    std::vector<std::uint8_t> bytes;
    for (const image::TBitmap* cell : cells) {
        const std::vector<std::uint8_t> cellBytes = CellBytes(*cell, geometry, layout);
        bytes.insert(bytes.end(), cellBytes.begin(), cellBytes.end());
    }
    return bytes;
}

} // namespace glyphs
