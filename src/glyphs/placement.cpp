// SPDX-License-Identifier: MIT
#include "glyphs/placement.h"

#include <algorithm>
#include <limits>

namespace glyphs {

namespace {

// Offsets far beyond any cell only move the ink further out; this keeps them and their sums within int.
constexpr std::int64_t kMaxOrigin = std::int64_t{1} << 30;

int ClampedOrigin(std::int64_t value) {
    return static_cast<int>(std::clamp(value, -kMaxOrigin, kMaxOrigin));
}

std::int64_t FloorHalf(std::int64_t value) {
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// The rows the ink of a set takes together (top … bottom − 1), each box drawn at the same origin;
// top > bottom for a set without ink.
struct InkRows {
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    bool Empty() const { return top > bottom; }
};

InkRows InkRowsOf(const std::vector<fonts::GlyphBox>& boxes) {
    InkRows rows;
    for (const fonts::GlyphBox& box : boxes) {
        if (!box.Empty()) {
            rows.top = std::min(rows.top, box.top);
            rows.bottom = std::max(rows.bottom, box.bottom);
        }
    }
    return rows;
}

// Each character's cell top-left for ink boxes measured at one size: see CentredOrigins.
std::vector<image::TPoint> OriginsOf(const std::vector<fonts::GlyphBox>& boxes, const CellGeometry& cell) {
    const InkRows rows = InkRowsOf(boxes);
    // Every character's cell top-left lies at one y, so the baselines line up.
    const std::int64_t y =
        rows.Empty() ? 0 : FloorHalf(std::int64_t{cell.height} - (rows.bottom - rows.top)) - rows.top;
    std::vector<image::TPoint> origins;
    origins.reserve(boxes.size());
    for (const fonts::GlyphBox& box : boxes) {
        origins.push_back(
            {ClampedOrigin(FloorHalf(std::int64_t{cell.width} - box.advance)), ClampedOrigin(y)});
    }
    return origins;
}

// Whether a character's ink, centred across the cell by its advance, stays within the cell's columns.
bool FitsAcross(const fonts::GlyphBox& box, const CellGeometry& cell) {
    if (box.Empty()) {
        return true;
    }
    const std::int64_t x = FloorHalf(std::int64_t{cell.width} - box.advance);
    return box.left + x >= 0 && box.right + x <= cell.width;
}

// Whether the set's ink, taken together and centred down the cell, stays within the cell's rows.
bool FitsDown(const std::vector<fonts::GlyphBox>& boxes, const CellGeometry& cell) {
    const InkRows rows = InkRowsOf(boxes);
    return rows.Empty() || rows.bottom - rows.top <= cell.height;
}

} // namespace

image::TFont FontOf(const DrawingState& state) {
    image::TFont font;
    if (!state.face.empty()) {
        font.Name = fonts::TrimFaceName(state.face);
    }
    font.Size = state.size;
    font.Style = state.style;
    return font;
}

std::vector<image::TPoint> CentredOrigins(const DrawingState& state, fonts::TextRenderer& renderer) {
    renderer.SetDpi(state.dpi);
    const image::TFont font = FontOf(state);
    std::vector<fonts::GlyphBox> boxes;
    boxes.reserve(state.characters.size());
    // Only the rows the set's ink takes together count, and the advances: a glyph whose ink cannot
    // reach beyond the rows found so far is not rasterized, its bound standing in for its box.
    InkRows rows;
    for (const char32_t character : state.characters) {
        fonts::GlyphBox box = renderer.Measure(font, character, fonts::TextRenderer::InkExtent::Bound);
        if (!box.Empty() && (rows.Empty() || box.top < rows.top || box.bottom > rows.bottom)) {
            box = renderer.Measure(font, character);
        }
        if (!box.Empty()) {
            rows.top = std::min(rows.top, box.top);
            rows.bottom = std::max(rows.bottom, box.bottom);
        }
        boxes.push_back(box);
    }
    return OriginsOf(boxes, state.cell);
}

std::int32_t FittingSize(const DrawingState& state, fonts::TextRenderer& renderer) {
    renderer.SetDpi(state.dpi);
    image::TFont font = FontOf(state);
    const int dpi = renderer.Dpi();
    // The size whose em (size · dpi ÷ 72 pixels) is four times the cell's larger side, rounded up.
    const std::int64_t side = std::max(state.cell.width, state.cell.height);
    const std::int64_t cap = std::max<std::int64_t>((4 * side * 72 + dpi - 1) / dpi, 2);
    // Hinting snaps stems and heights to whole pixels, so at small sizes a larger size can keep what a
    // smaller one loses: every size is tried, from the top down. Measuring is exact at these sizes and
    // tells the loss without drawing; a size gives up at the first character that cannot fit, tried
    // first at the next size too, so sizes far too large cost one glyph each. Sizes that come to the
    // same pixel height draw alike and are tried once.
    // A bitmap face has only its strikes: sizes of other pixel heights are not sizes it can draw.
    const std::vector<std::int64_t> strikes = renderer.BitmapSizes(font);
    std::int32_t smallestStrike = 1;
    std::size_t culprit = 0;
    std::int64_t triedHeight = 0;
    bool triedAny = false;
    std::vector<fonts::GlyphBox> boxes(state.characters.size());
    for (std::int64_t size = cap; size >= 1; --size) {
        const std::int64_t height = fonts::HeightForSize(size, dpi);
        if (triedAny && height == triedHeight) {
            continue;
        }
        if (!strikes.empty()) {
            if (!std::binary_search(strikes.begin(), strikes.end(), fonts::StrikePixelsForSize(size, dpi))) {
                continue;
            }
            smallestStrike = static_cast<std::int32_t>(size);
        }
        triedAny = true;
        triedHeight = height;
        font.Size = static_cast<std::int32_t>(size);
        const auto fits = [&](std::size_t n) {
            boxes[n] = renderer.Measure(font, state.characters[n]);
            return FitsAcross(boxes[n], state.cell) &&
                   (boxes[n].Empty() || boxes[n].bottom - boxes[n].top <= state.cell.height);
        };
        if (!boxes.empty() && !fits(culprit)) {
            continue;
        }
        bool all = true;
        for (std::size_t n = 0; n < boxes.size() && all; ++n) {
            if (n != culprit && !fits(n)) {
                culprit = n;
                all = false;
            }
        }
        if (all && FitsDown(boxes, state.cell)) {
            return static_cast<std::int32_t>(size);
        }
    }
    return smallestStrike;
}

std::int64_t BaselineRow(const DrawingState& state, fonts::TextRenderer& renderer,
                         std::span<const image::TPoint> origins) {
    if (state.characters.empty()) {
        return 0;
    }
    renderer.SetDpi(state.dpi);
    const std::int64_t top = origins.empty() ? std::int64_t{state.offsetY} : std::int64_t{origins.front().Y};
    return top + renderer.Measure(FontOf(state), state.characters.front()).baseline;
}

std::vector<GlyphPen> GlyphPens(const DrawingState& state, fonts::TextRenderer& renderer,
                                std::span<const image::TPoint> origins) {
    renderer.SetDpi(state.dpi);
    const image::TFont font = FontOf(state);
    std::vector<GlyphPen> pens;
    pens.reserve(state.characters.size());
    for (std::size_t n = 0; n < state.characters.size(); ++n) {
        const std::int64_t column =
            origins.empty() ? std::int64_t{state.offsetX} : std::int64_t{origins[n].X};
        // An advance too large for any format is refused by the format; kept within the origins' range.
        const std::int64_t advance = renderer.Measure(font, state.characters[n]).advance;
        pens.push_back({column, std::clamp(advance, -kMaxOrigin, kMaxOrigin)});
    }
    return pens;
}

std::vector<GlyphPen> CellPens(const DrawingState& state) {
    return std::vector<GlyphPen>(state.characters.size(), GlyphPen{0, state.cell.width});
}

} // namespace glyphs
