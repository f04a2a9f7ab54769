// SPDX-License-Identifier: MIT
// The export as one job: what it makes of a turned set.

#include "base/file_io.h"
#include "fonts/system_font_table.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/export.h"
#include "glyphs/export_job.h"
#include "glyphs/rotate.h"
#include "image/bmp_reader.h"
#include "support/pinned_face.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using namespace glyphs;

std::vector<std::uint8_t> Bytes(const image::TBitmap& cell, const CellGeometry& geometry) {
    return CellBytes(cell, geometry, ByteLayout::RowMsb);
}

// Every file of a turned set holds the drawn cells as the rotation routine turns them: the plain cells,
// the strips of the turned cell and the bytes, and preview shows them so. "1" and "7" are lopsided, so
// that a quarter turn the wrong way shows.
TEST(ExportJob, ATurnedSetHoldsTheDrawnCellsTurned) {
    fonts::SystemFontTable table;
    fonts::TextRenderer renderer;
    ExportSettings settings;
    settings.fontFiles = {test_support::kPinnedFile};
    settings.state.cell = {18, 32};
    settings.layout = ByteLayout::RowMsb;
    settings.outputs = {{"bin", "-"}};
    const CharacterSet characters = U"17";
    const auto make = [&](Form form, int rotation) {
        settings.form = form;
        settings.rotation = rotation;
        return MakeExportFiles(settings, characters, table, [](std::string_view) {});
    };
    const ExportFiles drawn = make(Form::Plain, 0);
    for (const int rotation : {90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const CellGeometry turnedCell = TurnedCell(settings.state.cell, rotation);
        EXPECT_EQ(turnedCell, (rotation == 180 ? CellGeometry{18, 32} : CellGeometry{32, 18}));
        const ExportFiles plain = make(Form::Plain, rotation);
        const ExportFiles strips = make(Form::Strip, rotation);
        ASSERT_EQ(plain.cells.size(), 2U);
        std::vector<std::uint8_t> bin;
        for (std::size_t n = 0; n < characters.size(); ++n) {
            image::TBitmap turned = image::DecodeBmp(drawn.cells[n].bytes);
            RotateBitmap(turned, image::kWhite, rotation);
            const std::vector<std::uint8_t> bytes = Bytes(turned, turnedCell);
            bin.insert(bin.end(), bytes.begin(), bytes.end());
            EXPECT_EQ(plain.cells[n].bytes, PlainFile(turned, "", "DejaVu Sans", characters[n]).bytes);
            EXPECT_EQ(strips.cells[n].bytes,
                      StripFile(turned, "", "DejaVu Sans", characters[n], turnedCell).bytes);
        }
        // As preview shows them.
        const DrawnSet shown = DrawExportSet(settings, characters, table, renderer, [](std::string_view) {});
        EXPECT_EQ(shown.state.cell, turnedCell);
        ASSERT_EQ(shown.bitmaps.size(), 2U);
        EXPECT_EQ(PlainFile(shown.bitmaps[1], "", "DejaVu Sans", characters[1]).bytes, plain.cells[1].bytes);
        ASSERT_EQ(plain.outputs.size(), 1U);
        EXPECT_EQ(plain.outputs[0].file.bytes, bin);
        EXPECT_NE(plain.outputs[0].file.bytes, drawn.outputs[0].file.bytes);
    }
}

} // namespace
