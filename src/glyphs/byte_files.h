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

// Text that can stand inside a C block comment: control characters become "?" and neither "*/" nor
// "/*" can form, so a face name can neither end the comment nor start a line of code.
std::string CommentSafe(const std::string& text);

// One C file: per cell a static const uint8_t array of its bytes under a comment that draws the cell
// (NAME_digit_7 for a digit, NAME_char_u003A for any other character), then a table of pointers to
// them all in the state's order, NAME_digits when every character is a digit, else NAME_glyphs, the
// one name with external linkage: the file is compiled on its own and the table is how the rest
// reaches it, and files of other names link into one program. Its header comment tells the state the
// cells were drawn in, the cell and the layout. name is a C identifier. origins, when given, are the
// cells' own offsets (one per cell), which the comments then tell in place of the state's.
std::string CSource(const TCells& cells, const TDrawingState& state, const std::string& name,
                    TByteLayout layout = TByteLayout::PageLsb, std::span<const image::TPoint> origins = {});

// The cells' bytes one after the other, cell 0 first.
std::vector<std::uint8_t> BinBytes(const TCells& cells, const TCellGeometry& geometry,
                                   TByteLayout layout = TByteLayout::PageLsb);

} // namespace glyphs
