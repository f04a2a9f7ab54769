#include "digit_cells.h"

#include <cassert>
#include <utility>

namespace glyphs {

namespace {

struct StyleRow {
    bool Bold;
    bool Italic;
    bool Underline;
    image::TFontStyles Style;
};

constexpr image::TFontStyles kB = image::fsBold;
constexpr image::TFontStyles kI = image::fsItalic;
constexpr image::TFontStyles kU = image::fsUnderline;

// The rows in the order cb1Click tests them; the first that matches the boxes wins.
constexpr StyleRow kStyleRows[] = {
    {true, true, true, kB | kI | kU}, {true, true, false, kB | kI}, {true, false, true, kB | kU},
    {false, true, true, kI | kU},     {true, false, false, kB},     {false, true, false, kI},
    {false, false, true, kU},         {false, false, false, 0},
};

// Whether no pixel of the cell is ink (anything but white).
bool IsBlank(const image::TBitmap& cell) {
    for (int y = 0; y < cell.Height(); ++y) {
        for (int x = 0; x < cell.Width(); ++x) {
            if (cell.Pixel(x, y) != image::kWhite) {
                return false;
            }
        }
    }
    return true;
}

TCellReport DrawCell(image::TBitmap& cell, char32_t character, const TDrawingState& state,
                     fonts::TextRenderer& renderer) {
    image::TCanvas& canvas = cell.Canvas();
    canvas.Brush().Color = image::kWhite;
    // On the empty bitmap of the first redraw this fills nothing; the sizing below brings the white.
    canvas.FillRect(canvas.ClipRect());
    cell.SetWidth(state.cell.width);
    cell.SetHeight(state.cell.height);
    if (!state.face.empty()) {
        canvas.Font().Name = fonts::TrimFaceName(state.face);
    }
    canvas.Font().Size = state.size;
    canvas.Font().Style = state.style;
    TCellReport report;
    report.lost = renderer.TextOut(canvas, state.offsetX, state.offsetY, character);
    report.blank = IsBlank(cell);
    return report;
}

} // namespace

image::TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline) {
    for (const StyleRow& row : kStyleRows) {
        if (row.Bold == bold && row.Italic == italic && row.Underline == underline) {
            return row.Style;
        }
    }
    return 0; // not reached: the rows cover every combination
}

std::int8_t StepOffset(std::int8_t value, int step) {
    // Unsigned arithmetic wraps; the conversion back to 8 bits keeps the low byte as a signed value.
    const auto wrapped =
        static_cast<std::uint8_t>(static_cast<unsigned>(value) + static_cast<unsigned>(step));
    return static_cast<std::int8_t>(wrapped);
}

std::vector<TCellReport> DrawCells(const TDrawingState& state, const TCells& cells,
                                   fonts::TextRenderer& renderer) {
    assert(cells.size() == state.characters.size());
    renderer.SetDpi(state.dpi);
    std::vector<TCellReport> reports;
    reports.reserve(cells.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        reports.push_back(DrawCell(*cells[n], state.characters[n], state, renderer));
    }
    return reports;
}

std::string LostInkWarning(int digit, const TCellReport& report) {
    const fonts::TLostInk& lost = report.lost;
    const std::uint64_t total = lost.Total();
    if (total == 0 && !report.blank) {
        return {};
    }
    std::string text = "digit " + std::to_string(digit) + ": ";
    if (report.blank) {
        text += "the cell is blank";
        if (total == 0) {
            return text;
        }
        text += "; ";
    }
    text += lost.estimated ? "about " : "";
    text += std::to_string(total) + (total == 1 ? " pixel falls" : " pixels fall");
    text += report.blank ? " outside it (" : " outside the cell (";
    const std::pair<const char*, std::uint64_t> sides[] = {
        {"left", lost.left}, {"top", lost.top}, {"right", lost.right}, {"bottom", lost.bottom}};
    const char* separator = "";
    for (const auto& [side, count] : sides) {
        if (count != 0) {
            text += separator + std::string(side) + " " + std::to_string(count);
            separator = ", ";
        }
    }
    return text + ")";
}

} // namespace glyphs
