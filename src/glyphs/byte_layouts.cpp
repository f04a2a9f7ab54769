// SPDX-License-Identifier: MIT
#include "glyphs/byte_layouts.h"

#include <algorithm>

namespace glyphs {

namespace {

// Shared by CellBytes and InkAt, so the writer and the reader cut a cell into pages at the same
// rows.
constexpr int kPageRows = 8; // cell rows per page, one bit each

} // namespace

// In a page layout a line is one page, with a byte for each column. In a row layout a line is one
// pixel row, rounded up to whole bytes: width 10 gives (10 + 7) / 8 = 2.
std::size_t LineByteCount(const CellGeometry& geometry, ByteLayout layout) {
    switch (layout) {
    case ByteLayout::PageLsb:
    case ByteLayout::PageMsb:
        return static_cast<std::size_t>(geometry.width);
    case ByteLayout::RowMsb:
    case ByteLayout::RowLsb:
        break;
    }
    return static_cast<std::size_t>((geometry.width + 7) / 8);
}

// Multiplies the line size by the number of pages or rows. A cell 10 wide and 20 high takes 2 × 20
// = 40 bytes in a row layout.
std::size_t CellByteCount(const CellGeometry& geometry, ByteLayout layout) {
    const bool pages = layout == ByteLayout::PageLsb || layout == ByteLayout::PageMsb;
    return LineByteCount(geometry, layout) *
           static_cast<std::size_t>(pages ? geometry.Pages() : geometry.height);
}

std::vector<std::uint8_t> CellBytes(const image::TBitmap& cell, const CellGeometry& geometry,
                                    ByteLayout layout) {
    return CellBytes(InkOf(cell, geometry), layout);
}

// The order of the push_back calls is the format: InkAt computes its index from the same order, so
// the two must change together.
std::vector<std::uint8_t> CellBytes(const Ink& ink, ByteLayout layout) {
    const CellGeometry geometry{ink.width, ink.height};
    std::vector<std::uint8_t> bytes;
    bytes.reserve(CellByteCount(geometry, layout));
    // Bit k of a byte's eight pixels: the first pixel in bit 0 or in bit 7.
    const bool lsbFirst = layout == ByteLayout::PageLsb || layout == ByteLayout::RowLsb;
    // For k = 3 this gives 0x08 with the lowest bit first and 0x10 with the highest bit first.
    const auto bit = [lsbFirst](int k) {
        return lsbFirst ? 1u << k : 0x80u >> k;
    };
    switch (layout) {
    case ByteLayout::PageLsb:
    case ByteLayout::PageMsb:
        for (int page = 0; page < geometry.Pages(); ++page) {
            // The last page may hold fewer than eight rows. At height 20, page 2 has min(8, 20 −
            // 16) = 4, so ink below the cell is not asked for and the upper values of k leave
            // their bits 0.
            const int rows = std::min(kPageRows, geometry.height - kPageRows * page);
            for (int column = 0; column < geometry.width; ++column) {
                unsigned byte = 0;
                for (int k = 0; k < rows; ++k) {
                    byte |= ink.At(column, kPageRows * page + k) ? bit(k) : 0u;
                }
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
        }
        break;
    case ByteLayout::RowMsb:
    case ByteLayout::RowLsb:
        for (int y = 0; y < geometry.height; ++y) {
            for (int start = 0; start < geometry.width; start += 8) {
                // At width 10 the second byte starts at column 8 and covers min(8, 2) = 2 columns;
                // its other six bits stay 0.
                const int columns = std::min(8, geometry.width - start);
                unsigned byte = 0;
                for (int k = 0; k < columns; ++k) {
                    byte |= ink.At(start + k, y) ? bit(k) : 0u;
                }
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
        }
        break;
    }
    return bytes;
}

// Geometry and layout must be those the bytes were made with, and (x, y) must lie in the cell,
// because the index is used without a range check.
bool InkAt(std::span<const std::uint8_t> bytes, const CellGeometry& geometry, ByteLayout layout, int x,
           int y) {
    const bool lsbFirst = layout == ByteLayout::PageLsb || layout == ByteLayout::RowLsb;
    std::size_t at = 0;
    int k = 0;
    if (layout == ByteLayout::PageLsb || layout == ByteLayout::PageMsb) {
        // With width 10, pixel (3, 13) is in page 1, so its byte is 1 × 10 + 3 = 13 and its bit
        // index is 13 % 8 = 5.
        at = static_cast<std::size_t>(y / kPageRows) * static_cast<std::size_t>(geometry.width) +
             static_cast<std::size_t>(x);
        k = y % kPageRows;
    } else {
        // With width 10 a row takes 2 bytes, so pixel (9, 2) is in byte 2 × 2 + 1 = 5 at bit index
        // 1.
        at = static_cast<std::size_t>(y) * static_cast<std::size_t>((geometry.width + 7) / 8) +
             static_cast<std::size_t>(x / 8);
        k = x % 8;
    }
    return (bytes[at] & (lsbFirst ? 1u << k : 0x80u >> k)) != 0;
}

} // namespace glyphs
