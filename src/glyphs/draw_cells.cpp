// SPDX-License-Identifier: MIT
#include "glyphs/draw_cells.h"

#include "glyphs/characters.h"

#include <cassert>

namespace glyphs {

namespace {

// Whether no pixel of the cell is ink (anything but white).
bool IsBlank(const image::TBitmap& cell) {
    // A bitmap of zero width or height counts as blank, since no pixel is tested; otherwise the
    // scan stops at the first one that is not white.
    for (int y = 0; y < cell.Height(); ++y) {
        for (int x = 0; x < cell.Width(); ++x) {
            if (cell.Pixel(x, y) != image::kWhite) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

// The dpi is not set here: the caller sets it on the renderer first, as both DrawCells do once for
// their whole set.
CellReport DrawCell(image::TBitmap& cell, char32_t character, const DrawingState& state, image::TPoint origin,
                    fonts::TextRenderer& renderer) {
    image::TCanvas& canvas = cell.Canvas();
    canvas.Brush().Color = image::kWhite;
    // On the empty bitmap of the first redraw this fills nothing; the sizing below brings the white.
    canvas.FillRect(canvas.ClipRect());
    // A reused cell still has its previous size when it is filled above, so both sides are set on
    // every call before the character is drawn.
    cell.SetWidth(state.cell.width);
    cell.SetHeight(state.cell.height);
    if (!state.face.empty()) {
        canvas.Font().Name = fonts::TrimFaceName(state.face);
    }
    canvas.Font().Size = state.size;
    canvas.Font().Style = state.style;
    CellReport report;
    report.lost = renderer.DrawCharacter(canvas, origin.X, origin.Y, character);
    // Read from the pixels after the drawing: a glyph lying wholly outside the cell leaves it
    // blank too, with its ink counted in lost.
    report.blank = IsBlank(cell);
    // Asked of the canvas font, so this has to follow the name, size and style set above.
    report.missing = !renderer.HasGlyph(canvas.Font(), character);
    return report;
}

std::vector<CellReport> DrawCells(const DrawingState& state, const Cells& cells,
                                  fonts::TextRenderer& renderer) {
    // Cells and characters are both indexed by n below, so their counts must agree; the assert
    // checks this only where NDEBUG is not defined.
    assert(cells.size() == state.characters.size());
    renderer.SetDpi(state.dpi);
    std::vector<CellReport> reports;
    reports.reserve(cells.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        reports.push_back(
            DrawCell(*cells[n], state.characters[n], state, {state.offsetX, state.offsetY}, renderer));
    }
    return reports;
}

std::vector<CellReport> DrawCells(const DrawingState& state, const Cells& cells,
                                  fonts::TextRenderer& renderer, std::span<const image::TPoint> origins) {
    assert(cells.size() == state.characters.size() && origins.size() == cells.size());
    renderer.SetDpi(state.dpi);
    std::vector<CellReport> reports;
    reports.reserve(cells.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        // Each origin goes through unchanged, so it can lie beyond the −128 … 127 that the state's
        // 8-bit offsets allow.
        reports.push_back(DrawCell(*cells[n], state.characters[n], state, origins[n], renderer));
    }
    return reports;
}

std::string LostInkWarning(char32_t character, const CellReport& report) {
    // Tested first, so a missing glyph gives this one message even when the cell is also blank or
    // ink was lost.
    if (report.missing) {
        return CharacterDescription(character) + ": the face has no glyph for it";
    }
    const fonts::LostInk& lost = report.lost;
    const std::uint64_t total = lost.Total();
    // A space is meant to leave its cell blank.
    const bool blank = report.blank && !IsSpaceCharacter(character);
    if (total == 0 && !blank) {
        return {};
    }
    std::string text = CharacterDescription(character) + ": ";
    if (blank) {
        text += "the cell is blank";
        if (total == 0) {
            return text;
        }
        text += "; ";
    }
    // Beyond the 64-bit range a count is no longer a number of pixels but a bound: the limit it passed.
    const bool totalBeyond = lost.TotalBeyond();
    text += totalBeyond ? "more than " : (lost.estimated ? "about " : "");
    // The singular needs a plain count of 1: "1 pixel falls", but "14 pixels fall".
    text += std::to_string(total) + (total == 1 && !totalBeyond ? " pixel falls" : " pixels fall");
    text += blank ? " outside it (" : " outside the cell (";
    struct Side {
        const char* name;
        std::uint64_t count;
        std::uint8_t bit;
    };
    const Side sides[] = {{"left", lost.left, fonts::LostInk::kLeft},
                          {"top", lost.top, fonts::LostInk::kTop},
                          {"right", lost.right, fonts::LostInk::kRight},
                          {"bottom", lost.bottom, fonts::LostInk::kBottom}};
    // Empty until a side has been written, so sides with a count of 0 leave no stray comma: right
    // 9 and bottom 5 give "right 9, bottom 5".
    const char* separator = "";
    for (const Side& side : sides) {
        if (side.count != 0) {
            // Under a total that is a bound, an estimated side says so itself.
            const char* qualifier = (lost.beyond & side.bit) != 0   ? "more than "
                                    : totalBeyond && lost.estimated ? "about "
                                                                    : "";
            text += separator + std::string(side.name) + " " + qualifier + std::to_string(side.count);
            separator = ", ";
        }
    }
    return text + ")";
}

} // namespace glyphs
