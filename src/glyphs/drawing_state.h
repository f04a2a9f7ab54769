// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/text_renderer.h"
#include "image/bitmap.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace glyphs {

// The size of one cell, and the pages it takes on a page-addressed display: bands of eight rows, the
// last one padded with white.
struct CellGeometry {
    int width = 0;
    int height = 0;
    constexpr int Pages() const { return (height + 7) / 8; }
    friend bool operator==(const CellGeometry&, const CellGeometry&) = default;
};

// The characters drawn, one cell each, in this order; their index numbers the files.
using CharacterSet = std::u32string;

// The cell and the characters both fronts start with: the window's fixed cells, the command line's defaults.
inline constexpr CellGeometry kDefaultCell{18, 32};
inline constexpr std::u32string_view kDigits = U"0123456789";
inline constexpr std::int32_t kDefaultSize = 16; // points
inline constexpr int kDefaultDpi = fonts::TextRenderer::kDefaultDpi;

// What is drawn and how: the face, size and style of the font, where the character cell's top-left
// corner lies in each cell (8-bit offsets, as the window's arrows step them), the pixels per inch that
// turn points into pixels, the cell and the characters.
struct DrawingState {
    std::string face; // "" keeps each cell's face as it is
    std::int32_t size = kDefaultSize;
    image::TFontStyles style = 0;
    std::int8_t offsetX = 0;
    std::int8_t offsetY = 0;
    int dpi = kDefaultDpi;
    CellGeometry cell = kDefaultCell;
    CharacterSet characters{kDigits};
    // The copyright and licence of the face drawn, which the text files made from the cells carry
    // (fonts::TextRenderer::Notice: "" when the face states none); absent when it was not looked up.
    std::optional<std::string> fontNotice;
    // What of the style the face drawn makes up (fonts::TextRenderer::StyleOrigin: "drawn from the
    // regular strike"), which the text files tell beside the style; "" when the face has it.
    std::string styleOrigin;
    // The renderer that drew the face when it is not FreeType, as every system's is where it can be
    // (fonts::TextRenderer::DrawnBy: "GDI" on Windows for a face whose bytes GDI does not give), which
    // the text files tell, since its pixels may differ from another system's; "" for FreeType.
    std::string drawnBy;
};

// Where a character's pen stood in its cell as it was drawn (the column of the character cell's left
// edge, where the pen starts), and how far the character moves the pen on when text is set with it.
// Fonts that advance by the cell have the pen at the cell's left edge and move on by its width.
struct GlyphPen {
    std::int64_t column = 0;
    std::int64_t advance = 0;
    friend bool operator==(const GlyphPen&, const GlyphPen&) = default;
};

// The bitmaps of a set of cells, one for each character, in order: the window's are its pictures'
// bitmaps, the command line's its own.
using Cells = std::vector<image::TBitmap*>;

inline Cells CellsOf(std::span<image::TBitmap> bitmaps) {
    Cells cells;
    cells.reserve(bitmaps.size());
    for (image::TBitmap& bitmap : bitmaps) {
        cells.push_back(&bitmap);
    }
    return cells;
}

// How the window's controls change the state.

// The style set of the three style boxes (bold, italic, underline), by the eight-row table tested in
// order.
image::TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline);

// One step of an 8-bit offset, wrapping within −128 … 127.
std::int8_t StepOffset(std::int8_t value, int step);

} // namespace glyphs
