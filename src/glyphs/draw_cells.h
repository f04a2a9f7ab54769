// SPDX-License-Identifier: MIT
#pragma once

#include "fonts/text_renderer.h"
#include "glyphs/drawing_state.h"
#include "image/bitmap.h"

#include <span>
#include <string>
#include <vector>

namespace glyphs {

// Drawing a set of cells, and what each cell lost on the way.

// What drawing one cell lost: the glyph's ink that fell outside the cell, whether the cell stayed
// blank (no ink in it at all), and whether the face has no glyph for the character (so it drew nothing).
struct CellReport {
    fonts::LostInk lost;
    bool blank = false;
    bool missing = false;
};

// Draws one cell afresh as DrawCells draws each, with its top-left at origin, and gives its report. The
// bitmap may be reused from cell to cell: every pixel is drawn anew.
CellReport DrawCell(image::TBitmap& cell, char32_t character, const DrawingState& state, image::TPoint origin,
                    fonts::TextRenderer& renderer);

// The window's drawing of its cells: each cell drawn afresh, in order, with the state's character of the same
// index. For each cell: brush white, fill the clip rectangle, width then height of the state's cell, the face
// name (an empty one leaves the face; only its first 31 characters count), size, style, then the
// character with its cell's top-left at the offset (widened with sign), at the state's dpi. Gives
// each cell's report. cells holds one bitmap per character.
std::vector<CellReport> DrawCells(const DrawingState& state, const Cells& cells,
                                  fonts::TextRenderer& renderer);
// The same with each cell's own offset: character n's cell top-left at origins[n] (any int, not
// wrapped), in place of the state's offset. origins holds one point per character.
std::vector<CellReport> DrawCells(const DrawingState& state, const Cells& cells,
                                  fonts::TextRenderer& renderer, std::span<const image::TPoint> origins);

// The warning a cell's report calls for, or "" when nothing was lost, such as
//   digit 8: 14 pixels fall outside the cell (right 9, bottom 5)
//   digit 1: the cell is blank; about 5200000 pixels fall outside it (left 5200000)
//   digit 7: the cell is blank
//   digit 7: the face has no glyph for it
// The same for any character: a digit as above, any other character by itself and its code point,
//   character ":" (U+003A): the cell is blank
// (a control character by its code point alone). A space character (U+0020, U+00A0, U+3000 and the
// other Unicode space separators) is meant to be blank: only ink it lost is worth a warning. A character
// without a glyph is said to be one, whatever it is, and not also blank.
std::string LostInkWarning(char32_t character, const CellReport& report);

} // namespace glyphs
