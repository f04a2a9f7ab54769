// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/drawing_state.h"

#include <optional>
#include <string>
#include <string_view>

namespace glyphs {

// Characters as the program names them in messages, and which of them print as themselves (UTF-8
// itself is base/utf.h).

// How messages name a character: "digit 8", "character ":" (U+003A)", one that does not print by its
// code point alone ("character U+000A").
std::string CharacterDescription(char32_t character);
// A character's code point, "U+003A"; and the character with it, "":" (U+003A)", or the code point alone
// for one that does not print.
std::string CodePointText(char32_t character);
std::string CharacterWithCodePoint(char32_t character);

// Whether a character prints as itself wherever text is shown: not one of Unicode's controls (Cc: C0,
// DEL, C1), format characters (Cf: the bidirectional embeddings, overrides and isolates, zero-width
// spaces, joiners and marks, U+061C, U+FEFF, soft hyphen …) or line and paragraph separators (U+2028,
// U+2029), and a code point UTF-8 can hold. Such characters could end a line, hide text or make text
// read in another order than it is stored, in a generated file or on a terminal.
bool IsPrintable(char32_t character);
// Text with every character that does not print written as its code point ("U+202E"), and a byte that
// starts no valid UTF-8 sequence as the replacement character U+FFFD; printable text stays as it is.
// The one rule for what the program writes of names and characters it was given: the generated files'
// comments and the face list.
std::string PrintableText(std::string_view utf8);

// Whether the character is a control character (U+0000 to U+001F, U+007F to U+009F): it has no picture
// to draw, and a set that holds one is refused.
constexpr bool IsControlCharacter(char32_t character) {
    return character < 0x20 || (character >= 0x7F && character < 0xA0);
}

// Whether the character is one of Unicode's space separators.
bool IsSpaceCharacter(char32_t character);

} // namespace glyphs
