// SPDX-License-Identifier: MIT
#include "glyphs/characters.h"

#include "base/utf.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <iterator>

namespace glyphs {

// Only the ASCII digits get the short form; digits of other scripts are named with their code
// point.
std::string CharacterDescription(char32_t character) {
    if (character >= U'0' && character <= U'9') {
        return "digit " + std::string(1, static_cast<char>(character));
    }
    return "character " + CharacterWithCodePoint(character);
}

std::string CodePointText(char32_t character) {
    // Room for any 32-bit value: "U+", at most eight hex digits and the terminating null make 11
    // characters. The width of 4 is a minimum, so U+000A is padded and U+1F600 keeps its five
    // digits.
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(character));
    return code;
}

std::string CharacterWithCodePoint(char32_t character) {
    // Tested before encoding, so surrogates and values above U+10FFFF never reach EncodeUtf8.
    if (!IsPrintable(character)) {
        return CodePointText(character);
    }
    // Appended, not "…" + std::string: GCC 12 at -O3 warns falsely (-Wrestrict) of that operator+.
    return std::string("\"")
        .append(base::EncodeUtf8(character))
        .append("\" (")
        .append(CodePointText(character))
        .append(")");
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
    // The table stops at U+E007F, so the upper limit needs its own test. Both ends of a range
    // belong to it, and a code point in no range counts as printable, even an unassigned one.
    return character <= 0x10FFFF &&
           std::none_of(std::begin(kUnprintable), std::end(kUnprintable), [character](const Range& range) {
               return character >= range.first && character <= range.last;
           });
}

std::string PrintableText(std::string_view utf8) {
    std::string text;
    text.reserve(utf8.size());
    // The loop header has no step: each path moves i itself, by one byte after a failed decode or
    // by the length of the decoded character.
    for (std::size_t i = 0; i < utf8.size();) {
        const std::optional<base::Utf8Character> one = base::DecodeUtf8At(utf8, i);
        if (!one) {
            text += "\xEF\xBF\xBD";
            // Skipping a single byte lets decoding resume at the very next one, so a valid
            // character right after a stray byte is kept.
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

// Tab and line feed are not among these, nor is the zero-width space U+200B, which lies just past
// the range ending at U+200A.
bool IsSpaceCharacter(char32_t character) {
    return character == U' ' || character == U'\u00A0' || character == U'\u1680' ||
           (character >= U'\u2000' && character <= U'\u200A') || character == U'\u202F' ||
           character == U'\u205F' || character == U'\u3000';
}

} // namespace glyphs
