// SPDX-License-Identifier: MIT
#include "glyphs/formats/c_source.h"

#include "base/utf.h"
#include "glyphs/characters.h"
#include "glyphs/export.h"

#include <algorithm>
#include <utility>

namespace glyphs {

namespace {

// A count as a word where English would write one.
std::string CountText(int count) {
    static constexpr const char* kWords[] = {"no",  "one",   "two",   "three", "four", "five",
                                             "six", "seven", "eight", "nine",  "ten"};
    // The range test comes before the indexing, so a negative count or one past the table is
    // written in figures: 10 gives "ten", 11 gives "11". The cast keeps the comparison signed.
    return count >= 0 && count < static_cast<int>(std::size(kWords)) ? kWords[count] : std::to_string(count);
}

// The cell, one line of "#" (ink) and "." per row, added to text; read from its bytes, which are all that
// is kept of a cell.
void AddDrawing(std::string& text, const std::vector<std::uint8_t>& bytes, const CellGeometry& cell,
                ByteLayout layout) {
    // A row adds the cell's width plus four characters (the three of the prefix and the line end),
    // which is the figure WriteCSource reserves per row.
    for (int y = 0; y < cell.height; ++y) {
        text += " * ";
        for (int x = 0; x < cell.width; ++x) {
            // The layout must be the one the bytes were packed with, so the picture shows what the
            // array really holds.
            text += InkAt(bytes, cell, layout, x, y) ? '#' : '.';
        }
        text += '\n';
    }
}

// Only ASCII 0 to 9 count as digits here; an empty set also passes.
bool AllDigits(const CharacterSet& characters) {
    return std::all_of(characters.begin(), characters.end(),
                       [](char32_t c) { return c >= U'0' && c <= U'9'; });
}

// The table of pointers to every glyph.
std::string TableName(const std::string& name, const CharacterSet& characters) {
    // The suffix depends on the whole set, so adding one letter to a set of digits renames the
    // table from "_digits" to "_glyphs", and code that uses it must follow. Source and header both
    // take the name from here.
    return name + (AllDigits(characters) ? "_digits" : "_glyphs");
}

std::string ArrayName(const std::string& name, char32_t c) {
    // Chosen per character, so a digit in a mixed set still gets "_digit_". The name comes from
    // the character alone: a character held twice would define one array twice, which C refuses.
    return c >= U'0' && c <= U'9' ? name + "_digit_" + CharacterTag(c) : name + "_char_" + CharacterTag(c);
}

// The C types of the lookup tables, and whether the code points are few enough for an index.
struct LookupTypes {
    bool index = false; // the code points span at most kMaxIndexSpan
    std::string codeType;
    std::string glyphType;
    std::string none; // the glyph number that stands for no glyph: the largest of glyphType
};

// Both writers call this with the same order and count, which keeps the header's declarations and
// the source's definitions of one type.
LookupTypes LookupTypesOf(const CodeOrder& order, std::size_t count) {
    LookupTypes types;
    // The index has last - first + 1 entries, so the strict comparison allows kMaxIndexSpan
    // entries at most. The digits 0 to 9 differ by 9 and take 10 entries.
    types.index = order.last - order.first < kMaxIndexSpan;
    types.codeType = order.last <= 0xFFFF ? "uint16_t" : "uint32_t";
    // Glyph numbers run from 0 to count - 1 and the type's largest value is kept for "no glyph",
    // so the two must not meet. 254 glyphs end at number 253 and fit beside 255; from 255 glyphs
    // on, the 16-bit type is used.
    if (count < 0xFF) {
        types.glyphType = "uint8_t";
        types.none = "255";
    } else if (count < 0xFFFF) {
        types.glyphType = "uint16_t";
        types.none = "65535";
    } else {
        types.glyphType = "uint32_t";
        // The "u" makes the constant unsigned; without it a decimal constant takes a signed type,
        // and this value is beyond 32 signed bits.
        types.none = "4294967295u";
    }
    return types;
}

// The smallest C integer type that holds every value: unsigned when none is negative.
std::string IntegerType(const std::vector<std::int64_t>& values) {
    const auto [low, high] = std::minmax_element(values.begin(), values.end());
    // For an empty list both iterators are the end and must not be read; the range then counts as
    // 0 to 0, which gives uint8_t.
    const std::int64_t least = low == values.end() ? 0 : *low;
    const std::int64_t most = high == values.end() ? 0 : *high;
    if (least >= 0) {
        return most <= 0xFF ? "uint8_t" : most <= 0xFFFF ? "uint16_t" : "uint32_t";
    }
    // A signed type reaches one further below zero than above, hence -bound - 1. Values from -3 to
    // 200 fail 0x7F because 200 is over 127, pass 0x7FFF and so get int16_t.
    const auto within = [least, most](std::int64_t bound) {
        return least >= -bound - 1 && most <= bound;
    };
    return within(0x7F) ? "int8_t" : within(0x7FFF) ? "int16_t" : "int32_t";
}

// The tables of a set with pens of its own: each glyph's advance and its pen's column, in the table's
// order, with their C types.
struct PenTables {
    std::vector<std::int64_t> advances;
    std::vector<std::int64_t> columns;
    std::string advanceType;
    std::string columnType;
};
// Used for the declarations as well as the definitions, so that the types chosen from the values
// agree in both.
PenTables PenTablesOf(const std::vector<GlyphPen>& pens) {
    PenTables tables;
    for (const GlyphPen& pen : pens) {
        tables.advances.push_back(pen.advance);
        tables.columns.push_back(pen.column);
    }
    // Each table gets its own type, so a negative pen column does not force a signed type on the
    // advances. Both lists must be complete first, since one late value could need a wider type.
    tables.advanceType = IntegerType(tables.advances);
    tables.columnType = IntegerType(tables.columns);
    return tables;
}

std::vector<std::string> Texts(const std::vector<std::int64_t>& values) {
    std::vector<std::string> texts;
    texts.reserve(values.size());
    for (const std::int64_t value : values) {
        texts.push_back(std::to_string(value));
    }
    return texts;
}

// The declarations of the pen tables, each line starting with lineStart.
std::string PenDeclarations(const PenTables& tables, const std::string& name, const std::string& count,
                            const std::string& lineStart) {
    // The count is text, so the source can pass a number and the header its COUNT macro. An empty
    // lineStart gives real declarations, a comment prefix gives the ones shown in the opening
    // comment.
    return lineStart + "extern const " + tables.advanceType + " " + name + "_advances[" + count + "];\n" +
           lineStart + "extern const " + tables.columnType + " " + name + "_pen_columns[" + count + "];\n";
}

// How a renderer sets text from the cells with the pen tables.
std::string PenReading(const std::string& name) {
    // With the pen at x = 10, a pen column of 2 and an advance of 7, the cell's left edge goes to
    // column 8 and the next pen position is 17.
    return " * To set text as the face sets it, draw glyph n with its cell's left edge at column\n"
           " * x - " +
           name + "_pen_columns[n], then move the pen x on by " + name +
           "_advances[n];\n"
           " * where cells overlap, ink wins over paper.\n";
}

// NAME_PROGMEM: PROGMEM on an AVR, nothing elsewhere, so that one file builds for both.
std::string ProgmemMacro(const std::string& name) {
    // The macro carries the set's own prefix, so sets exported under different prefixes can be
    // used in one program without redefining each other's macro.
    const std::string macro = MacroPrefix(name) + "_PROGMEM";
    return "\n#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#define " + macro +
           " PROGMEM\n#else\n#define " + macro + "\n#endif\n";
}

std::string ProgmemReading(const std::string& table) {
    return " * On an AVR the arrays are in program memory: read the table's pointers with\n"
           " * pgm_read_ptr(&" +
           table +
           "[n]) and every byte with pgm_read_byte (or the pgm_read_word and\n"
           " * pgm_read_dword of its type).\n";
}

// The comment that opens the C files, up to the line before its end: what was drawn, how, and how
// the bytes hold it.
std::string Description(const CFilesData& data) {
    // Shared by source and header so that both describe the cells alike. The comment is left open:
    // each writer adds its own lines and then closes it.
    const CellGeometry& cell = data.cell;
    const ByteLayout layout = data.files.layout;
    // Two questions cover the layouts: whether a byte runs down a column or along a row, and which
    // bit comes first. A layout not named in these tests is described as rows or as most
    // significant bit first.
    const bool pages = layout == ByteLayout::PageLsb || layout == ByteLayout::PageMsb;
    const bool lsbFirst = layout == ByteLayout::PageLsb || layout == ByteLayout::RowLsb;
    const std::string glyph = AllDigits(data.note.characters) ? "digit" : "character";
    const std::string width = std::to_string(cell.width);
    const std::size_t lineBytes = LineByteCount(cell, layout);
    const std::string cellBytes = std::to_string(CellByteCount(cell, layout));
    std::string text = Opening(
        data.note, std::string(" for a ") + (pages ? "page" : "row") + "-addressed monochrome display",
        "centred, each " + glyph + "'s own beside its drawing");
    const std::string pixels =
        " is " + width + " x " + std::to_string(cell.height) + " pixels in " + cellBytes + " bytes: ";
    if (pages) {
        text += " * Each " + glyph + pixels + CountText(cell.Pages()) + " pages of " + width +
                " columns, page 0 on top.\n";
        // In a cell 16 wide, column 5 of page 2 is byte 16 * 2 + 5 = 37. Pixel row 10 is the third
        // row of page 1: bit 2 with the least significant bit on top, bit 5 with the most
        // significant.
        text += " * Byte " + width + " * page + column holds 8 vertical pixels of that column, bit " +
                (lsbFirst ? "0" : "7") + " on top;\n";
        // A height of 20 takes three pages, which cover 24 rows, so the last page has four rows of
        // ink and four unused bits per byte. The reader is told of them only when there are some.
        text += cell.height % 8 == 0 ? " * a set bit is ink.\n"
                                     : " * a set bit is ink; the bits below the cell's last row are 0.\n";
    } else {
        const std::string rowBytes = std::to_string(lineBytes);
        text += " * Each " + glyph + pixels + CountText(cell.height) + " rows of " + rowBytes +
                (lineBytes == 1 ? " byte" : " bytes") + ", row 0 on top.\n";
        // In a cell 12 wide, column 9 falls in the row's byte k = 1, at bit 1 or bit 6 depending
        // on the bit order; columns 12 to 15 are padding.
        text += " * Byte " + rowBytes + " * row + k holds 8 pixels of that row, columns 8k to 8k + 7,\n";
        text += std::string(" * the leftmost in bit ") + (lsbFirst ? "0" : "7") +
                "; a set bit is ink, padding bits are 0.\n";
    }
    return text;
}

// The comment's first line above a glyph's array: the digit, or the character and its code point,
// and the glyph's own offset.
std::string GlyphTitle(const CGlyph& glyph) {
    const char32_t c = glyph.character;
    // Built by appending: GCC 12 at -O3 takes "text" + std::string for an overlapping copy.
    std::string title;
    if (c >= U'0' && c <= U'9') {
        title = CharacterTag(c);
    } else {
        // An unprintable character is shown by its code point alone, so that no control character
        // lands in the comment. A printable one stands inside a C comment too and therefore passes
        // through CommentSafe.
        if (IsPrintable(c)) {
            title += '"';
            title += CommentSafe(base::EncodeUtf8(c));
            title += "\" ";
        }
        title += "U+";
        // The tag's first character is dropped because "U+" stands in its place; the rest is the
        // same text that ends the array's name.
        title += CharacterTag(c).substr(1);
    }
    if (glyph.origin) {
        title += ", offset " + std::to_string(glyph.origin->X) + "," + std::to_string(glyph.origin->Y);
    }
    if (glyph.pen) {
        title += ", pen at column " + std::to_string(glyph.pen->column) + ", advance " +
                 std::to_string(glyph.pen->advance);
    }
    return title;
}

} // namespace

// When origins are given there must be one for each character, since Add looks them up by glyph
// number.
CFilesPacker::CFilesPacker(const DrawingState& state, const CFiles& files,
                           std::span<const image::TPoint> origins, std::span<const GlyphPen> pens)
    : m_state(state), m_origins(origins) {
    if (!pens.empty()) {
        // Without pens the list stays empty, and that emptiness is what Add and both writers test
        // to leave the pen tables out.
        m_data.pens = PensOf(pens, state.characters.size(), state.cell, "The C source");
    }
    m_data.note = DrawingNoteOf(state, origins);
    m_data.files = files;
    m_data.cell = state.cell;
    m_data.glyphs.reserve(state.characters.size());
}

// Cells must come in the order of the state's characters, and no more of them than there are
// characters: a cell's place in the sequence alone decides its character, origin and pen.
void CFilesPacker::Add(const image::TBitmap& cell) {
    // Read before the new glyph is appended; afterwards the size would be one too high and every
    // glyph would get its neighbour's character.
    const std::size_t n = m_data.glyphs.size();
    CGlyph& glyph = m_data.glyphs.emplace_back();
    glyph.character = m_state.characters[n];
    if (!m_origins.empty()) {
        glyph.origin = m_origins[n];
    }
    if (!m_data.pens.empty()) {
        glyph.pen = m_data.pens[n];
    }
    // Only the packed bytes are kept, so the glyph does not need the bitmap after this call.
    glyph.bytes = CellBytes(InkOf(cell, m_state.cell), m_data.files.layout);
}

// To be called once, after the last Add, because it gives the packed data away. The order is built
// from the state's characters, so its glyph numbers are right only when each character has had its
// cell.
CFilesData CFilesPacker::Finish() {
    m_data.order = CodeOrderOf(m_state.characters);
    // The explicit move is needed because a member is not moved from on return by itself; without
    // it every glyph's bytes would be copied.
    return std::move(m_data);
}

CFilesData PackCFiles(const Cells& cells, const DrawingState& state, const CFiles& files,
                      std::span<const image::TPoint> origins, std::span<const GlyphPen> pens) {
    return PackEach<CFilesPacker>(cells, state, files, origins, pens);
}

std::string WriteCSource(const CFilesData& data) {
    const CFiles& files = data.files;
    const CellGeometry& cell = data.cell;
    const std::size_t lineBytes = LineByteCount(cell, files.layout);
    const std::string cellBytes = std::to_string(CellByteCount(cell, files.layout));
    const std::string count = std::to_string(data.glyphs.size());
    const std::string table = TableName(files.name, data.note.characters);
    // The leading space is part of the text, so the definitions below can append it right after
    // the array's brackets whether or not there is a macro.
    const std::string placed = files.progmem ? " " + MacroPrefix(files.name) + "_PROGMEM" : std::string();
    std::string text;
    // Room for each cell's drawing and bytes, so that a large set is not copied over and over.
    text.reserve(2048 + data.glyphs.size() * (256 + static_cast<std::size_t>(cell.height) * (cell.width + 4) +
                                              CellByteCount(cell, files.layout) * 6));
    text += Description(data);
    text += " *\n";
    // An empty header name asks for a source that stands alone: it shows its declarations in the
    // comment and brings its own include and macro. With a header, those come from there.
    if (files.header.empty()) {
        text += " * The table is the file's one external name; elsewhere declare it as\n";
        text += " *     extern const uint8_t *const " + table + "[" + count + "];\n";
        if (!data.pens.empty()) {
            text += " * and, beside it, the advances and pen columns of the glyphs:\n";
            text += PenDeclarations(PenTablesOf(data.pens), files.name, count, " *     ");
            text += PenReading(files.name);
        }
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
        // Including the header lets the compiler check the definitions against their declarations,
        // and brings in the macros used below.
        text += "#include \"" + files.header + "\"\n";
    }
    // The arrays are static and reached through the table, so they have to be written before the
    // table that takes their addresses.
    for (const CGlyph& glyph : data.glyphs) {
        text += "\n/* " + GlyphTitle(glyph) + "\n";
        AddDrawing(text, glyph.bytes, cell, files.layout);
        text += " */\n";
        text += "static const uint8_t " + ArrayName(files.name, glyph.character) + "[" + cellBytes + "]" +
                placed + " = {\n";
        AddBytes(text, glyph.bytes, lineBytes);
        text += "};\n";
    }
    text += '\n';
    if (files.header.empty()) {
        // In C++ a const object at file level is private to its file unless declared extern first,
        // so this line keeps the table visible to the linker there.
        text += "extern const uint8_t *const " + table + "[" + count + "];\n";
    }
    // The second const makes the pointers themselves constant, which AVR's compiler requires of
    // data placed in program memory.
    text += "const uint8_t *const " + table + "[" + count + "]" + placed + " = {\n";
    // The same order as the arrays above: entry n must be glyph n, since the pen tables and the
    // lookup tables use that number.
    for (const CGlyph& glyph : data.glyphs) {
        text += "    " + ArrayName(files.name, glyph.character) + ",\n";
    }
    text += "};\n";
    if (!data.pens.empty()) {
        const PenTables tables = PenTablesOf(data.pens);
        text += '\n';
        if (files.header.empty()) {
            text += PenDeclarations(tables, files.name, count, "");
        }
        text +=
            "const " + tables.advanceType + " " + files.name + "_advances[" + count + "]" + placed + " = {\n";
        AddList(text, Texts(tables.advances), 16);
        text += "};\n";
        text += "const " + tables.columnType + " " + files.name + "_pen_columns[" + count + "]" + placed +
                " = {\n";
        AddList(text, Texts(tables.columns), 16);
        text += "};\n";
    }
    // The lookup tables are written only with a header, because their declarations and the FIRST,
    // LAST and NONE macros are found there.
    if (!files.header.empty()) {
        const CodeOrder& order = data.order;
        const LookupTypes types = LookupTypesOf(order, data.glyphs.size());
        const std::string prefix = MacroPrefix(files.name);
        std::vector<std::string> codes;
        std::vector<std::string> glyphs;
        // One loop fills both lists, so a code point and its glyph number share a position. A set
        // in the order 7, A, 1 gives the codes 0x31, 0x37, 0x41 and the glyph numbers 2, 0, 1.
        for (const auto& [code, glyph] : order.sorted) {
            codes.push_back(CodeHex(code));
            glyphs.push_back(std::to_string(glyph));
        }
        text += "\nconst " + types.codeType + " " + files.name + "_code_points[" + count + "]" + placed +
                " = {\n";
        AddList(text, codes, 8);
        text += "};\n";
        text += "const " + types.glyphType + " " + files.name + "_code_glyph_numbers[" + count + "]" +
                placed + " = {\n";
        AddList(text, glyphs, 16);
        text += "};\n";
        if (types.index) {
            // Every entry starts as "no glyph" and the characters present then overwrite theirs.
            // For the set 7, A, 1 the index has 0x41 - 0x31 + 1 = 17 entries; entry 6 holds 0, the
            // number of 7, and 14 stay NONE.
            std::vector<std::string> index(order.last - order.first + 1, prefix + "_NONE");
            for (const auto& [code, glyph] : order.sorted) {
                index[code - order.first] = std::to_string(glyph);
            }
            text += "const " + types.glyphType + " " + files.name + "_index[" + prefix + "_LAST - " + prefix +
                    "_FIRST + 1]" + placed + " = {\n";
            AddList(text, index, 8);
            text += "};\n";
        }
    }
    return text;
}

// Must be given the same data as WriteCSource: names, types and the presence of the index are
// worked out again here by the same helpers, not passed from one to the other.
std::string WriteCHeader(const CFilesData& data) {
    const CFiles& files = data.files;
    const CellGeometry& cell = data.cell;
    const bool pages = files.layout == ByteLayout::PageLsb || files.layout == ByteLayout::PageMsb;
    const std::string prefix = MacroPrefix(files.name);
    const std::string table = TableName(files.name, data.note.characters);
    const CodeOrder& order = data.order;
    const LookupTypes types = LookupTypesOf(order, data.glyphs.size());
    std::string text = Description(data);
    text += " *\n";
    text +=
        " * The source made with this header defines what it declares. " + table + "[n] is the glyph of\n";
    text += " * character n of " + prefix + "_CHARS. To find a character's glyph, search " + files.name +
            "_code_points\n";
    text += " * (ascending) for its code point: " + files.name +
            "_code_glyph_numbers at the same place is its n.\n";
    // Described only when the index exists. A caller must check the range first, as the array has
    // no entries outside FIRST to LAST.
    if (types.index) {
        text += " * Or, for a code point c from " + prefix + "_FIRST to " + prefix + "_LAST, n is " +
                files.name + "_index[c - " + prefix + "_FIRST],\n";
        text += " * " + prefix + "_NONE for a character without a glyph.\n";
    }
    if (!data.pens.empty()) {
        text += PenReading(files.name);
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
    if (pages) {
        define("PAGES", std::to_string(cell.Pages()));
    } else {
        define("BYTES_PER_ROW", std::to_string(LineByteCount(cell, files.layout)));
    }
    define("BYTES", std::to_string(CellByteCount(cell, files.layout)));
    define("COUNT", std::to_string(data.glyphs.size()));
    std::string characters;
    // Kept in the set's order, not sorted, so that character n belongs to glyph n. The text is
    // UTF-8, so beyond ASCII n counts characters, not bytes.
    for (const char32_t c : data.note.characters) {
        characters += base::EncodeUtf8(c);
    }
    define("CHARS", "\"" + CStringLiteral(characters) + "\"");
    // The lowest and highest code points, not the first and last characters of the set: 7, A, 1
    // gives those of 1 and A.
    define("FIRST", CodeHex(order.first));
    define("LAST", CodeHex(order.last));
    define("NONE", types.none);
    const std::string count = prefix + "_COUNT";
    // C linkage lets C++ code use tables from a source compiled as C; without it the declarations
    // would be treated as C++ names.
    text += "\n#ifdef __cplusplus\nextern \"C\" {\n#endif\n\n";
    text += "extern const uint8_t *const " + table + "[" + count + "];\n";
    text += "extern const " + types.codeType + " " + files.name + "_code_points[" + count + "];\n";
    text += "extern const " + types.glyphType + " " + files.name + "_code_glyph_numbers[" + count + "];\n";
    if (types.index) {
        text += "extern const " + types.glyphType + " " + files.name + "_index[" + prefix + "_LAST - " +
                prefix + "_FIRST + 1];\n";
    }
    if (!data.pens.empty()) {
        text += PenDeclarations(PenTablesOf(data.pens), files.name, count, "");
    }
    // Closes the extern "C" block under the same condition that opened it, then the include guard.
    text += "\n#ifdef __cplusplus\n}\n#endif\n\n#endif\n";
    return text;
}

// Packs the cells on each call, as CHeader does; to get both files with one packing, call
// PackCFiles once and hand its result to both writers.
std::string CSource(const Cells& cells, const DrawingState& state, const CFiles& files,
                    std::span<const image::TPoint> origins, std::span<const GlyphPen> pens) {
    return WriteCSource(PackCFiles(cells, state, files, origins, pens));
}

std::string CHeader(const Cells& cells, const DrawingState& state, const CFiles& files,
                    std::span<const image::TPoint> origins, std::span<const GlyphPen> pens) {
    return WriteCHeader(PackCFiles(cells, state, files, origins, pens));
}

} // namespace glyphs
