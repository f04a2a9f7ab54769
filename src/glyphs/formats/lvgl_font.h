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

// The set packed for an LVGL font (lv_font_t with an lv_font_fmt_txt_dsc_t), one bit per pixel, its
// bitmaps plain: the bits of every glyph's ink box one after the other, a glyph description for each
// character of the set, from the lowest code point to the highest (glyph n + 1, as glyph 0 stands for
// none), and the character maps that find a character's glyph.
struct LvglGlyph {
    char32_t code = 0;
    std::size_t bitmapIndex = 0; // where its bits start in the bitmaps
    std::int64_t advance = 0;    // in sixteenths of a pixel (adv_w)
    int width = 0;               // its ink box; 0 x 0 for a blank cell
    int height = 0;
    std::int64_t xOffset = 0; // the box's left from the pen
    std::int64_t yOffset = 0; // the box's bottom above the baseline (below when negative)
    // A blank description after a run that a gap follows, for code, the code point past the run, which
    // LVGL 8 takes as the run's: it finds no ink and no advance there, not the next glyph or none.
    bool pastRun = false;
};
// How a map finds a glyph: a run of consecutive characters, their glyphs in a row (format 0, tiny), or
// characters with gaps between them, listed by their distance from the map's start (sparse, tiny).
enum class LvglMapType { Format0Tiny, SparseTiny };
struct LvglCharacterMap {
    char32_t start = 0;
    std::uint32_t length = 0;   // from the lowest character of the map to the highest, inclusive
    std::size_t firstGlyph = 0; // the glyph of its lowest character
    std::size_t count = 0;      // its characters
    LvglMapType type = LvglMapType::Format0Tiny;
    std::vector<std::uint16_t> offsets; // sparse: each character's distance from start
    bool blankAfter = false;            // a run that a gap follows: a blank glyph after its last
};
struct LvglFontData {
    DrawingNote note;
    std::string name;
    CellGeometry cell;
    std::int64_t baseLine = 0; // rows of the cell below the baseline (base_line)
    bool ownAdvances = false;  // each glyph advances by its own amount, not the cell's width
    std::vector<std::uint8_t> bitmaps;
    std::vector<LvglGlyph>
        glyphs; // by code point, glyph 1 first, with a blank one after a run that a gap follows
    std::vector<LvglCharacterMap> maps;
    // A glyph or a bitmap index beyond the compact glyph description (a box over 255 pixels, offsets
    // beyond -128..127, an advance of 256 pixels or more, more than 1 MiB of bitmaps): the file then
    // needs LV_FONT_FMT_TXT_LARGE.
    bool large = false;
};

// Throws base::Failure when the set does not fit the format: cells over 32767 pixels either way (a
// line's height is 16 bits in LVGL 8), more than 65535 characters, pens that are not one per cell, an
// advance below 0 or too large for 32 bits of sixteenths, or ink more than 32767 pixels from its pen.
//
// pens, when given, are where each cell's pen stood and how far it moves the pen on (see PensOf);
// empty, the pen stands at the cell's left edge and every cell advances by its width.
LvglFontData PackLvglFont(const Cells& cells, const DrawingState& state, const std::string& name,
                          std::int64_t baseline, std::span<const image::TPoint> origins = {},
                          std::span<const GlyphPen> pens = {});

// The same packing one cell at a time, in the set's order, so that a run holds one cell however large
// the set: Add each of the state's cells, then Finish once. The state and the spans must outlive it.
// Refuses as PackLvglFont does: the set at once, a glyph as it is added.
class LvglFontPacker {
public:
    LvglFontPacker(const DrawingState& state, const std::string& name, std::int64_t baseline,
                   std::span<const image::TPoint> origins = {}, std::span<const GlyphPen> pens = {});
    void Add(const image::TBitmap& cell);
    LvglFontData Finish();

private:
    const DrawingState& m_state;
    std::int64_t m_baseline;
    LvglFontData m_data;
    std::vector<GlyphPen> m_pens;
    std::vector<LvglGlyph> m_inSet;      // in the set's order, their bits in m_bitmaps
    std::vector<std::uint8_t> m_bitmaps; // in the set's order
};

// An LVGL font as C source for LVGL 8 and 9, const lv_font_t NAME_lvgl_font, which a project declares
// with LV_FONT_DECLARE(NAME_lvgl_font). Glyph n + 1 is the ink box of the set's n-th character by code point,
// exactly as drawn; a line is the cell's height, its baseline where the drawing put it (BaselineRow),
// and the pen moves on by the advance. The character maps are split as the size of the tables they
// need is least (each map counted as 16 bytes, a sparse map 2 more a character), into runs of at most
// 256 consecutive characters and sparse maps of characters less than 65535 apart.
std::string WriteLvglFont(const LvglFontData& data);
std::string LvglFont(const Cells& cells, const DrawingState& state, const std::string& name,
                     std::int64_t baseline, std::span<const image::TPoint> origins = {},
                     std::span<const GlyphPen> pens = {});

} // namespace glyphs
