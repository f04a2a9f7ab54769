// SPDX-License-Identifier: MIT
#include "base/utf.h"

#include <cstdint>

namespace base {

std::optional<Utf8Character> DecodeUtf8At(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t k) {
        return static_cast<unsigned char>(text[at + k]);
    };
    // byte() checks no bounds. This first read relies on the caller's at < text.size(), the later
    // ones on the length check before the loop.
    const unsigned char lead = byte(0);
    if (lead < 0x80) {
        return Utf8Character{lead, 1};
    }
    // The sequence's length, the lead byte's bits of the code point, and the range of the second byte:
    // narrower after E0 and F0 (which would otherwise begin overlong forms), ED (surrogates) and F4
    // (beyond U+10FFFF). C0, C1 and F5 … FF lead nothing valid.
    std::size_t length = 0;
    char32_t code = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
        // E0 9F BF would give U+07FF, which fits in two bytes, so after E0 the second byte starts
        // at A0. ED A0 80 would give U+D800, the first surrogate, so after ED it stops at 9F.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return std::nullopt;
    }
    // Written as a subtraction so that nothing can overflow, as at + length could.
    if (text.size() - at < length) {
        return std::nullopt;
    }
    for (std::size_t k = 1; k < length; ++k) {
        const unsigned char next = byte(k);
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) {
            return std::nullopt;
        }
        // Each following byte adds six bits: for C3 A9, 0x03 moves up to 0xC0 and 0x29 joins it,
        // giving U+00E9.
        code = (code << 6) | (next & 0x3Fu);
    }
    return Utf8Character{code, length};
}

std::optional<std::u32string> DecodeUtf8(std::string_view text) {
    std::u32string characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Character> one = DecodeUtf8At(text, i);
        if (!one) {
            return std::nullopt;
        }
        characters += one->character;
        i += one->length;
    }
    return characters;
}

std::u32string DecodeUtf8Replacing(std::string_view text) {
    std::u32string characters;
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Character> one = DecodeUtf8At(text, i);
        characters += one ? one->character : kReplacementCharacter;
        // Only one byte is skipped after a failure, so a valid character right behind it is kept:
        // E2 82 41 reads as U+FFFD, U+FFFD, "A".
        i += one ? one->length : 1;
    }
    return characters;
}

void AppendUtf8(std::string& text, char32_t character) {
    // Replacing comes first, so the last branch sees nothing above U+10FFFF and four bytes are
    // enough.
    const std::uint32_t c = IsScalarValue(character) ? character : kReplacementCharacter;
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
        // U+1F600 becomes F0 9F 98 80: the top three bits, then three groups of six.
        text += static_cast<char>(0xF0 | (c >> 18));
        text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        text += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string EncodeUtf8(char32_t character) {
    std::string text;
    AppendUtf8(text, character);
    return text;
}

std::string EncodeUtf8(std::u32string_view characters) {
    std::string text;
    text.reserve(characters.size());
    for (const char32_t c : characters) {
        AppendUtf8(text, c);
    }
    return text;
}

void AppendUtf16(std::u16string& text, char32_t character) {
    const char32_t c = IsScalarValue(character) ? character : kReplacementCharacter;
    if (c < 0x10000) {
        text += static_cast<char16_t>(c);
    } else {
        // A pair holds the 20 bits left after taking off 0x10000: U+1F600 leaves 0xF600, which
        // splits into 0x3D and 0x200, so D83D DE00.
        text += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        text += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

std::u16string Utf16FromUtf8(std::string_view text) {
    std::u16string units;
    // Enough for any input: no sequence gives more units than it has bytes (four bytes give two
    // units, an invalid byte one).
    units.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
        const std::optional<Utf8Character> one = DecodeUtf8At(text, i);
        AppendUtf16(units, one ? one->character : kReplacementCharacter);
        i += one ? one->length : 1;
    }
    return units;
}

std::string Utf8FromUtf16(std::u16string_view text) {
    std::string bytes;
    bytes.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char32_t unit = text[i];
        // The bound is tested before the next unit is read, so a high surrogate at the very end
        // falls to the other branch.
        if (IsHighSurrogate(unit) && i + 1 < text.size() && IsLowSurrogate(text[i + 1])) {
            AppendUtf8(bytes, 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00u));
            // Steps over the low surrogate, which would otherwise be read again as a lone one.
            ++i;
        } else {
            AppendUtf8(bytes, unit); // a lone surrogate is no scalar value: U+FFFD
        }
    }
    return bytes;
}

} // namespace base
