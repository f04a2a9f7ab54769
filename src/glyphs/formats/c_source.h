// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"
#include "glyphs/formats/common.h"
#include "image/bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace glyphs {

// The C source of a set of cells and its header: per glyph an array of its bytes in a ByteLayout (by
// default PageLsb), with a table of them all.

// How the C files are made.
struct CFiles {
    std::string name = "digitstrip"; // the start of every name; a C identifier
    ByteLayout layout = ByteLayout::PageLsb;
    // The arrays placed with PROGMEM where __AVR__ is defined (program memory, read with
    // pgm_read_byte and pgm_read_ptr), as they are elsewhere.
    bool progmem = false;
    // The header's file name as the source includes it; "" for a source on its own.
    std::string header;
};

// The code points a header's index spans at most.
inline constexpr char32_t kMaxIndexSpan = 256;

// The set packed for the C files: each glyph's bytes in the layout, which the comment above its array
// draws.
struct CGlyph {
    char32_t character = 0;
    std::optional<image::TPoint> origin; // the cell's own offset, for a set drawn at origins
    std::optional<GlyphPen> pen;         // for a set with pens of its own
    std::vector<std::uint8_t> bytes;     // its ink in the layout, which the drawing is read from too
};
struct CFilesData {
    DrawingNote note;
    CFiles files;
    CellGeometry cell;
    std::vector<CGlyph> glyphs; // in the set's order
    CodeOrder order;
    std::vector<GlyphPen> pens; // in the set's order; empty for a set that advances by its cells
};
CFilesData PackCFiles(const Cells& cells, const DrawingState& state, const CFiles& files,
                      std::span<const image::TPoint> origins = {}, std::span<const GlyphPen> pens = {});
// The same packing one cell at a time, in the set's order, so that a run holds one cell however large
// the set: Add each of the state's cells, then Finish once. The state and the spans must outlive it.
class CFilesPacker {
public:
    CFilesPacker(const DrawingState& state, const CFiles& files, std::span<const image::TPoint> origins = {},
                 std::span<const GlyphPen> pens = {});
    void Add(const image::TBitmap& cell);
    CFilesData Finish();

private:
    const DrawingState& m_state;
    std::span<const image::TPoint> m_origins;
    CFilesData m_data;
};

// One C file: per cell a static const uint8_t array of its bytes under a comment that draws the cell
// (NAME_digit_7 for a digit, NAME_char_u003A for any other character), then a table of pointers to
// them all in the state's order, NAME_digits when every character is a digit, else NAME_glyphs. Its
// header comment tells the state the cells were drawn in, the cell and the layout. origins, when given,
// are the cells' own offsets (one per cell), which the comments then tell in place of the state's.
// pens, when given (one per cell), are where each glyph's pen stood in its cell and how far it moves
// the pen on: the file then also defines NAME_advances and NAME_pen_columns, in the table's order,
// each of the smallest integer type that holds its values, so that a renderer can set proportional
// text from the cells.
// On its own the table (with the pen tables) is the file's one external name: the file is compiled by
// itself and the table is how the rest reaches it, and files of other names link into one program.
// With a header it includes the header and also defines the lookup tables CHeader declares.
std::string WriteCSource(const CFilesData& data);
std::string CSource(const Cells& cells, const DrawingState& state, const CFiles& files,
                    std::span<const image::TPoint> origins = {}, std::span<const GlyphPen> pens = {});

// The header of that source: an include guard, the macros NAME_WIDTH, NAME_HEIGHT, NAME_PAGES (page
// layouts) or NAME_BYTES_PER_ROW (row layouts), NAME_BYTES (per glyph), NAME_COUNT, NAME_CHARS (the set
// as a UTF-8 string literal), NAME_FIRST and NAME_LAST (the lowest and highest code point) and
// NAME_NONE, and the declarations of the table, of the set's code points in ascending order with the
// glyph of each (NAME_code_points, NAME_code_glyph_numbers), and, when the code points span at most
// kMaxIndexSpan, of NAME_index: the glyph of each code point from NAME_FIRST to NAME_LAST, NAME_NONE
// for none, and with pens of NAME_advances and NAME_pen_columns. Declared extern "C" for C++, so that
// either language may compile the source.
std::string WriteCHeader(const CFilesData& data);
std::string CHeader(const Cells& cells, const DrawingState& state, const CFiles& files,
                    std::span<const image::TPoint> origins = {}, std::span<const GlyphPen> pens = {});

} // namespace glyphs
