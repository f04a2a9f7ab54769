// SPDX-License-Identifier: MIT
#pragma once

// Cells that the tests of the byte layouts and the output formats share, and running a compiler over
// the files those formats write.

#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"
#include "image/bitmap.h"
#include "support/temp_folder.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace test_support {

// A white cell of the window's 18 × 32.
inline image::TBitmap WhiteCell() {
    image::TBitmap cell;
    cell.SetSize(glyphs::kDefaultCell.width, glyphs::kDefaultCell.height);
    return cell;
}

// A 3 × 10 cell, two pages (the second one two rows deep) and rows of one byte, with no symmetry that
// would hide a bit order or a page order the wrong way round.
inline image::TBitmap HandWorkedCell() {
    const char* const rows[] = {"#..", ".#.", "..#", "###", "...", "#.#", "...", ".#.", "#..", "..#"};
    image::TBitmap cell;
    cell.SetSize(3, 10);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 3; ++x) {
            cell.SetPixel(x, y, rows[y][x] == '#' ? image::kBlack : image::kWhite);
        }
    }
    return cell;
}

// Three differing 3 × 10 cells for a set of three characters.
inline std::vector<image::TBitmap> ThreeCells() {
    std::vector<image::TBitmap> cells{HandWorkedCell(), HandWorkedCell(), HandWorkedCell()};
    cells[1].SetPixel(2, 9, image::kWhite);
    cells[2].SetPixel(1, 4, image::kBlack);
    return cells;
}

// A layout as --layout names it, for telling the rows of a table apart.
inline const char* LayoutName(glyphs::ByteLayout layout) {
    switch (layout) {
    case glyphs::ByteLayout::PageLsb:
        return "page-lsb";
    case glyphs::ByteLayout::PageMsb:
        return "page-msb";
    case glyphs::ByteLayout::RowMsb:
        return "row-msb";
    case glyphs::ByteLayout::RowLsb:
        return "row-lsb";
    }
    return "?";
}

// Runs a shell line in folder; true when it exits with 0.
inline bool RunIn(const TempFolder& folder, const std::string& line) {
    return std::system(("cd '" + folder.Path() + "' && " + line).c_str()) == 0;
}

} // namespace test_support
