// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"

#include <cstdint>
#include <vector>

namespace glyphs {

// The set packed as raw bytes: each cell's bytes in the layout, in the set's order.
struct RawBytesData {
    std::vector<std::vector<std::uint8_t>> glyphs;
};
RawBytesData PackRawBytes(const Cells& cells, const CellGeometry& geometry,
                          ByteLayout layout = ByteLayout::PageLsb);

// The cells' bytes one after the other, cell 0 first.
std::vector<std::uint8_t> WriteRawBytes(const RawBytesData& data);
std::vector<std::uint8_t> BinBytes(const Cells& cells, const CellGeometry& geometry,
                                   ByteLayout layout = ByteLayout::PageLsb);

} // namespace glyphs
