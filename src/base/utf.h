// SPDX-License-Identifier: MIT
#pragma once

// UTF-8 and UTF-16, the one codec of the program. Text is UTF-8 everywhere inside; UTF-16 is what
// Windows' calls take. Invalid input is either refused whole (DecodeUtf8) or read with each byte that
// begins no valid sequence as U+FFFD (the other readers), so that what comes out is always valid.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace base {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

constexpr bool IsSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDFFF;
}
constexpr bool IsHighSurrogate(char32_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
constexpr bool IsLowSurrogate(char32_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}
// A code point UTF-8 and UTF-16 can hold: at most U+10FFFF and no surrogate.
constexpr bool IsScalarValue(char32_t c) {
    return c <= 0x10FFFF && !IsSurrogate(c);
}

// One character read from UTF-8 and the number of bytes it took.
struct Utf8Character {
    char32_t character;
    std::size_t length;
};

// The character whose UTF-8 sequence begins at text[at] (at < text.size()); nothing when the bytes there
// begin none: a byte that leads no sequence, a sequence cut short or broken, an overlong form, a
// surrogate or a code point beyond U+10FFFF.
std::optional<Utf8Character> DecodeUtf8At(std::string_view text, std::size_t at);

// The characters of text; nothing when any of its bytes is not part of a valid sequence.
std::optional<std::u32string> DecodeUtf8(std::string_view text);
// The characters of text, each byte that begins no valid sequence read as U+FFFD.
std::u32string DecodeUtf8Replacing(std::string_view text);

// A character in UTF-8; one that is no scalar value is written as U+FFFD.
void AppendUtf8(std::string& text, char32_t character);
std::string EncodeUtf8(char32_t character);
std::string EncodeUtf8(std::u32string_view characters);

// A character in UTF-16: one unit, or a surrogate pair beyond U+FFFF; one that is no scalar value is
// written as U+FFFD.
void AppendUtf16(std::u16string& text, char32_t character);

// UTF-8 to UTF-16, each byte that begins no valid sequence read as U+FFFD; and back, each surrogate that
// is not one of a pair read as U+FFFD.
std::u16string Utf16FromUtf8(std::string_view text);
std::string Utf8FromUtf16(std::u16string_view text);

} // namespace base
