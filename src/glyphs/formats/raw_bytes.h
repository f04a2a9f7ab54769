// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace glyphs {

// The set packed as raw bytes: each cell's bytes in the layout, in the set's order.
struct RawBytesData {
    std::vector<std::vector<std::uint8_t>> glyphs;
};
RawBytesData PackRawBytes(const Cells& cells, const CellGeometry& geometry,
                          ByteLayout layout = ByteLayout::PageLsb);

// The same bytes made one cell at a time, in the set's order, so that a run holds one cell however
// large the set: Add each cell, then take the Bytes.
class RawBytesWriter {
public:
    // Room is made for cells of them at once, so that the bytes are never copied as they grow.
    RawBytesWriter(const CellGeometry& geometry, ByteLayout layout, std::size_t cells = 0);
    void Add(const image::TBitmap& cell);
    std::vector<std::uint8_t>& Bytes() { return m_bytes; }

private:
    CellGeometry m_geometry;
    ByteLayout m_layout;
    std::vector<std::uint8_t> m_bytes;
};

// The cells' bytes one after the other, cell 0 first.
std::vector<std::uint8_t> WriteRawBytes(const RawBytesData& data);
std::vector<std::uint8_t> BinBytes(const Cells& cells, const CellGeometry& geometry,
                                   ByteLayout layout = ByteLayout::PageLsb);

} // namespace glyphs
