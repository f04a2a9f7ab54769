#pragma once

#include "glyphs/byte_layouts.h"
#include "glyphs/drawing_state.h"

#include <cstdint>
#include <vector>

namespace glyphs {

// The set packed as raw bytes: each cell's bytes in the layout, in the set's order.
struct TRawBytesData {
    std::vector<std::vector<std::uint8_t>> glyphs;
};
TRawBytesData PackRawBytes(const TCells& cells, const TCellGeometry& geometry,
                           TByteLayout layout = TByteLayout::PageLsb);

// The cells' bytes one after the other, cell 0 first.
std::vector<std::uint8_t> WriteRawBytes(const TRawBytesData& data);
std::vector<std::uint8_t> BinBytes(const TCells& cells, const TCellGeometry& geometry,
                                   TByteLayout layout = TByteLayout::PageLsb);

} // namespace glyphs
