/*
 * Turns drawn glyph cells into what a display program can hold: a C source, its optional header,
 * an Adafruit GFX font header, or raw bytes. The functions build and return strings or byte
 * vectors, and write no file themselves. Cells, characters and, where given, origins are parallel
 * lists: place n in one belongs to place n in the others. CSource and CHeader take names, types
 * and array sizes from the same helpers (TableName, LookupOf, MacroPrefix), so a pair fits
 * together only when both get the same state and files. GfxFont crops each cell to its ink and
 * throws base::Failure when the result would not fit the library's fields.
 */
#include "glyphs/byte_files.h"

#include "base/failure.h"
#include "base/utf.h"
#include "fonts/text_renderer.h"
#include "glyphs/digit_cells.h"
#include "glyphs/export.h"

#include <algorithm>
#include <span>

namespace glyphs {

namespace {

// Joins the words for the set flags in a fixed order, so bold with italic gives "bold, italic";
// with none of the three flags set the result is "regular".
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
    // The place in the array is the number itself, so the words must stay in order from 0. A count
    // of 8 gives "eight"; 11 and above, or a negative count, come out in digits.
    static constexpr const char* kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                             "six", "seven", "eight", "nine",  "ten"};
    return count >= 0 && count < static_cast<int>(std::size(kWords)) ? kWords[count] : std::to_string(count);
}

// "0x" and two lower-case hex digits; a C source holds one per byte, too many for printf's parsing.
std::string Hex(std::uint8_t byte) {
    // The high four bits pick the first digit and the low four the second: 0x3C gives "0x3c".
    static constexpr char kHexDigits[] = "0123456789abcdef";
    return {'0', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

// The cell, one line of "#" (ink) and "." per row, added to text.
void AddDrawing(std::string& text, const image::TBitmap& cell, const TCellGeometry& geometry) {
    // Each row starts with " * " because the drawing stands inside a C comment. The rows hold only
    // "." and "#" after that, so they cannot end the comment early.
    for (int y = 0; y < geometry.height; ++y) {
        text += " * ";
        for (int x = 0; x < geometry.width; ++x) {
            text += image::IsWhiteBit(cell.Pixel(x, y)) ? '.' : '#';
        }
        text += '\n';
    }
}

// True for an empty set as well, since std::all_of finds no character that fails.
bool AllDigits(const TCharacterSet& characters) {
    return std::all_of(characters.begin(), characters.end(),
                       [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// The table of pointers to every glyph.
std::string TableName(const std::string& name, const TCharacterSet& characters) {
    // The source's definition and the header's declaration both get the name from here; a name
    // built elsewhere could differ and fail to link.
    return name + (AllDigits(characters) ? "_digits" : "_glyphs");
}

// CSource calls this twice for each character, once to define the array and once to list it in the
// table, so the result must depend on the name and code point alone.
std::string ArrayName(const std::string& name, char32_t c) {
    return c >= U'0' && c <= U'9' ? name + "_digit_" + CharacterTag(c) : name + "_char_" + CharacterTag(c);
}

// A code point as a C constant: "0x" and at least four upper-case hex digits.
std::string CodeHex(char32_t code) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string digits;
    // Walks the eight hex digits from the top. The lowest four are written in any case; a higher
    // one only once the value shifted down to it is not zero, which drops leading zeros but keeps
    // inner ones. So 0x41 gives "0x0041" and 0x100000 keeps its zeros.
    for (int shift = 28; shift >= 0; shift -= 4) {
        if (shift < 16 || (code >> shift) != 0) {
            digits += kHexDigits[(code >> shift) & 0xF];
        }
    }
    return "0x" + digits;
}

// The set sorted by code point, each with its glyph's place in the table, and the types that hold them.
struct TLookup {
    // Each pair is a code point and its n, the place the character has in the set and so in the
    // glyph table.
    std::vector<std::pair<char32_t, std::size_t>> sorted;
    // The lowest and highest code points; both stay 0 for an empty set.
    char32_t first = 0;
    char32_t last = 0;
    bool index = false; // the code points span at most kMaxIndexSpan
    std::string codeType;
    std::string glyphType;
    std::string none; // the glyph number that stands for no glyph: the largest of glyphType
};

// Sorting moves the pairs but not the n inside them, so the table can keep the set's order. For
// the set "BA" the pairs become (0x41, 1) and (0x42, 0).
TLookup LookupOf(const TCharacterSet& characters) {
    TLookup lookup;
    for (std::size_t n = 0; n < characters.size(); ++n) {
        lookup.sorted.emplace_back(characters[n], n);
    }
    std::sort(lookup.sorted.begin(), lookup.sorted.end());
    // front() and back() have no meaning on an empty vector.
    if (!lookup.sorted.empty()) {
        lookup.first = lookup.sorted.front().first;
        lookup.last = lookup.sorted.back().first;
    }
    // The number of index entries is last - first + 1, so a difference below kMaxIndexSpan means
    // at most kMaxIndexSpan entries.
    lookup.index = lookup.last - lookup.first < kMaxIndexSpan;
    lookup.codeType = lookup.last <= 0xFFFF ? "uint16_t" : "uint32_t";
    // The bound is strict so that the type's largest value stays free to mean "no glyph". With 254
    // characters n runs from 0 to 253 in a uint8_t and 255 is unused; 255 characters already take
    // uint16_t.
    if (characters.size() < 0xFF) {
        lookup.glyphType = "uint8_t";
        lookup.none = "255";
    } else if (characters.size() < 0xFFFF) {
        lookup.glyphType = "uint16_t";
        lookup.none = "65535";
    } else {
        lookup.glyphType = "uint32_t";
        lookup.none = "4294967295u";
    }
    return lookup;
}

// Values separated by commas, perLine to a line, each line indented.
void AddList(std::string& text, const std::vector<std::string>& values, std::size_t perLine) {
    for (std::size_t n = 0; n < values.size(); ++n) {
        text += n % perLine == 0 ? "    " : " ";
        text += values[n];
        text += ',';
        // A line ends when it is full or when the values run out. The two tests share one newline,
        // so a list that exactly fills its last line gets no blank line after it. Ten values at 8
        // to a line give lines of 8 and 2.
        if (n % perLine == perLine - 1 || n + 1 == values.size()) {
            text += '\n';
        }
    }
}

// NAME_PROGMEM: PROGMEM on an AVR, nothing elsewhere, so that one file builds for both.
std::string ProgmemMacro(const std::string& name) {
    // The macro carries the name given to the files, so generated files with different names can
    // be included together without defining the same macro twice.
    const std::string macro = MacroPrefix(name) + "_PROGMEM";
    return "\n#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#define " + macro +
           " PROGMEM\n#else\n#define " + macro + "\n#endif\n";
}

// The lines returned belong inside a comment that the caller has opened and will close.
std::string ProgmemReading(const std::string& table) {
    return " * On an AVR the arrays are in program memory: read the table's pointers with\n"
           " * pgm_read_ptr(&" +
           table +
           "[n]) and every byte with pgm_read_byte (or the pgm_read_word and\n"
           " * pgm_read_dword of its type).\n";
}

// The size as the renderer reads it: points; 0 the default size; a negative size the height of the
// character cell in pixels; a size that comes to no pixels at all the default again.
std::string SizeText(std::int32_t size, int dpi) {
    // Size 0 is tested before the height, so that it is told as the chosen default and not as a
    // size too small to draw. The height test then comes before the sign test, because a tiny size
    // of either sign falls back to the default.
    const std::string at = " at " + std::to_string(dpi) + " dpi";
    const std::string defaultSize = std::to_string(fonts::TextRenderer::kDefaultPoints) + " points";
    const std::int64_t height = fonts::HeightForSize(size, dpi);
    if (size == 0) {
        return "0 (the default, " + defaultSize + ")" + at;
    }
    if (height == 0) {
        return std::to_string(size) + at + " (less than half a pixel, so the default, " + defaultSize + ")";
    }
    if (size < 0) {
        return std::to_string(size) + at + " (a character cell " + std::to_string(height) + " pixels tall)";
    }
    return std::to_string(size) + (size == 1 ? " point" : " points") + at;
}

// The first lines of a generated file's comment, up to a blank line: the set, what the file holds it
// as, and how it was drawn; centred tells the offset of a set placed by origins.
std::string Opening(const TDrawingState& state, const std::string& holds,
                    std::span<const image::TPoint> origins, const std::string& centred) {
    // The characters may hold anything the user typed, so they pass through CommentSafe below
    // before they enter the comment.
    std::string characters;
    for (const char32_t c : state.characters) {
        characters += base::EncodeUtf8(c);
    }
    // The short wording needs exactly the set kDigits. Another set made of digits, such as "0123",
    // is quoted like any other. The text in holds follows without a gap, so it must bring its own
    // leading space.
    std::string text = "/* The " +
                       (state.characters == kDigits ? std::string("digits 0-9")
                                                    : "characters \"" + CommentSafe(characters) + "\"") +
                       holds + ", made by digitstrip-cli.\n";
    text += " *\n";
    text += " * Face:   " + CommentSafe(state.face) + "\n";
    text += " * Size:   " + SizeText(state.size, state.dpi) + "\n";
    text += " * Style:  " + StyleText(state.style) + "\n";
    // With origins each character has its own offset and no single pair would be true, so the
    // caller's phrase stands here and the numbers go elsewhere.
    text +=
        " * Offset: " +
        (origins.empty() ? std::to_string(state.offsetX) + "," + std::to_string(state.offsetY) : centred) +
        "\n";
    text += " *\n";
    return text;
}

// The comment that opens the C files, up to the line before its end: what was drawn, how, and how
// the bytes hold it.
std::string Description(const TDrawingState& state, const TCFiles& files,
                        std::span<const image::TPoint> origins) {
    const TCellGeometry& cell = state.cell;
    // The layout varies in two independent ways: bytes run down a page or along a row, and bit 0
    // or bit 7 comes first. Any layout that is not a page layout is described as rows.
    const bool pages = files.layout == TByteLayout::PageLsb || files.layout == TByteLayout::PageMsb;
    const bool lsbFirst = files.layout == TByteLayout::PageLsb || files.layout == TByteLayout::RowLsb;
    const std::string glyph = AllDigits(state.characters) ? "digit" : "character";
    const std::string width = std::to_string(cell.width);
    const std::size_t lineBytes = LineByteCount(cell, files.layout);
    const std::string cellBytes = std::to_string(CellByteCount(cell, files.layout));
    std::string text =
        Opening(state, std::string(" for a ") + (pages ? "page" : "row") + "-addressed monochrome display",
                origins, "centred, each " + glyph + "'s own beside its drawing");
    const std::string pixels =
        " is " + width + " x " + std::to_string(cell.height) + " pixels in " + cellBytes + " bytes: ";
    if (pages) {
        text += " * Each " + glyph + pixels + CountText(cell.Pages()) + " pages of " + width +
                " columns, page 0 on top.\n";
        // The formula is written with the real width. For a cell 12 wide, column 3 of page 1 is
        // byte 12 * 1 + 3 = 15 of the glyph's array.
        text += " * Byte " + width + " * page + column holds 8 vertical pixels of that column, bit " +
                (lsbFirst ? "0" : "7") + " on top;\n";
        // A height that is no multiple of 8 leaves part of the last page unused: 20 rows fill two
        // pages and 4 bits of the third.
        text += cell.height % 8 == 0 ? " * a set bit is ink.\n"
                                     : " * a set bit is ink; the bits below the cell's last row are 0.\n";
    } else {
        // The bytes per row come from LineByteCount, the same value CSource uses to break its
        // lines, so the comment agrees with the array's printed shape.
        const std::string rowBytes = std::to_string(lineBytes);
        text += " * Each " + glyph + pixels + CountText(cell.height) + " rows of " + rowBytes +
                (lineBytes == 1 ? " byte" : " bytes") + ", row 0 on top.\n";
        text += " * Byte " + rowBytes + " * row + k holds 8 pixels of that row, columns 8k to 8k + 7,\n";
        text += std::string(" * the leftmost in bit ") + (lsbFirst ? "0" : "7") +
                "; a set bit is ink, padding bits are 0.\n";
    }
    return text;
}

} // namespace

std::string CommentSafe(const std::string& text) {
    std::string safe;
    for (const char kept : PrintableText(text)) {
        // A space between "*" and "/" in either order keeps the comment whole.
        if (!safe.empty() && ((safe.back() == '*' && kept == '/') || (safe.back() == '/' && kept == '*'))) {
            safe += ' ';
        }
        safe += kept;
    }
    return safe;
}

// Returns the inside of a C string literal; the caller adds the quotes. Bytes outside printable
// ASCII become octal escapes: 0xC3 gives "\303".
std::string CStringLiteral(const std::string& text) {
    std::string literal;
    for (const char c : text) {
        // char may be signed, and a negative value would spoil both the range test and the shifts.
        const auto byte = static_cast<unsigned char>(c);
        // A question mark is escaped so that two in a row cannot begin a trigraph.
        if (c == '"' || c == '\\' || c == '?') {
            literal += '\\';
            literal += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            literal += c;
        } else {
            // Three octal digits are the most an escape can take, so a digit that follows in the
            // text is not drawn into it. A hex escape has no such limit.
            literal += '\\';
            literal += static_cast<char>('0' + (byte >> 6));
            literal += static_cast<char>('0' + ((byte >> 3) & 7));
            literal += static_cast<char>('0' + (byte & 7));
        }
    }
    return literal;
}

// Changes only a to z, whatever the locale; digits, underscores and other characters stay, so
// "tiny_8" gives "TINY_8". The name must already be fit for a C identifier.
std::string MacroPrefix(const std::string& name) {
    std::string prefix = name;
    for (char& c : prefix) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return prefix;
}

// Writes the comment, one array per glyph, then the table of pointers to them, and with a header
// the lookup tables as well. The arrays come before the table because its initialisers refer to
// them.
std::string CSource(const TCells& cells, const TDrawingState& state, const TCFiles& files,
                    std::span<const image::TPoint> origins) {
    const TCellGeometry& cell = state.cell;
    const std::size_t lineBytes = LineByteCount(cell, files.layout);
    const std::string cellBytes = std::to_string(CellByteCount(cell, files.layout));
    const std::string count = std::to_string(cells.size());
    const std::string table = TableName(files.name, state.characters);
    // Begins with its own space and is empty without progmem, so it can be put straight after an
    // array's brackets in either case.
    const std::string placed = files.progmem ? " " + MacroPrefix(files.name) + "_PROGMEM" : std::string();
    std::string text;
    // Room for each cell's drawing and bytes, so that a large set is not copied over and over.
    text.reserve(2048 + cells.size() * (256 + static_cast<std::size_t>(cell.height) * (cell.width + 4) +
                                        CellByteCount(cell, files.layout) * 6));
    text += Description(state, files, origins);
    text += " *\n";
    // Without a header the file must bring <stdint.h> and the PROGMEM macro itself. With one, both
    // come from the include, so CHeader has to write them under the same settings.
    if (files.header.empty()) {
        text += " * The table is the file's one external name; elsewhere declare it as\n";
        text += " *     extern const uint8_t *const " + table + "[" + count + "];\n";
        if (files.progmem) {
            text += ProgmemReading(table);
        }
        text += " */\n\n";
        text += "#include <stdint.h>\n";
        if (files.progmem) {
            text += ProgmemMacro(files.name);
        }
    } else {
        text += " * \"" + CommentSafe(files.header) +
                "\" declares the table and the lookup tables this file defines.\n";
        text += " */\n\n";
        text += "#include \"" + files.header + "\"\n";
    }
    // cells[n], state.characters[n] and, when given, origins[n] are read together, so the lists
    // must be at least as long as cells.
    for (std::size_t n = 0; n < cells.size(); ++n) {
        const char32_t c = state.characters[n];
        // Built by appending: GCC 12 at -O3 takes "text" + std::string for an overlapping copy.
        std::string title;
        if (c >= U'0' && c <= U'9') {
            title = CharacterTag(c);
        } else {
            // A character that cannot be shown is named by its code point alone.
            if (IsPrintable(c)) {
                title += '"';
                title += CommentSafe(base::EncodeUtf8(c));
                title += "\" ";
            }
            title += "U+";
            // The tag of a character that is no digit has one leading character before its hex
            // digits; "U+" takes its place.
            title += CharacterTag(c).substr(1);
        }
        if (!origins.empty()) {
            title += ", offset " + std::to_string(origins[n].X) + "," + std::to_string(origins[n].Y);
        }
        text += "\n/* " + title + "\n";
        AddDrawing(text, *cells[n], cell);
        text += " */\n";
        text +=
            "static const uint8_t " + ArrayName(files.name, c) + "[" + cellBytes + "]" + placed + " = {\n";
        const std::vector<std::uint8_t> bytes = CellBytes(*cells[n], cell, files.layout);
        // One source line per page or pixel row, so the listing can be read against the drawing
        // above it. The byte count must be a multiple of lineBytes, since subspan may not reach
        // past the end.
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
    text += '\n';
    // In C++ a const object at file scope is local to its file unless it was declared extern
    // before. With a header, that earlier declaration is in the include.
    if (files.header.empty()) {
        text += "extern const uint8_t *const " + table + "[" + count + "];\n";
    }
    text += "const uint8_t *const " + table + "[" + count + "]" + placed + " = {\n";
    // The table follows the set's order, not code point order, so table[n] is the glyph of
    // character n.
    for (const char32_t c : state.characters) {
        text += "    " + ArrayName(files.name, c) + ",\n";
    }
    text += "};\n";
    // The lookup tables depend on the header's macros, such as the one for "no glyph", so they are
    // written only with it.
    if (!files.header.empty()) {
        const TLookup lookup = LookupOf(state.characters);
        const std::string prefix = MacroPrefix(files.name);
        std::vector<std::string> codes;
        std::vector<std::string> glyphs;
        for (const auto& [code, glyph] : lookup.sorted) {
            codes.push_back(CodeHex(code));
            glyphs.push_back(std::to_string(glyph));
        }
        // The two arrays are read in step: the place where a code point is found in the first
        // holds its n in the second. For the set "BA" they hold 0x0041, 0x0042 and 1, 0.
        text += "\nconst " + lookup.codeType + " " + files.name + "_code_points[" + count + "]" + placed +
                " = {\n";
        AddList(text, codes, 8);
        text += "};\n";
        text += "const " + lookup.glyphType + " " + files.name + "_code_glyphs[" + count + "]" + placed +
                " = {\n";
        AddList(text, glyphs, 16);
        text += "};\n";
        if (lookup.index) {
            // Starts with every entry marked as having no glyph, then fills in those in the set.
            // For "AC" the index reads 0, NONE, 1. This list has an entry for each code point in
            // the range, which is why it is built only when lookup.index bounds it.
            std::vector<std::string> index(lookup.last - lookup.first + 1, prefix + "_NONE");
            for (const auto& [code, glyph] : lookup.sorted) {
                index[code - lookup.first] = std::to_string(glyph);
            }
            text += "const " + lookup.glyphType + " " + files.name + "_index[" + prefix + "_LAST - " +
                    prefix + "_FIRST + 1]" + placed + " = {\n";
            AddList(text, index, 8);
            text += "};\n";
        }
    }
    return text;
}

// Declares what CSource defines. It must be given the same cells, state and files, or the array
// types and sizes of the two will disagree.
std::string CHeader(const TCells& cells, const TDrawingState& state, const TCFiles& files,
                    std::span<const image::TPoint> origins) {
    const TCellGeometry& cell = state.cell;
    const bool pages = files.layout == TByteLayout::PageLsb || files.layout == TByteLayout::PageMsb;
    const std::string prefix = MacroPrefix(files.name);
    const std::string table = TableName(files.name, state.characters);
    // Worked out afresh from the same characters as in CSource, which gives the same types and the
    // same decision on whether there is an index.
    const TLookup lookup = LookupOf(state.characters);
    std::string text = Description(state, files, origins);
    text += " *\n";
    text +=
        " * The source made with this header defines what it declares. " + table + "[n] is the glyph of\n";
    text += " * character n of " + prefix + "_CHARS. To find a character's glyph, search " + files.name +
            "_code_points\n";
    text += " * (ascending) for its code point: " + files.name + "_code_glyphs at the same place is its n.\n";
    if (lookup.index) {
        text += " * Or, for a code point c from " + prefix + "_FIRST to " + prefix + "_LAST, n is " +
                files.name + "_index[c - " + prefix + "_FIRST],\n";
        text += " * " + prefix + "_NONE for a character without a glyph.\n";
    }
    if (files.progmem) {
        text += ProgmemReading(table);
    }
    text += " */\n\n";
    const std::string guard = prefix + "_GLYPH_TABLES_H";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n";
    if (files.progmem) {
        text += ProgmemMacro(files.name);
    }
    text += '\n';
    const auto define = [&text, &prefix](const std::string& macro, const std::string& value) {
        text += "#define " + prefix + "_" + macro + " " + value + "\n";
    };
    define("WIDTH", std::to_string(cell.width));
    define("HEIGHT", std::to_string(cell.height));
    // Only the count that suits the layout is defined, so code written for pages does not compile
    // against row data, nor the reverse.
    if (pages) {
        define("PAGES", std::to_string(cell.Pages()));
    } else {
        define("ROW_BYTES", std::to_string(LineByteCount(cell, files.layout)));
    }
    define("BYTES", std::to_string(CellByteCount(cell, files.layout)));
    define("COUNT", std::to_string(cells.size()));
    std::string characters;
    for (const char32_t c : state.characters) {
        characters += base::EncodeUtf8(c);
    }
    // The literal is UTF-8, so its length in bytes can exceed COUNT. The n of a character counts
    // characters, not bytes.
    define("CHARS", "\"" + CStringLiteral(characters) + "\"");
    // The index array's size is spelled with these two macros here and in the source, so its
    // bounds and the reader's arithmetic rest on the same values.
    define("FIRST", CodeHex(lookup.first));
    define("LAST", CodeHex(lookup.last));
    define("NONE", lookup.none);
    const std::string count = prefix + "_COUNT";
    // Gives the names C linkage, so a C++ program can link with the source compiled as C.
    text += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
    text += "extern const uint8_t *const " + table + "[" + count + "];\n";
    text += "extern const " + lookup.codeType + " " + files.name + "_code_points[" + count + "];\n";
    text += "extern const " + lookup.glyphType + " " + files.name + "_code_glyphs[" + count + "];\n";
    if (lookup.index) {
        text += "extern const " + lookup.glyphType + " " + files.name + "_index[" + prefix + "_LAST - " +
                prefix + "_FIRST + 1];\n";
    }
    text += "\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n";
    return text;
}

// Checks the limits of the set first, then crops and packs each glyph while checking its own
// limits, and writes text only after that. A failure therefore leaves no partial result.
std::string GfxFont(const TCells& cells, const TDrawingState& state, const std::string& name,
                    std::int64_t baseline, std::span<const image::TPoint> origins) {
    const TCellGeometry& cell = state.cell;
    const std::string cellText = std::to_string(cell.width) + " x " + std::to_string(cell.height);
    const auto refuse = [](const std::string& why) {
        throw base::Failure("An Adafruit GFX font cannot hold " + why);
    };
    // The cell's width and height become the advances, each one byte. A cropped glyph is no larger
    // than its cell, so this bounds its width and height too.
    if (cell.width > 0xFF || cell.height > 0xFF) {
        refuse("a cell of " + cellText + " pixels: its advances are at most 255");
    }
    // The library prints a string one byte per character.
    std::string beyond;
    std::size_t beyondCount = 0;
    for (const char32_t c : state.characters) {
        // The count goes up for every character beyond the limit, but only the first three are
        // named. Five of them give three names "and 2 more".
        if (c > kMaxGfxCharacter && ++beyondCount <= 3) {
            beyond += (beyond.empty() ? "" : ", ") + CharacterWithCodePoint(c);
        }
    }
    if (beyondCount > 3) {
        beyond += " and " + std::to_string(beyondCount - 3) + " more";
    }
    if (beyondCount != 0) {
        throw base::Failure("An Adafruit GFX font holds characters up to U+00FF only, not " + beyond);
    }
    // Taken after the check above, so the range from first to last is small enough to write out
    // code by code.
    const TLookup lookup = LookupOf(state.characters);
    // The cursor's row: the bottom row of ink of a character standing on the baseline.
    const std::int64_t cursorRow = baseline - 1;
    // The zeros are what a glyph without ink keeps, and what a code that is not in the set is
    // given.
    struct Glyph {
        std::size_t offset = 0;
        int width = 0;
        int height = 0;
        std::int64_t xOffset = 0;
        std::int64_t yOffset = 0;
    };
    // One run of bytes shared by the glyphs; each glyph's offset is the place of its first byte in
    // it.
    std::vector<std::uint8_t> bitmaps;
    std::vector<Glyph> glyphs(cells.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        // One bit per pixel, row by row, a set bit ink.
        const std::vector<std::uint8_t> rows = CellBytes(*cells[n], cell, TByteLayout::RowMsb);
        const std::size_t rowBytes = LineByteCount(cell, TByteLayout::RowMsb);
        // Bit 7 is the leftmost pixel of a byte: column 10 is in the row's second byte under the
        // mask 0x80 >> 2 = 0x20.
        const auto ink = [&](int x, int y) {
            return (rows[static_cast<std::size_t>(y) * rowBytes + static_cast<std::size_t>(x / 8)] &
                    (0x80 >> (x % 8))) != 0;
        };
        // The box starts inside out, so the first pixel of ink sets all four sides. right and
        // bottom lie one past the ink, which makes the differences below the width and height.
        int left = cell.width;
        int right = 0;
        int top = cell.height;
        int bottom = 0;
        for (int y = 0; y < cell.height; ++y) {
            for (int x = 0; x < cell.width; ++x) {
                if (ink(x, y)) {
                    left = std::min(left, x);
                    right = std::max(right, x + 1);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y + 1);
                }
            }
        }
        if (left >= right) {
            continue; // no ink: an empty glyph that still advances
        }
        Glyph& glyph = glyphs[n];
        glyph.offset = bitmaps.size();
        const std::string what = CharacterDescription(state.characters[n]);
        // The offset must fit 16 bits. Only where a glyph starts matters, so the last one may run
        // past 65535.
        if (glyph.offset > 0xFFFF) {
            refuse(what + ": the bitmaps before it take more than 65535 bytes");
        }
        glyph.width = right - left;
        glyph.height = bottom - top;
        glyph.xOffset = left;
        // Rows count downwards from the cursor: with a baseline of 12 the cursor's row is 11, and
        // ink that starts in row 2 has an offset of -9.
        glyph.yOffset = top - cursorRow;
        // The field is a signed byte. left is a column of the cell and so not negative, which
        // leaves only the upper end to test.
        if (glyph.xOffset > 127) {
            refuse(what + ": its ink starts " + std::to_string(glyph.xOffset) +
                   " pixels right of the cursor, at most 127 can be told");
        }
        // Ink can start above or below the cursor, so both ends of the signed byte are tested, and
        // the message gives the distance without its sign.
        if (glyph.yOffset < -128 || glyph.yOffset > 127) {
            refuse(what + ": its ink starts " +
                   std::to_string(glyph.yOffset < 0 ? -glyph.yOffset : glyph.yOffset) +
                   (glyph.yOffset < 0 ? " rows above" : " rows below") + " the cursor, at most " +
                   (glyph.yOffset < 0 ? "128" : "127") + " can be told");
        }
        // Packs the box as one stream of bits with no padding between rows, as the library reads
        // it. A 5 x 7 glyph has 35 bits and takes 5 bytes, the last 5 bits of them 0. The count
        // restarts for each glyph, so each one begins on a whole byte.
        int bit = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (bit % 8 == 0) {
                    bitmaps.push_back(0);
                }
                if (ink(x, y)) {
                    bitmaps.back() |= static_cast<std::uint8_t>(0x80 >> (bit % 8));
                }
                ++bit;
            }
        }
    }

    // The added "_FONT" keeps these macros apart from those CSource and CHeader make from the same
    // name, so one program can include both kinds of file.
    const std::string prefix = MacroPrefix(name) + "_FONT";
    const std::string font = name + "_font";
    const auto title = [](char32_t c) {
        std::string text = CodeHex(c);
        if (IsPrintable(c)) {
            text += " '";
            text += CommentSafe(base::EncodeUtf8(c));
            text += "'";
        }
        return text;
    };
    std::string text = Opening(state, " as an Adafruit GFX font", origins, "centred");
    const std::string cursorMacro = MacroPrefix(name) + "_CURSOR_ROW";
    text +=
        " * Each glyph is the ink of its " + cellText + " cell exactly as drawn. The cursor stands at the\n";
    text += " * cell's left edge, " + cursorMacro + " (" + std::to_string(cursorRow) +
            ") rows below the cell's top (the bottom row of a\n";
    text += " * character on the baseline), and moves on by the cell's width; a new line goes " +
            std::to_string(cell.height) + " rows down.\n";
    // The range holds more codes than the set only when there are gaps: "AC" covers three codes
    // with two characters.
    if (lookup.last - lookup.first + 1 > state.characters.size()) {
        text += " * Characters from " + CodeHex(lookup.first) + " to " + CodeHex(lookup.last) +
                " that are not in the set draw nothing and\n * do not move the cursor.\n";
    }
    text += " *\n";
    text += " * Include it after Adafruit_GFX.h, which defines GFXglyph and GFXfont, and choose it with\n";
    text += " *     display.setFont(&" + font + ");\n";
    text += " */\n\n";
    const std::string guard = prefix + "_GFX_H";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
    // On an AVR the include defines PROGMEM. Elsewhere the macro follows whatever the program has
    // defined by then, or is empty.
    text += "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#endif\n";
    text += "#if defined(PROGMEM)\n#define " + prefix + "_PROGMEM PROGMEM\n#else\n#define " + prefix +
            "_PROGMEM\n#endif\n\n";
    text += "/* Set the cursor this far below the top of a line of cells. */\n";
    text += "#define " + cursorMacro + " " + std::to_string(cursorRow) + "\n\n";
    text += "static const uint8_t " + font + "_bitmaps[] " + prefix + "_PROGMEM = {\n";
    if (bitmaps.empty()) {
        bitmaps.push_back(0); // C has no empty array
    }
    for (std::size_t at = 0; at < bitmaps.size(); at += 12) {
        text += "   ";
        for (std::size_t b = at; b < std::min(bitmaps.size(), at + 12); ++b) {
            text += ' ';
            text += Hex(bitmaps[b]);
            text += ',';
        }
        text += '\n';
    }
    text += "};\n\n";
    text += "static const GFXglyph " + font + "_glyphs[] " + prefix + "_PROGMEM = {\n";
    text += "    /* bitmapOffset, width, height, xAdvance, xOffset, yOffset */\n";
    // cells.size() is one past the last valid n, so it marks a code that has no glyph.
    std::vector<std::size_t> glyphOf(lookup.last - lookup.first + 1, cells.size());
    for (const auto& [code, n] : lookup.sorted) {
        glyphOf[code - lookup.first] = n;
    }
    // The library finds a glyph by its code less the first, so each gap needs an entry or the
    // later ones would shift. For an empty set first and last are both 0, and without the second
    // test an entry for code 0 would be written.
    for (char32_t code = lookup.first; code <= lookup.last && !lookup.sorted.empty(); ++code) {
        const std::size_t n = glyphOf[code - lookup.first];
        const bool present = n < cells.size();
        // A blank character in the set still advances by the cell's width; a code outside the set
        // has zeros throughout and moves nothing.
        const Glyph glyph = present ? glyphs[n] : Glyph{};
        text += "    {" + std::to_string(glyph.offset) + ", " + std::to_string(glyph.width) + ", " +
                std::to_string(glyph.height) + ", " + std::to_string(present ? cell.width : 0) + ", " +
                std::to_string(glyph.xOffset) + ", " + std::to_string(glyph.yOffset) + "}, /* " +
                title(code) + (present ? "" : ", not in the set") + " */\n";
    }
    text += "};\n\n";
    text += "static const GFXfont " + font + " " + prefix + "_PROGMEM = {\n";
    // The casts take away const, because the library's struct holds plain pointers. The cell's
    // height is the step to a new line.
    text += "    (uint8_t *)" + font + "_bitmaps, (GFXglyph *)" + font + "_glyphs, " + CodeHex(lookup.first) +
            ", " + CodeHex(lookup.last) + ", " + std::to_string(cell.height) + "\n";
    text += "};\n\n#endif\n";
    return text;
}

// Joins the cells' bytes in the set's order with no header or separator. Glyph n therefore starts
// at n times the bytes of one cell, and a reader must know the cell and the layout from elsewhere.
std::vector<std::uint8_t> BinBytes(const TCells& cells, const TCellGeometry& geometry, TByteLayout layout) {
    std::vector<std::uint8_t> bytes;
    for (const image::TBitmap* cell : cells) {
        const std::vector<std::uint8_t> cellBytes = CellBytes(*cell, geometry, layout);
        bytes.insert(bytes.end(), cellBytes.begin(), cellBytes.end());
    }
    return bytes;
}

} // namespace glyphs
