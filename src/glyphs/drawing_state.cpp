// SPDX-License-Identifier: MIT
#include "glyphs/drawing_state.h"

namespace glyphs {

namespace {

struct StyleRow {
    bool bold;
    bool italic;
    bool underline;
    image::TFontStyles style;
};

constexpr image::TFontStyles kB = image::fsBold;
constexpr image::TFontStyles kI = image::fsItalic;
constexpr image::TFontStyles kU = image::fsUnderline;

// The rows in the order the window tests them; the first that matches the boxes wins.
constexpr StyleRow kStyleRows[] = {
    {true, true, true, kB | kI | kU}, {true, true, false, kB | kI}, {true, false, true, kB | kU},
    {false, true, true, kI | kU},     {true, false, false, kB},     {false, true, false, kI},
    {false, false, true, kU},         {false, false, false, 0},
};

} // namespace

image::TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline) {
    for (const StyleRow& row : kStyleRows) {
        if (row.bold == bold && row.italic == italic && row.underline == underline) {
            return row.style;
        }
    }
    return 0; // not reached: the rows cover every combination
}

std::int8_t StepOffset(std::int8_t value, int step) {
    // Unsigned arithmetic wraps; the conversion back to 8 bits keeps the low byte as a signed value.
    const auto wrapped =
        static_cast<std::uint8_t>(static_cast<unsigned>(value) + static_cast<unsigned>(step));
    return static_cast<std::int8_t>(wrapped);
}

} // namespace glyphs
