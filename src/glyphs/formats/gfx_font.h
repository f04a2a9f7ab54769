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

// The highest character an Adafruit GFX font holds: the library prints one byte per character.
inline constexpr char32_t kMaxGfxCharacter = 0xFF;

// The set packed for an Adafruit GFX font: the bits of every glyph's ink box one after the other, and
// a record for each code point from first to last.
struct GfxGlyph {
    char32_t code = 0;
    bool inSet = false;           // a code point the set lacks draws nothing and does not advance
    std::size_t bitmapOffset = 0; // where its bits start in the bitmaps
    int width = 0;                // its ink box; 0 × 0 for a blank cell
    int height = 0;
    int xAdvance = 0;
    std::int64_t xOffset = 0; // the box's top-left from the cursor
    std::int64_t yOffset = 0;
};
struct GfxFontData {
    DrawingNote note;
    std::string name;
    CellGeometry cell;
    std::int64_t cursorRow = 0; // the cursor's row in the cell: the bottom row of ink on the baseline
    bool ownAdvances = false;   // each glyph advances by its own amount, not the cell's width
    std::vector<std::uint8_t> bitmaps;
    std::vector<GfxGlyph> glyphs; // from the lowest code point to the highest, none for an empty set
};
// pens, when given, are where each cell's pen stood and how far it moves the cursor on (see PensOf);
// empty, the cursor stands at the cell's left edge and moves on by the cell's width.
// Throws base::Failure when the set does not fit the format: characters beyond kMaxGfxCharacter,
// cells taller than 255 pixels (or wider, without pens), an advance beyond 0 … 255, ink more than 127
// pixels right of the cursor or 128 left of it, 128 above it or 127 below it, more than 65535 bytes of
// bitmaps before the last glyph.
GfxFontData PackGfxFont(const Cells& cells, const DrawingState& state, const std::string& name,
                        std::int64_t baseline, std::span<const image::TPoint> origins = {},
                        std::span<const GlyphPen> pens = {});

// The same packing one cell at a time, in the set's order, so that a run holds one cell however large
// the set: Add each of the state's cells, then Finish once. The state and the spans must outlive it.
// Refuses as PackGfxFont does: the set at once, a glyph as it is added.
class GfxFontPacker {
public:
    GfxFontPacker(const DrawingState& state, const std::string& name, std::int64_t baseline,
                  std::span<const image::TPoint> origins = {}, std::span<const GlyphPen> pens = {});
    void Add(const image::TBitmap& cell);
    GfxFontData Finish();

private:
    const DrawingState& m_state;
    GfxFontData m_data;
    std::vector<GlyphPen> m_pens;
    std::vector<GfxGlyph> m_inSet;
};

// A font of the Adafruit GFX library (its GFXglyph and GFXfont structs), as a header to include after
// the library's: NAME_gfx_font, with NAME_gfx_font_bitmaps and NAME_gfx_font_glyph_table, all static
// const (as the library's own fonts are, so any number of files may include it) and placed with
// PROGMEM where the platform defines it. Glyph n is the ink box of cell n exactly as drawn, its
// bits packed row by row, the leftmost pixel in the most significant bit, each glyph starting on a
// byte; the cursor stands at the cell's left edge on the last row above baseline (BaselineRow of the
// drawing), which the macro NAME_CURSOR_ROW tells, x advance is the cell's width and y advance its
// height; with pens the cursor stands where the character's pen stood and moves on by its advance. first and
// last span the set's code points; those between that the set lacks get an empty glyph that does not advance.
std::string WriteGfxFont(const GfxFontData& data);
std::string GfxFont(const Cells& cells, const DrawingState& state, const std::string& name,
                    std::int64_t baseline, std::span<const image::TPoint> origins = {},
                    std::span<const GlyphPen> pens = {});

} // namespace glyphs
