// SPDX-License-Identifier: MIT
#include "glyphs/drawing_state.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>

namespace glyphs {
namespace {

// Checks that three style flags combine into one style value, and that a signed 8-bit offset steps
// round past either end.
TEST(StyleFromBoxes, EveryRowOfTheTable) {
    using image::fsBold;
    using image::fsItalic;
    using image::fsUnderline;
    struct Row {
        bool bold, italic, underline;
        image::TFontStyles style;
    };
    // Three flags give 2 × 2 × 2 = 8 rows, so a flag that is dropped or swapped with another fails
    // here.
    const Row rows[] = {
        {true, true, true, fsBold | fsItalic | fsUnderline},
        {true, true, false, fsBold | fsItalic},
        {true, false, true, fsBold | fsUnderline},
        {false, true, true, fsItalic | fsUnderline},
        {true, false, false, fsBold},
        {false, true, false, fsItalic},
        {false, false, true, fsUnderline},
        {false, false, false, 0},
    };
    for (const Row& r : rows) {
        // The checks go on after a mismatch, so the trace names the failing row; "no box" keeps
        // the all-false row's label from being empty.
        SCOPED_TRACE(std::string(r.bold ? "bold " : "") + (r.italic ? "italic " : "") +
                     (r.underline ? "underline" : "") + (r.bold || r.italic || r.underline ? "" : "no box"));
        EXPECT_EQ(StyleFromBoxes(r.bold, r.italic, r.underline), r.style);
    }
}

TEST(StepOffset, WrapsWithinEightBits) {
    EXPECT_EQ(StepOffset(127, 1), -128);
    EXPECT_EQ(StepOffset(-128, -1), 127);
    EXPECT_EQ(StepOffset(0, -1), -1);
    std::int8_t offset = 0;
    // An 8-bit offset has 256 values, so 256 single steps make one full round: press 129 gives
    // -127, press 255 gives -1 and press 256 is back at 0.
    for (int press = 1; press <= 256; ++press) {
        offset = StepOffset(offset, 1);
        if (press == 127) {
            EXPECT_EQ(offset, 127);
        }
        if (press == 128) {
            EXPECT_EQ(offset, -128);
        }
    }
    EXPECT_EQ(offset, 0);
}

} // namespace
} // namespace glyphs
