// SPDX-License-Identifier: MIT
#include "cli/option_values.h"

#include "base/utf.h"
#include "glyphs/characters.h"
#include "pictures/steps.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <system_error>
#include <unordered_set>

namespace cli {

namespace {

// A setter that refuses its value does so by throwing InvalidValue through this function, and it
// throws before it writes to the command, so a refused value leaves the command as it was. Because
// this is marked noreturn, callers can dereference an optional right after the check that called
// it.
[[noreturn]] void Invalid(std::string message) {
    throw InvalidValue{std::move(message)};
}

// A whole decimal integer within 32 bits, an optional sign first.
std::optional<std::int32_t> ParseInt32(std::string_view text) {
    // std::from_chars takes a leading '-' but no '+', so the plus is removed by hand. What is left
    // may not start with a minus, or "+-5" would be read as -5.
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        if (!text.empty() && text.front() == '-') {
            return std::nullopt;
        }
    }
    std::int32_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // All three tests matter: the text may be empty (as after a lone "+"), the number may not fit
    // 32 bits (2147483648), or characters may follow the digits ("12pt" stops at 'p'). A leading
    // space fails too, since std::from_chars skips none.
    if (text.empty() || error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// WxH, each side a whole number from 1 to kMaxCellSide.
std::optional<glyphs::CellGeometry> ParseCell(std::string_view text) {
    // The first lower-case x splits the text, so "32x64" gives 32 and 64. With "1x2x3" the height
    // is read from "2x3", which ParseInt32 refuses for what follows its 2; "x64" fails on the
    // empty width.
    const std::size_t x = text.find('x');
    if (x == std::string_view::npos) {
        return std::nullopt;
    }
    const std::optional<std::int32_t> width = ParseInt32(text.substr(0, x));
    const std::optional<std::int32_t> height = ParseInt32(text.substr(x + 1));
    // An unreadable side and one out of range are treated alike, so the caller has a single
    // failure to report. The test for a value comes first, because the comparisons dereference it.
    const auto within = [](const std::optional<std::int32_t>& side) {
        return side && *side >= 1 && *side <= kMaxCellSide;
    };
    if (!within(width) || !within(height)) {
        return std::nullopt;
    }
    return glyphs::CellGeometry{*width, *height};
}

} // namespace

void SetSize(Command& command, const std::string& value) {
    // Only the form of the number is checked here; unlike SetDpi, this setter applies no range of
    // its own.
    const std::optional<std::int32_t> size = ParseInt32(value);
    if (!size) {
        Invalid("invalid size '" + value + "': a whole number of points is expected");
    }
    command.exportOptions.state.size = *size;
}

void SetOffset(Command& command, const std::string& value) {
    const std::size_t comma = value.find(',');
    std::optional<std::int32_t> x;
    std::optional<std::int32_t> y;
    // Without a comma both numbers stay empty, so the one check below covers a missing comma as
    // well as an unreadable side. Spaces are not trimmed: "2, -3" is refused because of the space
    // before the minus.
    if (comma != std::string::npos) {
        x = ParseInt32(std::string_view(value).substr(0, comma));
        y = ParseInt32(std::string_view(value).substr(comma + 1));
    }
    if (!x || !y) {
        Invalid("invalid offset '" + value + "': X,Y is expected, such as 2,-3");
    }
    command.exportOptions.state.offsetX = WrapOffset(*x);
    command.exportOptions.state.offsetY = WrapOffset(*y);
}

void SetDpi(Command& command, const std::string& value) {
    const std::optional<std::int32_t> dpi = ParseInt32(value);
    // Both bounds are themselves accepted. The test for an empty result must stay first, as the
    // others dereference it.
    if (!dpi || *dpi < kMinDpi || *dpi > kMaxDpi) {
        Invalid("invalid dpi '" + value + "': a whole number from " + std::to_string(kMinDpi) + " to " +
                std::to_string(kMaxDpi) + " is expected");
    }
    command.exportOptions.state.dpi = *dpi;
}

void SetCell(Command& command, const std::string& value) {
    const std::optional<glyphs::CellGeometry> cell = ParseCell(value);
    if (!cell) {
        Invalid("invalid cell '" + value + "': WxH is expected, each from 1 to " +
                std::to_string(kMaxCellSide) + ", such as 32x64");
    }
    command.exportOptions.state.cell = *cell;
}

void SetCharacters(Command& command, const std::string& value) {
    const std::optional<glyphs::CharacterSet> characters = base::DecodeUtf8(value);
    if (!characters) {
        Invalid("invalid characters: the text of '--chars' is not valid UTF-8");
    }
    if (characters->empty()) {
        Invalid("invalid characters: '--chars' names none");
    }
    // A control character has no picture to draw: a tab or line break there is a slip of the script.
    for (const char32_t character : *characters) {
        if (glyphs::IsControlCharacter(character)) {
            // "character U+0009": a control character is named by its code point alone.
            Invalid("invalid characters: '--chars' holds the control " +
                    glyphs::CharacterDescription(character));
        }
    }
    // Each use appends a source and replaces none, so --chars, --range and character files add up
    // in the order given. A source holds either characters or a file's path, the other field
    // staying empty. Repeated characters are kept here, whereas SetRange drops them within its own
    // list.
    command.exportOptions.characterSources.push_back({*characters, {}});
}

namespace {

// One code point of a --range list: hex after "0x" or "U+" (either case), else decimal; nothing for
// text that is not one, or one past U+10FFFF as kPastUnicode.
constexpr std::uint32_t kPastUnicode = 0x110000;
std::optional<std::uint32_t> CodePointOf(std::string_view text) {
    int base = 10;
    // The size must exceed 2 so that a bare "0x" or "U+" is not taken for a prefix with no digits;
    // it is then read as decimal and refused at its letter.
    if (text.size() > 2 && (text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X" ||
                            text.substr(0, 2) == "U+" || text.substr(0, 2) == "u+")) {
        base = 16;
        text.remove_prefix(2);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit = -1;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (base == 16 && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (base == 16 && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        }
        if (digit < 0) {
            return std::nullopt;
        }
        // Clamping at every digit keeps the arithmetic within 32 bits however long the text is:
        // the largest product is 0x110000 * 16 + 15 = 0x110000F. A clamped value stays clamped,
        // while the loop goes on checking digits, so a long number with a stray letter is still
        // refused as unreadable.
        value = std::min<std::uint32_t>(
            value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit), kPastUnicode);
    }
    return value;
}

} // namespace

void SetRange(Command& command, const std::string& value) {
    // Leaves only by throwing, so the code after each check may rely on that check having passed,
    // such as the dereferences of first and last.
    const auto refuse = [&value](const std::string& why) {
        Invalid("invalid range '" + value + "': " + why);
    };
    glyphs::CharacterSet characters;
    // Remembers what the whole list has given so far, so overlapping items add a character once,
    // at its first place: "0x41-0x43,0x42,0x30" yields A, B, C, 0.
    std::unordered_set<char32_t> held;
    std::string_view rest = value;
    while (true) {
        const std::size_t comma = rest.find(',');
        std::string_view item = rest.substr(0, comma);
        while (!item.empty() && item.front() == ' ') {
            item.remove_prefix(1);
        }
        while (!item.empty() && item.back() == ' ') {
            item.remove_suffix(1);
        }
        // Appended, not "'" + std::string: GCC 12 at -O3 warns falsely (-Wrestrict) of that operator+.
        const std::string quoted = std::string("'").append(item).append("'");
        // Catches an empty value, two commas in a row and a comma at the end, since the text after
        // a last comma is still read as an item.
        if (item.empty()) {
            refuse("an empty item (code points and ranges are apart by single commas)");
        }
        // A single code point is handled as a range whose ends are equal. A dash with nothing on
        // one side ("48-") fails in CodePointOf, and so do spaces around the dash, as only the
        // item's outer spaces were trimmed.
        const std::size_t dash = item.find('-');
        const std::optional<std::uint32_t> first = CodePointOf(item.substr(0, dash));
        const std::optional<std::uint32_t> last =
            dash == std::string_view::npos ? first : CodePointOf(item.substr(dash + 1));
        if (!first || !last) {
            refuse(quoted + " is neither a code point (0x20, U+00B0, 48) nor a range of two (0x20-0x7E)");
        }
        // CodePointOf returns kPastUnicode for anything larger, so equality is enough to detect
        // it. This check also bounds the loop below, whose counter therefore cannot wrap around.
        if (*first >= kPastUnicode || *last >= kPastUnicode) {
            refuse(quoted + " goes past U+10FFFF");
        }
        if (*last < *first) {
            refuse(quoted + " runs backwards");
        }
        // One forbidden code point refuses the whole option: "0xD7FF-0xE000" stops at U+D800.
        // Nothing has reached the command by then, because the characters are collected locally
        // and handed over after the last item.
        for (std::uint32_t code = *first; code <= *last; ++code) {
            const auto character = static_cast<char32_t>(code);
            if (glyphs::IsControlCharacter(character)) {
                refuse(quoted + " holds the control " + glyphs::CharacterDescription(character));
            }
            if (code >= 0xD800 && code <= 0xDFFF) {
                refuse(quoted + " holds surrogates (U+D800 to U+DFFF), which are no characters");
            }
            if (held.insert(character).second) {
                characters += character;
            }
        }
        if (comma == std::string_view::npos) {
            break;
        }
        rest.remove_prefix(comma + 1);
    }
    command.exportOptions.characterSources.push_back({std::move(characters), {}});
}

void SetAdvance(Command& command, const std::string& value) {
    if (value == "cell") {
        command.exportOptions.advance = Advance::Cell;
    } else if (value == "glyph") {
        command.exportOptions.advance = Advance::Glyph;
    } else {
        Invalid("invalid advance '" + value + "': 'cell' or 'glyph' is expected");
    }
}

void SetRotation(Command& command, const std::string& value) {
    // The text itself is compared, not a parsed number, so "090" and "+90" are refused. 0 is
    // accepted too.
    for (const int degrees : {0, 90, 180, 270}) {
        if (value == std::to_string(degrees)) {
            command.exportOptions.rotation = degrees;
            return;
        }
    }
    Invalid("invalid rotation '" + value + "': 90, 180 or 270 (degrees clockwise) is expected");
}

void SetRenderer(Command& command, const std::string& value) {
    if (value == "freetype") {
        command.exportOptions.engine = fonts::TextRenderer::Engine::FreeType;
    } else if (value == "system") {
        command.exportOptions.engine = fonts::TextRenderer::Engine::System;
    } else {
        Invalid("invalid renderer '" + value + "': 'freetype' or 'system' is expected");
    }
}

void SetText(Command& command, const std::string& value) {
    std::optional<glyphs::CharacterSet> text = base::DecodeUtf8(value);
    if (!text) {
        Invalid("invalid text: the text of '--text' is not valid UTF-8");
    }
    if (text->empty()) {
        Invalid("invalid text: '--text' is empty");
    }
    for (const char32_t character : *text) {
        if (glyphs::IsControlCharacter(character)) {
            Invalid("invalid text: '--text' holds the control " + glyphs::CharacterDescription(character));
        }
    }
    // A later --text replaces an earlier one, unlike --chars, which accumulates.
    command.preview.text = std::move(text);
}

void SetCharactersFile(Command& command, const std::string& value) {
    // Only the path is recorded, in the source's second field; the file is not opened here, so a
    // wrong path is not noticed at this point.
    command.exportOptions.characterSources.push_back({{}, value});
}

void SetForm(Command& command, const std::string& value) {
    Form& form = command.exportOptions.form;
    if (value == "strip") {
        form = Form::Strip;
    } else if (value == "plain") {
        form = Form::Plain;
    } else if (value == "none") {
        form = Form::None;
    } else {
        Invalid("invalid form '" + value + "': 'strip', 'plain' or 'none' is expected");
    }
}

void SetLayout(Command& command, const std::string& value) {
    struct LayoutName {
        std::string_view name;
        glyphs::ByteLayout layout;
    };
    // The names are repeated in the message below, so a new layout needs both changed.
    constexpr LayoutName kLayouts[] = {{"page-lsb", glyphs::ByteLayout::PageLsb},
                                       {"page-msb", glyphs::ByteLayout::PageMsb},
                                       {"row-msb", glyphs::ByteLayout::RowMsb},
                                       {"row-lsb", glyphs::ByteLayout::RowLsb}};
    const auto known = std::find_if(std::begin(kLayouts), std::end(kLayouts),
                                    [&value](const LayoutName& layout) { return layout.name == value; });
    if (known == std::end(kLayouts)) {
        Invalid("invalid layout '" + value + "': 'page-lsb', 'page-msb', 'row-msb' or 'row-lsb' is expected");
    }
    command.exportOptions.layout = known->layout;
}

void SetName(Command& command, const std::string& value) {
    if (!IsCIdentifier(value)) {
        Invalid("invalid name '" + value + "': a C identifier is expected, such as clock_digits");
    }
    command.exportOptions.name = value;
}

void SetFit(Command& command, const std::string&) {
    // Overwrites whatever placement was set; together with the test in SetCentre this makes the
    // order of the two options irrelevant. The value is ignored.
    command.exportOptions.placement = Placement::Fit;
}

// --fit centres too, at its own size, whichever comes first.
void SetCentre(Command& command, const std::string&) {
    Placement& placement = command.exportOptions.placement;
    placement = placement == Placement::Fit ? Placement::Fit : Placement::Centre;
}

namespace {

// A picture option's value read by the pictures' own reader, whose refusal becomes the option's.
template <typename Read>
auto ReadPictureValue(Read read) {
    // The parser is passed as a callable so that it runs inside this try. Only pictures::BadValue
    // is translated; other exceptions pass through. The catch branch needs no return because
    // Invalid never comes back.
    try {
        return read();
    } catch (const pictures::BadValue& bad) {
        Invalid(bad.message);
    }
}

} // namespace

void SetPictureSize(Command& command, const std::string& value) {
    command.picture.size = ReadPictureValue([&] { return pictures::ParseSize(value); });
}

void SetPictureScale(Command& command, const std::string& value) {
    command.picture.scale = ReadPictureValue([&] { return pictures::ParseScale(value); });
}

void SetPictureAlign(Command& command, const std::string& value) {
    command.picture.align = ReadPictureValue([&] { return pictures::ParseAlign(value); });
}

void SetPictureBackground(Command& command, const std::string& value) {
    command.picture.background = ReadPictureValue([&] { return pictures::ParseBackground(value); });
}

void SetPictureRotation(Command& command, const std::string& value) {
    // SetRotation does the checking but writes to the export options, so the result is moved from
    // there: "90" ends as 90 in the picture and 0 in the export options. A refused value throws
    // before either of the next two lines runs.
    SetRotation(command, value);
    command.picture.rotation = command.exportOptions.rotation;
    command.exportOptions.rotation = 0;
}

void SetPictureFlip(Command& command, const std::string& value) {
    command.picture.flip = ReadPictureValue([&] { return pictures::ParseFlip(value); });
}

void SetPictureThreshold(Command& command, const std::string& value) {
    command.picture.threshold = ReadPictureValue([&] { return pictures::ParseThreshold(value); });
}

void SetPictureDither(Command& command, const std::string& value) {
    command.picture.dither = ReadPictureValue([&] { return pictures::ParseDither(value); });
}

void SetPictureForm(Command& command, const std::string& value) {
    // Narrower than SetForm, since "strip" is refused here, yet it writes the same field of the
    // export options and not one of the picture's.
    if (value == "plain") {
        command.exportOptions.form = Form::Plain;
    } else if (value == "none") {
        command.exportOptions.form = Form::None;
    } else {
        Invalid("invalid form '" + value + "': 'plain' or 'none' is expected");
    }
}

} // namespace cli
