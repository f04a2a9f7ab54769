#pragma once

#include "glyphs/drawing_state.h"
#include "glyphs/export.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyphs {

// The files of display bytes made from a drawn set of cells (by default in TByteLayout::PageLsb),
// beside the BMP files made from the same cells.

// Text that can stand inside a C block comment: PrintableText, so that no character ends the line or
// reorders what is read, and neither "*/" nor "/*" can form, so a face name can neither end the comment
// nor start a line of code.
std::string CommentSafe(const std::string& text);

// Text as the inside of a C string literal: printable ASCII as it is ("\"", "\\" and "\?" escaped, so
// neither the literal's end nor a trigraph can form), every other byte as a three-digit octal escape.
std::string CStringLiteral(const std::string& text);

// How the C files are made.
struct TCFiles {
    std::string name = "digitstrip"; // the start of every name; a C identifier
    TByteLayout layout = TByteLayout::PageLsb;
    // The arrays placed with PROGMEM where __AVR__ is defined (program memory, read with
    // pgm_read_byte and pgm_read_ptr), as they are elsewhere.
    bool progmem = false;
    // The header's file name as the source includes it; "" for a source on its own.
    std::string header;
};

// The start of the macros' names: the name in upper case (clock → CLOCK).
std::string MacroPrefix(const std::string& name);

// One C file: per cell a static const uint8_t array of its bytes under a comment that draws the cell
// (NAME_digit_7 for a digit, NAME_char_u003A for any other character), then a table of pointers to
// them all in the state's order, NAME_digits when every character is a digit, else NAME_glyphs. Its
// header comment tells the state the cells were drawn in, the cell and the layout. origins, when given,
// are the cells' own offsets (one per cell), which the comments then tell in place of the state's.
// On its own the table is the file's one external name: the file is compiled by itself and the table is
// how the rest reaches it, and files of other names link into one program. With a header it includes
// the header and also defines the lookup tables CHeader declares.
std::string CSource(const TCells& cells, const TDrawingState& state, const TCFiles& files,
                    std::span<const image::TPoint> origins = {});

// The header of that source: an include guard, the macros NAME_WIDTH, NAME_HEIGHT, NAME_PAGES (page
// layouts) or NAME_ROW_BYTES (row layouts), NAME_BYTES (per glyph), NAME_COUNT, NAME_CHARS (the set
// as a UTF-8 string literal), NAME_FIRST and NAME_LAST (the lowest and highest code point) and
// NAME_NONE, and the declarations of the table, of the set's code points in ascending order with the
// glyph of each (NAME_code_points, NAME_code_glyphs), and, when the code points span at most
// kMaxIndexSpan, of NAME_index: the glyph of each code point from NAME_FIRST to NAME_LAST, NAME_NONE
// for none. Declared extern "C" for C++, so that either language may compile the source.
std::string CHeader(const TCells& cells, const TDrawingState& state, const TCFiles& files,
                    std::span<const image::TPoint> origins = {});
inline constexpr char32_t kMaxIndexSpan = 256;

// A font of the Adafruit GFX library (its GFXglyph and GFXfont structs), as a header to include after
// the library's: NAME_font, with NAME_font_bitmaps and NAME_font_glyphs, all static const and placed
// with PROGMEM where the platform defines it. Glyph n is the ink box of cell n exactly as drawn, its
// bits packed row by row, the leftmost pixel in the most significant bit, each glyph starting on a
// byte; the cursor stands at the cell's left edge on the last row above baseline (BaselineRow of the
// drawing), which the macro NAME_CURSOR_ROW tells, x advance is the cell's width and y advance its
// height. first and last span the set's code points; those between that the set lacks get an empty
// glyph that does not advance. Throws base::Failure when the set does not fit the format: characters
// beyond kMaxGfxCharacter (the library prints one byte per character), cells wider or taller than 255
// pixels, ink more than 127 pixels right of the cursor or 128 above or 127 below it, more than 65535
// bytes of bitmaps before the last glyph.
std::string GfxFont(const TCells& cells, const TDrawingState& state, const std::string& name,
                    std::int64_t baseline, std::span<const image::TPoint> origins = {});
inline constexpr char32_t kMaxGfxCharacter = 0xFF;

// The cells' bytes one after the other, cell 0 first.
std::vector<std::uint8_t> BinBytes(const TCells& cells, const TCellGeometry& geometry,
                                   TByteLayout layout = TByteLayout::PageLsb);

} // namespace glyphs
