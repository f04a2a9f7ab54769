// SPDX-License-Identifier: MIT
#pragma once

// The files of display bytes made from a drawn set of cells, beside the BMP files made from the same
// cells: one pair of files per output format in this folder, all of one shape, and one row each in the
// table of formats (registry.h) —
//   c_source   the C source with its header (an array of bytes per glyph in a ByteLayout)
//   gfx_font   an Adafruit GFX font
//   u8g2_font  a u8g2 font, with its header
//   lvgl_font  an LVGL font (versions 8 and 9)
//   raw_bytes  the cells' bytes one after the other
// and the formats of a set of pictures (picture_set.h: named one-bit pictures, their packer taking a
// picture at a time in place of a cell) —
//   gfx_image   Adafruit GFX drawBitmap arrays
//   xbm_image   XBM bitmaps for u8g2's drawXBMP
//   lvgl_image  LVGL image descriptors (versions 8 and 9)
//
// To add a format, write NAME.h and NAME.cpp here in that shape:
//  - a struct of plain data that holds the set packed for the format: arrays of bytes, glyph records
//    (offsets, advances, boxes) and, for a file that tells how it was made, the DrawingNote; no bitmap;
//  - the packing step, a <Format>Packer that takes the cells one at a time (Add) and gives that data
//    (Finish): the only step that reads the cells (through InkOf, InkBoxOf or CellBytes) and the one
//    that refuses a set the format cannot hold (a base::Failure saying why);
//  - the writing step, Write<Format>(data): the file's text or bytes from that data alone;
//  - Pack<Format>(cells, state, …) and <Format>(cells, state, …), which is Write(Pack(…)), for callers
//    that hold the whole set.
// Then give it its row in registry.cpp (its option, help, what it needs of the drawing, the file
// digitstrip_add_font gives it, and its writer: the packer and Write), and test the two steps in
// tests/glyphs/formats. The build takes every source of this folder; the option, its help, the manual
// page, the usage checks and the export come from the row; the tests of tests/cli/format_texts_test.cpp
// then say what else names every format (cmake/digitstrip_formats.cmake, written anew from the table,
// and a command of scripts/compare-behaviour and a seed of scripts/fuzz). What the formats share is
// declared below.

#include "glyphs/drawing_state.h"
#include "glyphs/ink.h"
#include "image/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace glyphs {

// How the set was drawn, as the comment that opens a generated file tells it.
struct DrawingNote {
    CharacterSet characters;
    std::string face;
    std::int32_t size = 0;
    int dpi = 0;
    std::int64_t sizePixels = 0; // the size as the renderer reads it (fonts::HeightForSize); 0 the default
    image::TFontStyles style = 0;
    std::string styleOrigin; // DrawingState::styleOrigin
    std::string drawnBy;     // DrawingState::drawnBy
    std::int8_t offsetX = 0;
    std::int8_t offsetY = 0;
    bool ownOrigins = false; // each cell drawn at an origin of its own (centred), not at the offset
    std::optional<std::string> fontNotice; // DrawingState::fontNotice
};
DrawingNote DrawingNoteOf(const DrawingState& state, std::span<const image::TPoint> origins);

// The first lines of a generated file's comment, up to a blank line: the set, what the file holds it
// as (holds, such as " as an Adafruit GFX font"), how it was drawn, and the font's notice when it was
// looked up (its copyright and licence as it states them, each line made printable as CommentSafe
// makes it and wrapped at kNoticeColumns, or fonts::kNoNotice); centred is told in place of the offset
// of a set drawn at origins of its own.
std::string Opening(const DrawingNote& note, const std::string& holds, const std::string& centred);
inline constexpr std::size_t kNoticeColumns = 100;

// The pens a font sets its glyphs from, one per cell in the set's order: pens as given, or, when there
// are none, each at its cell's left edge moving on by the cell's width. Throws base::Failure, naming the
// format ("An LVGL font"), when pens are given but not one for each cell. A font tells each glyph's
// ink from its own pen, so that text set with the pens' advances stands as the cells were drawn.
std::vector<GlyphPen> PensOf(std::span<const GlyphPen> pens, std::size_t cells, const CellGeometry& cell,
                             const std::string& format);

// The first three characters of the set above last, each with its code point, and how many more there
// are ("U+0100 'Ā', U+0101 'ā', U+0102 'Ă' and 2 more"); empty when there is none: for a format's
// refusal.
std::string CharactersBeyond(const CharacterSet& characters, char32_t last);

// A code point and, where it prints, the character ("U+003A ':'"), for a comment beside a glyph.
std::string CharacterTitle(char32_t c);

// The set sorted by code point, each character with its place in the set; first and last its lowest
// and highest code point (both 0 for an empty set).
struct CodeOrder {
    std::vector<std::pair<char32_t, std::size_t>> sorted;
    char32_t first = 0;
    char32_t last = 0;
};
CodeOrder CodeOrderOf(const CharacterSet& characters);

// The whole set through a format's packer, which takes it one cell at a time: the packer made of args,
// each cell added in turn, and what it finishes with.
template <typename Packer, typename... Args>
auto PackEach(const Cells& cells, Args&&... args) {
    Packer packer(std::forward<Args>(args)...);
    for (const image::TBitmap* cell : cells) {
        packer.Add(*cell);
    }
    return packer.Finish();
}

// The pieces of C text.

// Text that can stand inside a C block comment: PrintableText, so that no character ends the line or
// reorders what is read, and neither "*/" nor "/*" nor a trigraph ("??" and another) can form, so a
// face name can neither end the comment nor start a line of code.
std::string CommentSafe(const std::string& text);

// Text as the inside of a C string literal: printable ASCII as it is ("\"", "\\" and "\?" escaped, so
// neither the literal's end nor a trigraph can form), every other byte as a three-digit octal escape.
std::string CStringLiteral(const std::string& text);

// The start of the macros' names: the name in upper case (clock → CLOCK).
std::string MacroPrefix(const std::string& name);

// "0x" and two lower-case hex digits; a C source holds one per byte, too many for printf's parsing.
std::string HexByte(std::uint8_t byte);
// A code point as a C constant: "0x" and at least four upper-case hex digits.
std::string CodeHex(char32_t code);

// Values separated by commas, perLine to a line, each line indented; bytes the same way, as HexByte.
void AddList(std::string& text, const std::vector<std::string>& values, std::size_t perLine);
void AddBytes(std::string& text, std::span<const std::uint8_t> bytes, std::size_t perLine);

} // namespace glyphs
