// SPDX-License-Identifier: MIT
#include "base/failure.h"
#include "cli/options.h"
#include "cli/verbs.h"
#include "fonts/face_list.h"
#include "fonts/system_font_table.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using image::TBitmap;

TEST(DrawCells, OffsetsBeyondEightBitsDrawAsTheirWrappedValue) {
    fonts::SystemFontTable table;
    // Registered before any drawing, because the cells are drawn by face name and not by file
    // path.
    table.Register(DIGITSTRIP_PINNED_FONT);
    const auto pixels = [](const char* offset) {
        const cli::Command command = cli::ParseCommandLine({"export", "--offset", offset});
        glyphs::DrawingState state = command.exportOptions.state;
        state.face = "DejaVu Sans";
        const auto cells = cli::DrawCells(state);
        // Pixels are gathered cell by cell, then row by row, so comparing two vectors compares the
        // drawings pixel for pixel.
        std::vector<bool> white;
        for (const TBitmap& cell : cells) {
            for (int y = 0; y < cell.Height(); ++y) {
                for (int x = 0; x < cell.Width(); ++x) {
                    white.push_back(image::IsWhiteBit(cell.Pixel(x, y)));
                }
            }
        }
        return white;
    };
    // Each offset differs from 2 by exactly 256, one upwards and one downwards, so wrapping is
    // covered in both directions.
    EXPECT_EQ(pixels("258,-254"), pixels("2,2"));
    EXPECT_NE(pixels("2,2"), pixels("0,0"));
}

TEST(CheckFontFile, RefusesWhatHoldsNoFont) {
    EXPECT_NO_THROW(fonts::CheckFontFile(DIGITSTRIP_PINNED_FONT));
    const auto message = [](const std::string& path) {
        try {
            fonts::CheckFontFile(path);
        } catch (const base::Failure& failure) {
            return std::string(failure.what());
        }
        return std::string("(accepted)");
    };
    EXPECT_EQ(message("/nonexistent/font.ttf"), "Cannot open file /nonexistent/font.ttf");
    // A directory exists but is still reported as a file that cannot be opened.
    EXPECT_EQ(message("/usr/share"), "Cannot open file /usr/share");
    // This source file serves as a readable file that is no font, so it must still be at its
    // compile-time path when the test runs.
    EXPECT_EQ(message(__FILE__), std::string("Not a font file: ") + __FILE__);
}

} // namespace
