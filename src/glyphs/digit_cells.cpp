/*
 * Draws each character of a drawing state into a bitmap of its own, records what the cell could
 * not show, and words that record as a warning. DrawCells sets the renderer's dpi once and then
 * passes the cells in order to DrawCell, which clears and sizes the bitmap, sets the font, draws,
 * and scans the result. LostInkWarning needs only the character and its finished report, and names
 * the character through the text helpers here, which write unprintable ones as code points. Two
 * small functions beside these turn three flags into a style set and step an 8-bit offset.
 */
#include "digit_cells.h"

#include "base/utf.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <iterator>
#include <optional>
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
            // Compared with exact white, so a faint grey pixel already makes the cell not blank.
            if (cell.Pixel(x, y) != image::kWhite) {
                return false;
            }
        }
    }
    // A cell of zero width or height also ends here, as its loops find no pixel.
    return true;
}

// The steps depend on their order: the brush colour must be set before the fill, the size and font
// before the drawing, and the drawing must be done before the pixels are scanned.
TCellReport DrawCell(image::TBitmap& cell, char32_t character, const TDrawingState& state,
                     image::TPoint origin, fonts::TextRenderer& renderer) {
    image::TCanvas& canvas = cell.Canvas();
    canvas.Brush().Color = image::kWhite;
    // On the empty bitmap of the first redraw this fills nothing; the sizing below brings the white.
    canvas.FillRect(canvas.ClipRect());
    cell.SetWidth(state.cell.width);
    cell.SetHeight(state.cell.height);
    // With an empty face the canvas font keeps the name it already has, which on a reused cell may
    // come from an earlier drawing.
    if (!state.face.empty()) {
        canvas.Font().Name = fonts::TrimFaceName(state.face);
    }
    canvas.Font().Size = state.size;
    canvas.Font().Style = state.style;
    TCellReport report;
    report.lost = renderer.DrawCharacter(canvas, origin.X, origin.Y, character);
    report.blank = IsBlank(cell);
    // Asked with the canvas font, so the answer is for the face, size and style just set.
    report.missing = !renderer.HasGlyph(canvas.Font(), character);
    return report;
}

} // namespace

// The range test makes the cast to char lossless, since '0' to '9' have the same values in both
// types.
std::string CharacterDescription(char32_t character) {
    if (character >= U'0' && character <= U'9') {
        return "digit " + std::string(1, static_cast<char>(character));
    }
    return "character " + CharacterWithCodePoint(character);
}

std::string CodePointText(char32_t character) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

// The quoted form shows the character and its code point, so characters that look alike can still
// be told apart in a message.
std::string CharacterWithCodePoint(char32_t character) {
    if (!IsPrintable(character)) {
        return CodePointText(character);
    }
    return "\"" + base::EncodeUtf8(character) + "\" (" + CodePointText(character) + ")";
}

bool IsPrintable(char32_t character) {
    struct Range {
        char32_t first;
        char32_t last;
    };
    // Unicode 15's Cc, Cf, Zl and Zp, and the surrogates.
    static constexpr Range kUnprintable[] = {
        {0x0000, 0x001F},   {0x007F, 0x009F},   {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},
        {0x06DD, 0x06DD},   {0x070F, 0x070F},   {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},
        {0x200B, 0x200F},   {0x2028, 0x202E},   {0x2060, 0x2064},   {0x2066, 0x206F},   {0xD800, 0xDFFF},
        {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD}, {0x110CD, 0x110CD}, {0x13430, 0x1343F},
        {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001}, {0xE0020, 0xE007F},
    };
    // Values above U+10FFFF are in no range of the table, so without the first test they would
    // pass as printable.
    return character <= 0x10FFFF &&
           std::none_of(std::begin(kUnprintable), std::end(kUnprintable), [character](const Range& range) {
               return character >= range.first && character <= range.last;
           });
}

// The result can be longer than the input: a line feed, one byte, becomes the six characters
// U+000A. The reserved size is therefore only a starting point.
std::string PrintableText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<base::TUtf8Character> one = base::DecodeUtf8At(utf8, i);
        if (!one) {
            text += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        if (IsPrintable(one->character)) {
            text.append(utf8.substr(i, one->length));
        } else {
            text += CodePointText(one->character);
        }
        i += one->length;
    }
    return text;
}

// The eight rows hold each combination of the flags once, so exactly one row matches. Bold and
// underline without italic, for example, give kB | kU.
image::TFontStyles StyleFromBoxes(bool bold, bool italic, bool underline) {
    for (const StyleRow& row : kStyleRows) {
        if (row.Bold == bold && row.Italic == italic && row.Underline == underline) {
            return row.Style;
        }
    }
    return 0; // not reached: the rows cover every combination
}

// The offset wraps at both ends: 127 + 1 is 0x80 in the low byte, which reads as −128, and −128 −
// 1 leaves 0x7F, which is 127.
std::int8_t StepOffset(std::int8_t value, int step) {
    // Unsigned arithmetic wraps; the conversion back to 8 bits keeps the low byte as a signed value.
    const auto wrapped =
        static_cast<std::uint8_t>(static_cast<unsigned>(value) + static_cast<unsigned>(step));
    return static_cast<std::int8_t>(wrapped);
}

std::vector<TCellReport> DrawCells(const TDrawingState& state, const TCells& cells,
                                   fonts::TextRenderer& renderer) {
    // Cells and characters are paired by index. The assert disappears when NDEBUG is defined, so
    // the caller must keep the two counts equal.
    assert(cells.size() == state.characters.size());
    renderer.SetDpi(state.dpi);
    std::vector<TCellReport> reports;
    reports.reserve(cells.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        reports.push_back(
            DrawCell(*cells[n], state.characters[n], state, {state.offsetX, state.offsetY}, renderer));
    }
    return reports;
}

std::vector<TCellReport> DrawCells(const TDrawingState& state, const TCells& cells,
                                   fonts::TextRenderer& renderer, std::span<const image::TPoint> origins) {
    // The origins are indexed like the cells, so all three sequences must have the same length.
    assert(cells.size() == state.characters.size() && origins.size() == cells.size());
    renderer.SetDpi(state.dpi);
    std::vector<TCellReport> reports;
    reports.reserve(cells.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        reports.push_back(DrawCell(*cells[n], state.characters[n], state, origins[n], renderer));
    }
    return reports;
}

bool IsSpaceCharacter(char32_t character) {
    return character == U' ' || character == U'\u00A0' || character == U'\u1680' ||
           (character >= U'\u2000' && character <= U'\u200A') || character == U'\u202F' ||
           character == U'\u205F' || character == U'\u3000';
}

std::string LostInkWarning(char32_t character, const TCellReport& report) {
    // A missing glyph is reported first and alone; blankness and lost ink are not mentioned even
    // if the report holds them.
    if (report.missing) {
        return CharacterDescription(character) + ": the face has no glyph for it";
    }
    const fonts::TLostInk& lost = report.lost;
    const std::uint64_t total = lost.Total();
    // A space is meant to leave its cell blank.
    const bool blank = report.blank && !IsSpaceCharacter(character);
    // A space in a blank cell that lost no ink ends here with no warning; one that did lose ink
    // goes on to the pixel count.
    if (total == 0 && !blank) {
        return {};
    }
    std::string text = CharacterDescription(character) + ": ";
    if (blank) {
        text += "the cell is blank";
        // A blank cell without lost ink has nothing to count, so the text stops before the pixel
        // part.
        if (total == 0) {
            return text;
        }
        text += "; ";
    }
    // Beyond the 64-bit range a count is no longer a number of pixels but a bound: the limit it passed.
    const bool totalBeyond = lost.TotalBeyond();
    text += totalBeyond ? "more than " : (lost.estimated ? "about " : "");
    // The singular needs a total of exactly 1 that is not a bound. An estimated total of 1 reads
    // "about 1 pixel falls".
    text += std::to_string(total) + (total == 1 && !totalBeyond ? " pixel falls" : " pixels fall");
    text += blank ? " outside it (" : " outside the cell (";
    struct Side {
        const char* name;
        std::uint64_t count;
        std::uint8_t bit;
    };
    // The array order is the order in the message, and each bit is the one tested in lost.beyond
    // for that side.
    const Side sides[] = {{"left", lost.left, fonts::TLostInk::kLeft},
                          {"top", lost.top, fonts::TLostInk::kTop},
                          {"right", lost.right, fonts::TLostInk::kRight},
                          {"bottom", lost.bottom, fonts::TLostInk::kBottom}};
    // Empty until a side has been written, so the comma stands only between sides, whichever of
    // them is the first with a count.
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
