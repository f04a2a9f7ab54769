// SPDX-License-Identifier: MIT
#include "base/utf.h"

#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace base {
namespace {

// Each text as the strict reader takes it (nothing: refused whole) and as the replacing readers take it
// (each byte that begins no valid sequence is one U+FFFD).
TEST(Utf8, DecodesValidSequencesAndRefusesOrReplacesTheRest) {
    const struct {
        const char* text;
        std::optional<std::u32string> strict;
        std::u32string replacing;
    } cases[] = {
        {"", U"", U""},
        {"0123456789", U"0123456789", U"0123456789"},
        // One to four bytes, at both ends of each length.
        {"\x7F\xC2\x80\xDF\xBF", U"\x7F\u0080\u07FF", U"\x7F\u0080\u07FF"},
        {"\xE0\xA0\x80\xEF\xBF\xBF", U"\u0800\uFFFF", U"\u0800\uFFFF"},
        {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0010FFFF", U"\U00010000\U0010FFFF"},
        {"\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", U"\u00E9\u20AC\U0001F600", U"\u00E9\u20AC\U0001F600"},
        {"\xED\x9F\xBF\xEE\x80\x80", U"\uD7FF\uE000", U"\uD7FF\uE000"}, // either side of the surrogates
        // Bytes that lead nothing.
        {"a\xFF", std::nullopt, U"a\uFFFD"},
        {"\x80", std::nullopt, U"\uFFFD"},
        {"\xF5\x80\x80\x80", std::nullopt, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Cut short, at the end or by a byte that is no continuation.
        {"\xC3", std::nullopt, U"\uFFFD"},
        {"\xE2\x82", std::nullopt, U"\uFFFD\uFFFD"},
        {"\xF0\x9F\x98", std::nullopt, U"\uFFFD\uFFFD\uFFFD"},
        {"\xC3(", std::nullopt, U"\uFFFD("},
        {"\xE2(\xAC", std::nullopt, U"\uFFFD(\uFFFD"},
        // Overlong forms.
        {"\xC0\xAF", std::nullopt, U"\uFFFD\uFFFD"},
        {"\xC1\xBF", std::nullopt, U"\uFFFD\uFFFD"},
        {"\xE0\x80\xAF", std::nullopt, U"\uFFFD\uFFFD\uFFFD"},
        {"\xE0\x9F\xBF", std::nullopt, U"\uFFFD\uFFFD\uFFFD"},
        {"\xF0\x80\x80\xAF", std::nullopt, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Surrogates, paired or not.
        {"\xED\xA0\x80", std::nullopt, U"\uFFFD\uFFFD\uFFFD"},
        {"\xED\xA0\xBD\xED\xB8\x80", std::nullopt, U"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
        // Beyond U+10FFFF.
        {"\xF4\x90\x80\x80", std::nullopt, U"\uFFFD\uFFFD\uFFFD\uFFFD"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DecodeUtf8(c.text), c.strict) << c.text;
        EXPECT_EQ(DecodeUtf8Replacing(c.text), c.replacing) << c.text;
        std::u16string units;
        for (const char32_t character : c.replacing) {
            AppendUtf16(units, character);
        }
        EXPECT_EQ(Utf16FromUtf8(c.text), units) << c.text;
    }
}

// Every scalar value is written as the one sequence that reads back as it, in UTF-8 and in UTF-16; a
// code point that is none becomes U+FFFD.
TEST(Utf8, EncodesEveryScalarValueSoThatItReadsBack) {
    for (char32_t c = 0; c <= 0x10FFFF; ++c) {
        if (!IsScalarValue(c)) {
            continue;
        }
        const std::string bytes = EncodeUtf8(c);
        const std::optional<Utf8Character> read = DecodeUtf8At(bytes, 0);
        ASSERT_TRUE(read && read->character == c && read->length == bytes.size())
            << std::hex << static_cast<unsigned>(c);
        std::u16string units;
        AppendUtf16(units, c);
        ASSERT_EQ(units.size(), c < 0x10000 ? 1u : 2u);
        ASSERT_EQ(Utf8FromUtf16(units), bytes) << std::hex << static_cast<unsigned>(c);
    }
    EXPECT_EQ(EncodeUtf8(U'\U0001F600'), "\xF0\x9F\x98\x80");
    EXPECT_EQ(EncodeUtf8(std::u32string_view(U"a\u20AC")), "a\xE2\x82\xAC");
    for (const char32_t notScalar :
         {char32_t{0xD800}, char32_t{0xDFFF}, char32_t{0x110000}, char32_t{0xFFFFFFFF}}) {
        EXPECT_EQ(EncodeUtf8(notScalar), "\xEF\xBF\xBD") << std::hex << static_cast<unsigned>(notScalar);
        std::u16string units;
        AppendUtf16(units, notScalar);
        EXPECT_EQ(units, u"\uFFFD") << std::hex << static_cast<unsigned>(notScalar);
    }
}

TEST(Utf16, PairsBecomeOneCharacterAndLoneSurrogatesBecomeReplacements) {
    const struct {
        std::u16string units;
        std::string text;
    } cases[] = {
        {u"a\u00E9\u20AC", "a\xC3\xA9\xE2\x82\xAC"},
        {u"\xD83D\xDE00", "\xF0\x9F\x98\x80"},
        {u"\xDBFF\xDFFF", "\xF4\x8F\xBF\xBF"},
        {u"\xD83D", "\xEF\xBF\xBD"},                             // a high one at the end
        {u"\xD83Dx", "\xEF\xBF\xBDx"},                           // a high one before no low one
        {u"\xDE00\xD83D", "\xEF\xBF\xBD\xEF\xBF\xBD"},           // the two the wrong way round
        {u"\xD83D\xD83D\xDE00", "\xEF\xBF\xBD\xF0\x9F\x98\x80"}, // a high one, then a pair
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Utf8FromUtf16(c.units), c.text) << c.text;
    }
    EXPECT_EQ(Utf16FromUtf8("a\xF0\x9F\x98\x80"), u"a\xD83D\xDE00");
}

} // namespace
} // namespace base
