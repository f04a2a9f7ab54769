#pragma once

#include "fonts/text_renderer.h"
#include "image/bitmap.h"

#include <cstdint>
#include <string>

namespace glyphs {

// Every digit cell is this size from its first redraw on.
inline constexpr int kCellWidth = 18;
inline constexpr int kCellHeight = 32;

// The cb1Click table: the style set of the ticked boxes (cb1 bold, cb2 italic, cb3 underline), by the
// eight-row table tested in order.
image::TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline);

// One step of an 8-bit offset, wrapping within −128 … 127.
std::int8_t StepOffset(std::int8_t value, int step);

// What drawing one cell lost: the glyph's ink that fell outside the cell, and whether the cell stayed
// blank (no ink in it at all).
struct TCellReport {
    fonts::TLostInk lost;
    bool blank = false;
};

// One cell of DrawNumbers (steps 1-7): brush white, fill the clip rectangle, width 18 then height 32,
// face name (empty leaves the face; only its first 31 characters), size in points, style, then the digit's
// character '0'+digit with its cell's top-left at (offsetX, offsetY) (widened with sign).
TCellReport DrawDigitCell(image::TBitmap& cell, int digit, const std::string& faceName, std::int32_t size,
                          image::TFontStyles style, int offsetX, int offsetY, fonts::TextRenderer& renderer);

// The warning a cell's report calls for, or "" when nothing was lost, such as
//   digit 8: 14 pixels fall outside the cell (right 9, bottom 5)
//   digit 1: the cell is blank; about 5200000 pixels fall outside it (left 5200000)
//   digit 7: the cell is blank
std::string LostInkWarning(int digit, const TCellReport& report);

} // namespace glyphs
