// SPDX-License-Identifier: MIT
#include "glyphs/formats/raw_bytes.h"

namespace glyphs {

// Makes the bytes of a set in two ways, both by CellBytes, so that they agree for the same
// geometry and layout: the writer appends each cell to one buffer, while PackRawBytes keeps an
// array for each glyph and WriteRawBytes joins them.
RawBytesWriter::RawBytesWriter(const CellGeometry& geometry, ByteLayout layout, std::size_t cells)
    : m_geometry(geometry), m_layout(layout) {
    // Ten cells of 72 bytes reserve 720. With cells at 0 nothing is reserved and the buffer grows
    // with each Add.
    m_bytes.reserve(cells * CellByteCount(geometry, layout));
}

void RawBytesWriter::Add(const image::TBitmap& cell) {
    const std::vector<std::uint8_t> bytes = CellBytes(cell, m_geometry, m_layout);
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

RawBytesData PackRawBytes(const Cells& cells, const CellGeometry& geometry, ByteLayout layout) {
    RawBytesData data;
    data.glyphs.reserve(cells.size());
    for (const image::TBitmap* cell : cells) {
        data.glyphs.push_back(CellBytes(*cell, geometry, layout));
    }
    return data;
}

std::vector<std::uint8_t> WriteRawBytes(const RawBytesData& data) {
    std::vector<std::uint8_t> bytes;
    for (const std::vector<std::uint8_t>& glyph : data.glyphs) {
        bytes.insert(bytes.end(), glyph.begin(), glyph.end());
    }
    return bytes;
}

std::vector<std::uint8_t> BinBytes(const Cells& cells, const CellGeometry& geometry, ByteLayout layout) {
    return WriteRawBytes(PackRawBytes(cells, geometry, layout));
}

} // namespace glyphs
