// SPDX-License-Identifier: MIT
#include "glyphs/formats/common.h"

#include "base/failure.h"
#include "base/utf.h"
#include "fonts/font_notice.h"
#include "fonts/text_renderer.h"
#include "glyphs/characters.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace glyphs {

namespace {

std::string StyleText(image::TFontStyles style) {
    std::string text;
    const auto add = [&text](const char* word) {
        text += text.empty() ? "" : ", ";
        text += word;
    };
    if ((style & image::fsBold) != 0) {
        add("bold");
    }
    if ((style & image::fsItalic) != 0) {
        add("italic");
    }
    if ((style & image::fsUnderline) != 0) {
        add("underline");
    }
    return text.empty() ? "regular" : text;
}

// The size as the renderer reads it: points; 0 the default size; a negative size the height of the
// character cell in pixels; a size that comes to no pixels at all the default again.
std::string SizeText(const DrawingNote& note) {
    const std::int32_t size = note.size;
    const std::string at = " at " + std::to_string(note.dpi) + " dpi";
    const std::string defaultSize = std::to_string(fonts::TextRenderer::kDefaultPoints) + " points";
    const std::int64_t height = note.sizePixels;
    if (size == 0) {
        return "0 (the default, " + defaultSize + ")" + at;
    }
    if (height == 0) {
        return std::to_string(size) + at + " (less than half a pixel, so the default, " + defaultSize + ")";
    }
    if (size < 0) {
        return std::to_string(size) + at + " (a character cell " + std::to_string(height) + " pixels tall)";
    }
    return std::to_string(size) + (size == 1 ? " point" : " points") + at;
}

// A line cut into pieces of at most width characters, each at the last space that fits (the spaces
// there dropped), a word longer than width cut where the width ends.
std::vector<std::string> Wrapped(const std::string& line, std::size_t width) {
    std::vector<std::size_t> starts; // where each character starts, and the line's end
    for (std::size_t at = 0; at < line.size();) {
        starts.push_back(at);
        const std::optional<base::Utf8Character> character = base::DecodeUtf8At(line, at);
        at += character ? character->length : 1;
    }
    const std::size_t count = starts.size();
    starts.push_back(line.size());
    std::vector<std::string> pieces;
    std::size_t first = 0;
    while (first < count) {
        std::size_t cut = count;
        if (count - first > width) {
            cut = first + width;
            for (std::size_t k = first + width; k > first; --k) {
                if (line[starts[k]] == ' ') {
                    cut = k;
                    break;
                }
            }
        }
        std::string piece = line.substr(starts[first], starts[cut] - starts[first]);
        while (!piece.empty() && piece.back() == ' ') {
            piece.pop_back();
        }
        pieces.push_back(std::move(piece));
        for (first = cut; first < count && line[starts[first]] == ' ';) {
            ++first;
        }
    }
    return pieces;
}

// The font's notice as comment lines: its own lines kept (a blank one as " *"), each made printable
// and wrapped to kNoticeColumns.
std::string NoticeLines(const std::string& notice) {
    if (notice.empty()) {
        return std::string(" * ") + fonts::kNoNotice + "\n";
    }
    const std::string indent = " *     ";
    std::string text = " * The font's copyright and licence, as it states them:\n";
    for (std::size_t start = 0; start <= notice.size();) {
        const std::size_t end = std::min(notice.find('\n', start), notice.size());
        const std::vector<std::string> pieces =
            Wrapped(CommentSafe(notice.substr(start, end - start)), kNoticeColumns - indent.size());
        if (pieces.empty() || pieces.front().empty()) {
            text += " *\n";
        }
        for (const std::string& piece : pieces) {
            if (!piece.empty()) {
                text += indent + piece + "\n";
            }
        }
        start = end + 1;
    }
    return text;
}

} // namespace

DrawingNote DrawingNoteOf(const DrawingState& state, std::span<const image::TPoint> origins) {
    DrawingNote note;
    note.characters = state.characters;
    note.face = state.face;
    note.size = state.size;
    note.dpi = state.dpi;
    note.sizePixels = fonts::HeightForSize(state.size, state.dpi);
    note.style = state.style;
    note.styleOrigin = state.styleOrigin;
    note.drawnBy = state.drawnBy;
    note.offsetX = state.offsetX;
    note.offsetY = state.offsetY;
    note.ownOrigins = !origins.empty();
    note.fontNotice = state.fontNotice;
    return note;
}

std::string Opening(const DrawingNote& note, const std::string& holds, const std::string& centred) {
    std::string characters;
    for (const char32_t c : note.characters) {
        characters += base::EncodeUtf8(c);
    }
    std::string text = "/* The " +
                       (note.characters == kDigits ? std::string("digits 0-9")
                                                   : "characters \"" + CommentSafe(characters) + "\"") +
                       holds + ", made by digitstrip-cli.\n";
    text += " *\n";
    text += " * Face:   " + CommentSafe(note.face) + "\n";
    text += " * Size:   " + SizeText(note) + "\n";
    text += " * Style:  " + StyleText(note.style) +
            (note.styleOrigin.empty() ? "" : " (" + CommentSafe(note.styleOrigin) + ")") + "\n";
    if (!note.drawnBy.empty()) {
        text += " * Drawn by: " + CommentSafe(note.drawnBy) + "\n";
    }
    text += " * Offset: " +
            (note.ownOrigins ? centred : std::to_string(note.offsetX) + "," + std::to_string(note.offsetY)) +
            "\n";
    text += " *\n";
    if (note.fontNotice) {
        text += NoticeLines(*note.fontNotice);
        text += " *\n";
    }
    return text;
}

std::vector<GlyphPen> PensOf(std::span<const GlyphPen> pens, std::size_t cells, const CellGeometry& cell,
                             const std::string& format) {
    if (pens.empty()) {
        return std::vector<GlyphPen>(cells, GlyphPen{0, cell.width});
    }
    if (pens.size() != cells) {
        throw base::Failure(format + " needs a pen for each of its " + std::to_string(cells) +
                            " cells, not " + std::to_string(pens.size()));
    }
    return {pens.begin(), pens.end()};
}

std::string CharactersBeyond(const CharacterSet& characters, char32_t last) {
    std::string beyond;
    std::size_t beyondCount = 0;
    for (const char32_t c : characters) {
        if (c > last && ++beyondCount <= 3) {
            beyond += (beyond.empty() ? "" : ", ") + CharacterWithCodePoint(c);
        }
    }
    if (beyondCount > 3) {
        beyond += " and " + std::to_string(beyondCount - 3) + " more";
    }
    return beyond;
}

std::string CharacterTitle(char32_t c) {
    std::string text = CodeHex(c);
    if (IsPrintable(c)) {
        text += " '";
        text += CommentSafe(base::EncodeUtf8(c));
        text += "'";
    }
    return text;
}

CodeOrder CodeOrderOf(const CharacterSet& characters) {
    CodeOrder order;
    for (std::size_t n = 0; n < characters.size(); ++n) {
        order.sorted.emplace_back(characters[n], n);
    }
    std::sort(order.sorted.begin(), order.sorted.end());
    if (!order.sorted.empty()) {
        order.first = order.sorted.front().first;
        order.last = order.sorted.back().first;
    }
    return order;
}

std::string CommentSafe(const std::string& text) {
    std::string safe;
    for (const char kept : PrintableText(text)) {
        // A space between "*" and "/" in either order keeps the comment whole, and one between two "?"
        // keeps a trigraph from forming (C99 reads "??/" at a line's end as a line splice).
        if (!safe.empty() && ((safe.back() == '*' && kept == '/') || (safe.back() == '/' && kept == '*') ||
                              (safe.back() == '?' && kept == '?'))) {
            safe += ' ';
        }
        safe += kept;
    }
    return safe;
}

std::string CStringLiteral(const std::string& text) {
    std::string literal;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\' || c == '?') {
            literal += '\\';
            literal += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            literal += c;
        } else {
            literal += '\\';
            literal += static_cast<char>('0' + (byte >> 6));
            literal += static_cast<char>('0' + ((byte >> 3) & 7));
            literal += static_cast<char>('0' + (byte & 7));
        }
    }
    return literal;
}

std::string MacroPrefix(const std::string& name) {
    std::string prefix = name;
    for (char& c : prefix) {
        c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
    }
    return prefix;
}

std::string HexByte(std::uint8_t byte) {
    static constexpr char kHexDigits[] = "0123456789abcdef";
    return {'0', 'x', kHexDigits[byte >> 4], kHexDigits[byte & 0x0F]};
}

std::string CodeHex(char32_t code) {
    static constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string digits;
    for (int shift = 28; shift >= 0; shift -= 4) {
        if (shift < 16 || (code >> shift) != 0) {
            digits += kHexDigits[(code >> shift) & 0xF];
        }
    }
    return "0x" + digits;
}

void AddList(std::string& text, const std::vector<std::string>& values, std::size_t perLine) {
    for (std::size_t n = 0; n < values.size(); ++n) {
        text += n % perLine == 0 ? "    " : " ";
        text += values[n];
        text += ',';
        if (n % perLine == perLine - 1 || n + 1 == values.size()) {
            text += '\n';
        }
    }
}

void AddBytes(std::string& text, std::span<const std::uint8_t> bytes, std::size_t perLine) {
    for (std::size_t at = 0; at < bytes.size(); at += perLine) {
        text += "   ";
        for (const std::uint8_t byte : bytes.subspan(at, std::min(perLine, bytes.size() - at))) {
            text += ' ';
            text += HexByte(byte);
            text += ',';
        }
        text += '\n';
    }
}

} // namespace glyphs
