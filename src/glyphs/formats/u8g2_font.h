// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/drawing_state.h"
#include "glyphs/formats/common.h"
#include "image/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyphs {

// The highest character a u8g2 font holds: codes above U+00FF take two bytes, and the library reads
// U+FFFE and U+FFFF out of a string as markers, never as characters to draw.
inline constexpr char32_t kMaxU8g2Character = 0xFFFD;

// The set packed for a u8g2 font: the font's bytes as the library reads them, and a record of each
// glyph in the order the font holds them (by code point) for the file's comments.
//
// The bytes: a 23-byte header (the glyph count, the bounding-box mode 0, the bit widths of the
// run-length codes and of the glyph fields, the font's bounding box, the ascents and descents of "A",
// "g" and "(", and the offsets of the glyphs "A" and "a" and of the table of the glyphs above U+00FF,
// counted from the header's end), the glyphs up to U+00FF, two zero bytes, the table (four bytes an
// entry: the offset to the next block of glyphs and the code point that ends it), the glyphs above
// U+00FF, two zero bytes. A glyph: its code point (one byte, two above U+00FF), the number of bytes it
// takes, then bits from each byte's least significant up: the ink box's width and height, its left and
// the row below its bottom from the cursor (up positive), the advance, and the box's pixels row by row
// as runs of blank and ink pixels.
struct U8g2Glyph {
    char32_t code = 0;
    std::size_t offset = 0; // where its bytes start in the font
    std::size_t size = 0;   // how many bytes it takes
    int width = 0;          // its ink box; 0 × 0 for a blank cell
    int height = 0;
    int xOffset = 0; // the box's left column from the cursor
    int yOffset = 0; // the row below the box's bottom, counted up from the cursor's row
    int advance = 0;
};
struct U8g2FontData {
    DrawingNote note;
    std::string name;
    CellGeometry cell;
    std::int64_t baseline = 0;    // the cursor's row in the cell: the first row below the baseline
    bool ownAdvances = false;     // each glyph advances by its own amount, not the cell's width
    std::size_t unicodeTable = 0; // where the table of the glyphs above U+00FF starts in the font
    std::vector<std::uint8_t> bytes;
    std::vector<U8g2Glyph> glyphs;
};
// pens, when given, are where each cell's pen stood and how far it moves the cursor on (see PensOf);
// empty, the cursor stands at the cell's left edge and every glyph advances by the cell's width.
// Throws base::Failure when the set does not fit the format: characters beyond kMaxU8g2Character, a
// cell wider than 127 pixels without pens, a glyph whose ink is wider than 255 pixels or taller than
// 127 rows, starts more than 127 pixels right of the cursor or 128 left of it, or ends more than 127
// rows above the baseline or 128 below it, an advance beyond −128 … 127, a glyph that takes more than
// 255 bytes, or glyphs that together span more than 255 pixels across or down.
U8g2FontData PackU8g2Font(const Cells& cells, const DrawingState& state, const std::string& name,
                          std::int64_t baseline, std::span<const image::TPoint> origins = {},
                          std::span<const GlyphPen> pens = {});

struct U8g2Prepared;
// The same packing one cell at a time, in the set's order, so that a run holds one cell however large
// the set: Add each of the state's cells, then Finish once. The state and the spans must outlive it.
// Refuses as PackU8g2Font does: the set at once, a glyph as it is added or at the end.
class U8g2FontPacker {
public:
    U8g2FontPacker(const DrawingState& state, const std::string& name, std::int64_t baseline,
                   std::span<const image::TPoint> origins = {}, std::span<const GlyphPen> pens = {});
    U8g2FontPacker(const U8g2FontPacker&) = delete;
    U8g2FontPacker& operator=(const U8g2FontPacker&) = delete;
    ~U8g2FontPacker();
    void Add(const image::TBitmap& cell);
    U8g2FontData Finish();

private:
    const DrawingState& m_state;
    U8g2FontData m_data;
    std::vector<GlyphPen> m_pens;
    std::vector<U8g2Prepared> m_inSet; // in the set's order
};

// A u8g2 font as C source, as the library keeps its own fonts: the definition of the array
// NAME_u8g2_font, placed with U8G2_FONT_SECTION (defined for a build without the library's header:
// program memory on an AVR, nothing elsewhere), to build into a program once. Glyph n is the ink box of
// cell n exactly as drawn. header, when given, is the file name of the header WriteU8g2Header makes,
// which the source includes; on its own the source declares what that header declares.
std::string WriteU8g2Font(const U8g2FontData& data, const std::string& header = {});
// Its header, for every file that draws with the font: an include guard, the section macro as above,
// the macro NAME_BASELINE_ROW, how far below a cell's top the baseline of u8g2's drawing lies, and the
// array's declaration as the library declares its own fonts (C's linkage in C++).
std::string WriteU8g2Header(const U8g2FontData& data);
std::string U8g2Font(const Cells& cells, const DrawingState& state, const std::string& name,
                     std::int64_t baseline, std::span<const image::TPoint> origins = {},
                     std::span<const GlyphPen> pens = {});

} // namespace glyphs
