#pragma once

#include "image/bitmap.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace cli {

// A strip's 72 rows as a display takes them: row r is byte r, bit 0 the strip's column 7 (the top
// pixel of its eight) and bit 7 its column 0, and a set bit is ink. The BMP stores white as 1, so these
// are the strip's bits inverted.
inline constexpr int kStripBytes = 72;
using TStripBytes = std::array<std::uint8_t, kStripBytes>;
TStripBytes DisplayBytes(const image::TBitmap& strip);

// What the C source's header comment says about the drawing.
struct SourceHeader {
    std::string name = "digitstrip"; // a C identifier: NAME_digit_0 … NAME_digit_9 and the table NAME_digits
    std::string face;
    std::int32_t size = 0;
    image::TFontStyles style = 0;
    int offsetX = 0;
    int offsetY = 0;
    int dpi = 0;
};

// Text that can stand inside a C block comment: control characters become "?" and neither "*/" nor
// "/*" can form, so a face name can neither end the comment nor start a line of code.
std::string CommentSafe(const std::string& text);

// One C file: per digit a static const uint8_t array of the 72 display bytes under a comment that draws
// the digit reassembled from its strip, then a table of pointers to the ten, NAME_digits, the one name
// with external linkage: the file is compiled on its own and the table is how the rest reaches it, and
// files of other names link into one program.
std::string CSource(const std::array<image::TBitmap, 10>& strips, const SourceHeader& header);

// The ten digits' display bytes one after the other: 720 bytes.
std::vector<std::uint8_t> BinBytes(const std::array<image::TBitmap, 10>& strips);

} // namespace cli
