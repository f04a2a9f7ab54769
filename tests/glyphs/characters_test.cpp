// SPDX-License-Identifier: MIT
#include "glyphs/characters.h"

#include <gtest/gtest.h>
#include <optional>

namespace glyphs {
namespace {

// The listed values include both ends of several ranges, such as U+0080 and U+009F. The last two
// are written as numbers because a character literal cannot name a surrogate or a value past
// U+10FFFF.
TEST(IsPrintable, ControlsFormatCharactersAndSeparatorsDoNot) {
    for (const char32_t c :
         {U'\0',     U'\n',     U'\x1F',   U'\x7F',       U'\x80',          U'\x9F',           U'\xAD',
          U'\u061C', U'\u200B', U'\u200F', U'\u2028',     U'\u2029',        U'\u202A',         U'\u202E',
          U'\u2066', U'\u2069', U'\uFEFF', U'\U000E0001', char32_t{0xD800}, char32_t{0x110000}}) {
        EXPECT_FALSE(IsPrintable(c)) << CodePointText(c);
    }
    // The no-break space U+00A0 directly follows the last control, U+009F, so a range one too long
    // fails here.
    for (const char32_t c : {U' ', U'~', U'\xA0', U'\xFF', U'\u20AC', U'\u2030', U'\u4E00', U'\U0001F600'}) {
        EXPECT_TRUE(IsPrintable(c)) << CodePointText(c);
    }
}

// Unicode's space separators (Zs), each range with its neighbours on both sides.
TEST(IsSpaceCharacter, TheSpaceSeparatorsAndNothingBesideThem) {
    for (const char32_t c :
         {U' ', U'\xA0', U'\u1680', U'\u2000', U'\u2005', U'\u200A', U'\u202F', U'\u205F', U'\u3000'}) {
        EXPECT_TRUE(IsSpaceCharacter(c)) << CodePointText(c);
    }
    // Tab is a control character, and U+180E, U+200B and U+FEFF are format characters, so none of
    // them is in Zs.
    for (const char32_t c :
         {U'\x1F', U'!', U'\t', U'\x9F', U'\xA1', U'\u167F', U'\u1681', U'\u180E', U'\u1FFF', U'\u200B',
          U'\u202E', U'\u2030', U'\u205E', U'\u2060', U'\u2FFF', U'\u3001', U'\uFEFF'}) {
        EXPECT_FALSE(IsSpaceCharacter(c)) << CodePointText(c);
    }
}

} // namespace
} // namespace glyphs
