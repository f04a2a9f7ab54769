// SPDX-License-Identifier: MIT
#include "glyphs/formats/gfx_font.h"

#include "base/failure.h"
#include "base/utf.h"
#include "glyphs/characters.h"

#include <algorithm>
#include <utility>

namespace glyphs {

namespace {

// Ends the packing with a base::Failure whose text is a fixed opening and why, so why has to read
// on from "cannot hold". As it never returns, the checks that call it need no else branch.
[[noreturn]] void Refuse(const std::string& why) {
    throw base::Failure("An Adafruit GFX font cannot hold " + why);
}

// A glyph's record and bits for one cell drawn with its pen at pen.column, the bits added to bitmaps; a
// cell without ink gets an empty record that still advances.
GfxGlyph PackGlyph(const Ink& ink, char32_t character, std::int64_t cursorRow, const GlyphPen& pen,
                   std::vector<std::uint8_t>& bitmaps) {
    // The record is filled in step by step, and its offsets are checked before the ink's bits are
    // appended to bitmaps.
    GfxGlyph glyph;
    const std::string what = CharacterDescription(character);
    // The advance is checked before the ink is looked at, so a blank character with too wide an
    // advance is refused as well.
    if (pen.advance < 0 || pen.advance > 0xFF) {
        Refuse(what + ": it advances by " + std::to_string(pen.advance) + " pixels, 0 to 255 can be told");
    }
    glyph.xAdvance = static_cast<int>(pen.advance);
    const InkBox box = InkBoxOf(ink);
    const int left = box.left;
    const int right = box.right;
    const int top = box.top;
    const int bottom = box.bottom;
    // left and right meet or cross when the cell has no ink. Leaving here skips the offset checks,
    // so a space that comes after more than 65535 bytes of bitmaps still packs.
    if (left >= right) {
        return glyph;
    }
    // The glyph's bits start where those of the glyphs before it end: the first starts at 0, and
    // one that follows 20 bytes starts at 20. Only the start has to fit 16 bits, so the last
    // bitmap may run on past byte 65535.
    glyph.bitmapOffset = bitmaps.size();
    if (glyph.bitmapOffset > 0xFFFF) {
        Refuse(what + ": the bitmaps before it take more than 65535 bytes");
    }
    // right and bottom lie one past the ink: ink in columns 2 to 6 has left 2 and right 7, a width
    // of 5.
    glyph.width = right - left;
    glyph.height = bottom - top;
    // Offsets run from the cursor to the ink's top left corner. With the pen at column 3 and the
    // cursor on row 11, ink that starts at column 1 and row 2 gets -2 and -9; ink above the cursor
    // row is negative.
    glyph.xOffset = left - pen.column;
    glyph.yOffset = top - cursorRow;
    // Both offsets have to fit a signed byte, -128 to 127. The message gives the distance without
    // its sign and tells the direction in words, hence the different limits of 128 and 127.
    if (glyph.xOffset < -128 || glyph.xOffset > 127) {
        Refuse(what + ": its ink starts " +
               std::to_string(glyph.xOffset < 0 ? -glyph.xOffset : glyph.xOffset) +
               (glyph.xOffset < 0 ? " pixels left of" : " pixels right of") + " the cursor, at most " +
               (glyph.xOffset < 0 ? "128" : "127") + " can be told");
    }
    if (glyph.yOffset < -128 || glyph.yOffset > 127) {
        Refuse(what + ": its ink starts " +
               std::to_string(glyph.yOffset < 0 ? -glyph.yOffset : glyph.yOffset) +
               (glyph.yOffset < 0 ? " rows above" : " rows below") + " the cursor, at most " +
               (glyph.yOffset < 0 ? "128" : "127") + " can be told");
    }
    // One bit per pixel, row by row, a set bit ink.
    AppendInkBits(ink, box, bitmaps);
    return glyph;
}

} // namespace

// Refuses what can be told from the state alone, before a cell is packed, and sets up what Add and
// Finish work from.
GfxFontPacker::GfxFontPacker(const DrawingState& state, const std::string& name, std::int64_t baseline,
                             std::span<const image::TPoint> origins, std::span<const GlyphPen> pens)
    : m_state(state) {
    const CellGeometry& cell = state.cell;
    // Without pens the cell's width is the advance of each glyph, so it is checked here once; with
    // pens PackGlyph checks each advance. The height is the font's line advance in either case.
    if ((pens.empty() && cell.width > 0xFF) || cell.height > 0xFF) {
        Refuse("a cell of " + std::to_string(cell.width) + " x " + std::to_string(cell.height) +
               " pixels: its advances are at most 255");
    }
    // The library prints a string one byte per character.
    if (const std::string beyond = CharactersBeyond(state.characters, kMaxGfxCharacter); !beyond.empty()) {
        throw base::Failure("An Adafruit GFX font holds characters up to U+00FF only, not " + beyond);
    }
    m_data.note = DrawingNoteOf(state, origins);
    m_data.name = name;
    m_data.cell = cell;
    // baseline counts rows down to just below a character's bottom row, so a baseline of 12 puts
    // the cursor on row 11.
    m_data.cursorRow = baseline - 1;
    m_data.ownAdvances = !pens.empty();
    // Without pens this gives column 0 and the cell's width for each cell, so PackGlyph has one
    // case to handle. It throws when the number of pens differs from the number of cells.
    m_pens = PensOf(pens, state.characters.size(), cell, "An Adafruit GFX font");
    m_inSet.reserve(state.characters.size());
}

// The count of glyphs packed so far is this cell's place in the set, and picks its character and
// pen. Cells therefore have to come in the set's order, and no more of them than the set has
// characters.
void GfxFontPacker::Add(const image::TBitmap& cell) {
    const std::size_t n = m_inSet.size();
    m_inSet.push_back(PackGlyph(InkOf(cell, m_state.cell), m_state.characters[n], m_data.cursorRow, m_pens[n],
                                m_data.bitmaps));
}

// Call it once, after the last Add, since it moves the packed data out.
GfxFontData GfxFontPacker::Finish() {
    // The glyphs in the set's order, then a record for each code point from the lowest to the highest.
    const std::size_t count = m_inSet.size();
    const CodeOrder order = CodeOrderOf(m_state.characters);
    // Adafruit GFX finds a glyph by its distance from the first code point, so gaps need records
    // too. count, one past the last glyph's index, marks a code point without a glyph.
    std::vector<std::size_t> glyphOf(order.last - order.first + 1, count);
    for (const auto& [code, n] : order.sorted) {
        glyphOf[code - order.first] = n;
    }
    // A set of "0" and ":" spans 0x30 to 0x3A and so gets 11 records, 9 of them blank. An empty
    // set has first and last both 0, and the second condition keeps it from getting a record for
    // code point 0.
    for (char32_t code = order.first; code <= order.last && !order.sorted.empty(); ++code) {
        const std::size_t n = glyphOf[code - order.first];
        GfxGlyph glyph = n < count ? m_inSet[n] : GfxGlyph{};
        glyph.code = code;
        glyph.inSet = n < count;
        m_data.glyphs.push_back(glyph);
    }
    return std::move(m_data);
}

GfxFontData PackGfxFont(const Cells& cells, const DrawingState& state, const std::string& name,
                        std::int64_t baseline, std::span<const image::TPoint> origins,
                        std::span<const GlyphPen> pens) {
    return PackEach<GfxFontPacker>(cells, state, name, baseline, origins, pens);
}

// Builds the header from the packed data alone. The two arrays are written before the GFXfont,
// whose initializer names them.
std::string WriteGfxFont(const GfxFontData& data) {
    const CellGeometry& cell = data.cell;
    const std::string cellText = std::to_string(cell.width) + " x " + std::to_string(cell.height);
    // Named apart from every other format's names and from those of any other name: no name ends
    // another ("_font" would be the end of the u8g2 font of a name ending in "_u8g2", "_font_glyphs"
    // the C table of a name ending in "_font").
    const std::string prefix = MacroPrefix(data.name) + "_FONT";
    const std::string font = data.name + "_gfx_font";
    const std::string storage = MacroPrefix(data.name) + "_GFX_FONT_STORAGE";
    const std::string records = font + "_glyph_table";
    const std::string cursorMacro = MacroPrefix(data.name) + "_CURSOR_ROW";
    const std::string cursorRow = std::to_string(data.cursorRow);
    std::string text = Opening(data.note, " as an Adafruit GFX font", "centred");
    text += " * Each glyph is the ink of its " + cellText + " cell exactly as drawn. The cursor stands ";
    if (data.ownAdvances) {
        text += "where the\n * pen stood as the character was drawn, " + cursorMacro + " (" + cursorRow +
                ") rows below the cell's top (the\n";
        text +=
            " * bottom row of a character on the baseline), and moves on by the character's own advance; a\n";
        text += " * new line goes " + std::to_string(cell.height) + " rows down.\n";
    } else {
        text += "at the\n * cell's left edge, " + cursorMacro + " (" + cursorRow +
                ") rows below the cell's top (the bottom row of a\n";
        text += " * character on the baseline), and moves on by the cell's width; a new line goes " +
                std::to_string(cell.height) + " rows down.\n";
    }
    const char32_t first = data.glyphs.empty() ? 0 : data.glyphs.front().code;
    const char32_t last = data.glyphs.empty() ? 0 : data.glyphs.back().code;
    // A span wider than the set means there are gaps: "0" and ":" span 11 code points for 2
    // characters, while the ten digits fill theirs and get no note.
    if (last - first + 1 > data.note.characters.size()) {
        text += " * Characters from " + CodeHex(first) + " to " + CodeHex(last) +
                " that are not in the set draw nothing and\n * do not move the cursor.\n";
    }
    text += " *\n";
    text += " * Include it after Adafruit_GFX.h, which defines GFXglyph and GFXfont, and choose it with\n";
    text += " *     display.setFont(&" + font + ");\n";
    text += " */\n\n";
    const std::string guard = prefix + "_GFX_H";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
    text += "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#endif\n";
    // Tests for PROGMEM itself, not for AVR, so a platform that defines it elsewhere has it used
    // too; otherwise the storage macro is empty.
    text +=
        "#if defined(PROGMEM)\n#define " + storage + " PROGMEM\n#else\n#define " + storage + "\n#endif\n\n";
    text += "/* Set the cursor this far below the top of a line of cells. */\n";
    text += "#define " + cursorMacro + " " + cursorRow + "\n\n";
    text += "static const uint8_t " + font + "_bitmaps[] " + storage + " = {\n";
    static constexpr std::uint8_t kNoBitmaps[] = {0}; // C has no empty array
    // When no glyph has ink a single zero byte stands in, which no record draws from as their
    // widths are 0.
    AddBytes(text, data.bitmaps.empty() ? std::span<const std::uint8_t>(kNoBitmaps) : data.bitmaps, 12);
    text += "};\n\n";
    text += "static const GFXglyph " + records + "[] " + storage + " = {\n";
    text += "    /* bitmapOffset, width, height, xAdvance, xOffset, yOffset */\n";
    for (const GfxGlyph& glyph : data.glyphs) {
        text += "    {" + std::to_string(glyph.bitmapOffset) + ", " + std::to_string(glyph.width) + ", " +
                std::to_string(glyph.height) + ", " + std::to_string(glyph.xAdvance) + ", " +
                std::to_string(glyph.xOffset) + ", " + std::to_string(glyph.yOffset) + "}, /* " +
                CharacterTitle(glyph.code) + (glyph.inSet ? "" : ", not in the set") + " */\n";
    }
    text += "};\n\n";
    text += "static const GFXfont " + font + " " + storage + " = {\n";
    // The casts drop const, because the library's GFXfont holds plain pointers. The cell's height
    // goes last, as the line advance.
    text += "    (uint8_t *)" + font + "_bitmaps, (GFXglyph *)" + records + ", " + CodeHex(first) + ", " +
            CodeHex(last) + ", " + std::to_string(cell.height) + "\n";
    text += "};\n\n#endif\n";
    return text;
}

std::string GfxFont(const Cells& cells, const DrawingState& state, const std::string& name,
                    std::int64_t baseline, std::span<const image::TPoint> origins,
                    std::span<const GlyphPen> pens) {
    return WriteGfxFont(PackGfxFont(cells, state, name, baseline, origins, pens));
}

} // namespace glyphs
