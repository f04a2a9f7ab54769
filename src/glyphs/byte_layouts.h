// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/drawing_state.h"
#include "glyphs/ink.h"
#include "image/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace glyphs {

// How a display takes a cell's pixels as bytes, a set bit ink; pixels below the cell's height and
// padding bits are 0.
//  PageLsb: page by page (page p holds cell rows 8p … 8p + 7, page 0 on top), column by column, one
//    byte whose bit b is pixel (c, 8p + b). Byte width · p + c is strip row width · p + c with its
//    bits the other way round (the strip keeps white as 1).
//  PageMsb: the same with bit 7 − b.
//  RowMsb: row by row, top first, (width + 7) ÷ 8 bytes each; bit 7 − k of byte j is pixel (8j + k, y).
//  RowLsb: the same with bit k.
enum class ByteLayout { PageLsb, PageMsb, RowMsb, RowLsb };

// The bytes of one cell in layout: width × Pages() of them in a page layout, height × ⌈width ÷ 8⌉ in a
// row layout. Pixels the bitmap lacks are white; ink is what the one-bit conversion makes black.
std::vector<std::uint8_t> CellBytes(const image::TBitmap& cell, const CellGeometry& geometry,
                                    ByteLayout layout = ByteLayout::PageLsb);
// The same from a cell's ink, its size the cell's geometry.
std::vector<std::uint8_t> CellBytes(const Ink& ink, ByteLayout layout);
// Whether pixel (x, y) of the cell is ink in its bytes as CellBytes gives them.
bool InkAt(std::span<const std::uint8_t> bytes, const CellGeometry& geometry, ByteLayout layout, int x,
           int y);
// How many bytes CellBytes gives for a cell, and how many of them make one page or one row.
std::size_t CellByteCount(const CellGeometry& geometry, ByteLayout layout);
std::size_t LineByteCount(const CellGeometry& geometry, ByteLayout layout);

} // namespace glyphs
