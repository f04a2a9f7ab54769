#include "glyphs/placement.h"

#include "glyphs/digit_cells.h"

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

// Whether the set, centred at the state's size, keeps all of its ink.
bool KeepsAllInk(const TDrawingState& state, fonts::TextRenderer& renderer,
                 std::vector<image::TBitmap>& scratch) {
    const std::vector<image::TPoint> origins = CentredOrigins(state, renderer);
    const std::vector<TCellReport> reports = DrawCells(state, CellsOf(scratch), renderer, origins);
    return std::all_of(reports.begin(), reports.end(),
                       [](const TCellReport& report) { return report.lost.Total() == 0; });
}

// The font DrawCells gives each cell's canvas.
image::TFont FontOf(const TDrawingState& state) {
    image::TFont font;
    if (!state.face.empty()) {
        font.Name = fonts::TrimFaceName(state.face);
    }
    font.Size = state.size;
    font.Style = state.style;
    return font;
}

} // namespace

std::vector<image::TPoint> CentredOrigins(const TDrawingState& state, fonts::TextRenderer& renderer) {
    renderer.SetDpi(state.dpi);
    const image::TFont font = FontOf(state);
    std::vector<fonts::TGlyphBox> boxes;
    boxes.reserve(state.characters.size());
    std::int64_t top = std::numeric_limits<std::int64_t>::max();
    std::int64_t bottom = std::numeric_limits<std::int64_t>::min();
    for (const char32_t character : state.characters) {
        const fonts::TGlyphBox box = renderer.Measure(font, character);
        if (!box.Empty()) {
            top = std::min(top, box.top);
            bottom = std::max(bottom, box.bottom);
        }
        boxes.push_back(box);
    }
    // Every character's cell top-left lies at one y, so the baselines line up.
    const std::int64_t y =
        top > bottom ? 0 : FloorHalf(std::int64_t{state.cell.height} - (bottom - top)) - top;
    std::vector<image::TPoint> origins;
    origins.reserve(boxes.size());
    for (const fonts::TGlyphBox& box : boxes) {
        origins.push_back(
            {ClampedOrigin(FloorHalf(std::int64_t{state.cell.width} - box.advance)), ClampedOrigin(y)});
    }
    return origins;
}

std::int32_t FittingSize(const TDrawingState& state, fonts::TextRenderer& renderer) {
    TDrawingState trial = state;
    std::vector<image::TBitmap> scratch(state.characters.size());
    const auto keeps = [&](std::int64_t size) {
        trial.size = static_cast<std::int32_t>(size);
        return KeepsAllInk(trial, renderer, scratch);
    };
    // The size whose em (size · dpi ÷ 72 pixels) is four times the cell's larger side, rounded up.
    const std::int64_t side = std::max(state.cell.width, state.cell.height);
    const std::int64_t dpi = std::max(state.dpi, 1);
    std::int64_t bad = std::max<std::int64_t>((4 * side * 72 + dpi - 1) / dpi, 2);
    std::int64_t good = 1;
    if (!keeps(good)) {
        return 1;
    }
    if (keeps(bad)) {
        return static_cast<std::int32_t>(bad);
    }
    while (bad - good > 1) {
        const std::int64_t middle = good + (bad - good) / 2;
        (keeps(middle) ? good : bad) = middle;
    }
    return static_cast<std::int32_t>(good);
}

std::int64_t BaselineRow(const TDrawingState& state, fonts::TextRenderer& renderer,
                         std::span<const image::TPoint> origins) {
    if (state.characters.empty()) {
        return 0;
    }
    renderer.SetDpi(state.dpi);
    const std::int64_t top = origins.empty() ? std::int64_t{state.offsetY} : std::int64_t{origins.front().Y};
    return top + renderer.Measure(FontOf(state), state.characters.front()).baseline;
}

} // namespace glyphs
