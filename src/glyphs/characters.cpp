#include "glyphs/characters.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace glyphs {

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

std::string CharacterWithCodePoint(char32_t character) {
    if (!IsPrintable(character)) {
        return CodePointText(character);
    }
    return "\"" + Utf8(character) + "\" (" + CodePointText(character) + ")";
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
    return character <= 0x10FFFF &&
           std::none_of(std::begin(kUnprintable), std::end(kUnprintable), [character](const Range& range) {
               return character >= range.first && character <= range.last;
           });
}

std::string PrintableText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        // The shortest prefix that is one whole character; none when the byte starts no valid sequence.
        std::optional<TCharacterSet> one;
        std::size_t length = 1;
        for (; length <= 4 && i + length <= utf8.size(); ++length) {
            one = CharactersOf(utf8.substr(i, length));
            if (one && one->size() == 1) {
                break;
            }
        }
        if (!one || one->size() != 1) {
            text += "\xEF\xBF\xBD";
            ++i;
            continue;
        }
        const char32_t character = one->front();
        if (IsPrintable(character)) {
            text.append(utf8.substr(i, length));
        } else {
            text += CodePointText(character);
        }
        i += length;
    }
    return text;
}

std::string Utf8(char32_t character) {
    std::string text;
    const auto c = static_cast<std::uint32_t>(character);
    if (c < 0x80) {
        text += static_cast<char>(c);
    } else if (c < 0x800) {
        text += static_cast<char>(0xC0 | (c >> 6));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        text += static_cast<char>(0xE0 | (c >> 12));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
    return text;
}

std::optional<TCharacterSet> CharactersOf(std::string_view utf8) {
    TCharacterSet characters;
    for (std::size_t i = 0; i < utf8.size();) {
        // The lead byte: the sequence's length, its own bits of the code point, and the smallest code
        // point a sequence of that length may hold (anything less is an overlong form).
        struct Lead {
            unsigned char low;
            unsigned char high;
            std::size_t length;
            std::uint32_t bits;
            std::uint32_t least;
        };
        static constexpr Lead kLeads[] = {{0x00, 0x7F, 1, 0x7F, 0},
                                          {0xC2, 0xDF, 2, 0x1F, 0x80},
                                          {0xE0, 0xEF, 3, 0x0F, 0x800},
                                          {0xF0, 0xF4, 4, 0x07, 0x10000}};
        const auto byte = static_cast<unsigned char>(utf8[i]);
        const Lead* lead = std::find_if(std::begin(kLeads), std::end(kLeads),
                                        [byte](const Lead& l) { return byte >= l.low && byte <= l.high; });
        if (lead == std::end(kLeads)) {
            return std::nullopt;
        }
        const std::size_t length = lead->length;
        const std::uint32_t least = lead->least;
        std::uint32_t code = byte & lead->bits;
        if (i + length > utf8.size()) {
            return std::nullopt;
        }
        for (std::size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + k]);
            if ((next & 0xC0) != 0x80) {
                return std::nullopt;
            }
            code = (code << 6) | (next & 0x3Fu);
        }
        if (code < least || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) {
            return std::nullopt;
        }
        characters += static_cast<char32_t>(code);
        i += length;
    }
    return characters;
}

bool IsSpaceCharacter(char32_t character) {
    return character == U' ' || character == U'\u00A0' || character == U'\u1680' ||
           (character >= U'\u2000' && character <= U'\u200A') || character == U'\u202F' ||
           character == U'\u205F' || character == U'\u3000';
}

} // namespace glyphs
