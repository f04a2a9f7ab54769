#include "glyphs/characters.h"

#include <gtest/gtest.h>
#include <optional>

namespace glyphs {
namespace {

// --chars is UTF-8: every valid sequence is one character, and anything else is refused whole.
TEST(CharactersOf, TakesValidUtf8Only) {
    const struct {
        const char* what;
        const char* text;
        std::optional<TCharacterSet> characters;
    } cases[] = {
        {"digits", "0123456789", U"0123456789"},
        {"nothing", "", U""},
        {"two, three and four bytes, up to U+10FFFF", "\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF",
         U"\u00E9\u20AC\U0001F600\U0010FFFF"},
        {"not a lead byte", "a\xFF", std::nullopt},
        {"cut short", "\xC3", std::nullopt},
        {"not a continuation", "\xC3(", std::nullopt},
        {"overlong \"/\"", "\xC0\xAF", std::nullopt},
        {"overlong \"/\" in three bytes", "\xE0\x80\xAF", std::nullopt},
        {"a surrogate", "\xED\xA0\x80", std::nullopt},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", std::nullopt},
        {"a lone continuation", "\x80", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CharactersOf(c.text), c.characters);
    }
}

TEST(IsPrintable, ControlsFormatCharactersAndSeparatorsDoNot) {
    for (const char32_t c :
         {U'\0',     U'\n',     U'\x1F',   U'\x7F',       U'\x80',          U'\x9F',           U'\xAD',
          U'\u061C', U'\u200B', U'\u200F', U'\u2028',     U'\u2029',        U'\u202A',         U'\u202E',
          U'\u2066', U'\u2069', U'\uFEFF', U'\U000E0001', char32_t{0xD800}, char32_t{0x110000}}) {
        EXPECT_FALSE(IsPrintable(c)) << CodePointText(c);
    }
    for (const char32_t c : {U' ', U'~', U'\xA0', U'\xFF', U'\u20AC', U'\u2030', U'\u4E00', U'\U0001F600'}) {
        EXPECT_TRUE(IsPrintable(c)) << CodePointText(c);
    }
}

} // namespace
} // namespace glyphs
