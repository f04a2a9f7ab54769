// SPDX-License-Identifier: MIT
#include "fonts/font_notice.h"

#include <cstdint>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using fonts::NameRecord;

// A naming table as a font file holds it: format 0, the records, then their strings.
std::vector<std::uint8_t> NameTable(const std::vector<NameRecord>& records) {
    std::vector<std::uint8_t> table;
    const auto add16 = [&table](std::size_t value) {
        table.push_back(static_cast<std::uint8_t>(value >> 8));
        table.push_back(static_cast<std::uint8_t>(value & 0xFF));
    };
    add16(0);
    add16(records.size());
    add16(6 + 12 * records.size());
    std::string strings;
    for (const NameRecord& record : records) {
        for (const std::size_t field :
             {std::size_t{record.platform}, std::size_t{record.encoding}, std::size_t{record.language},
              std::size_t{record.nameId}, record.bytes.size(), strings.size()}) {
            add16(field);
        }
        strings += record.bytes;
    }
    table.insert(table.end(), strings.begin(), strings.end());
    return table;
}

std::string Utf16Be(const std::u16string& text) {
    std::string bytes;
    for (const char16_t unit : text) {
        bytes += static_cast<char>(unit >> 8);
        bytes += static_cast<char>(unit & 0xFF);
    }
    return bytes;
}

// Each of the copyright, licence and URL comes from the English (United States) Windows record when
// there is one, else another English Windows one, the Macintosh English one (Mac Roman), a Unicode
// one; line ends become "\n", and a name the face lacks is left out.
TEST(FontNotice, EachNameFromItsMostEnglishRecordInOrder) {
    const std::vector<NameRecord> records = {
        {1, 0, 0, 0, "Mac \xA9 copyright"},
        {3, 1, 0x407, 0, Utf16Be(u"Deutsches Copyright")},
        {3, 1, 0x409, 0, Utf16Be(u"\u00A9 English copyright")},
        {3, 1, 0x407, 13, Utf16Be(u"Lizenz")},
        {3, 1, 0x809, 13, Utf16Be(u"British licence\r\nsecond line")},
        {1, 0, 0, 14, "https://mac.invalid/\xD5"},
        {0, 3, 0, 14, Utf16Be(u"https://unicode.invalid/\U0001F600")},
        {3, 1, 0x409, 1, Utf16Be(u"Family")},
    };
    const std::vector<NameRecord> read = fonts::NameRecordsOf(NameTable(records));
    ASSERT_EQ(read.size(), records.size());
    EXPECT_EQ(fonts::NoticeFromNames(read),
              "\u00A9 English copyright\nBritish licence\nsecond line\nhttps://mac.invalid/\u2019");

    const std::vector<NameRecord> unicodeOnly = {
        {0, 3, 0, 14, Utf16Be(u"https://unicode.invalid/\U0001F600")}, {1, 0, 0, 13, "Mac\rlicence"}};
    EXPECT_EQ(fonts::NoticeFromNames(unicodeOnly), "Mac\nlicence\nhttps://unicode.invalid/\U0001F600");
    EXPECT_EQ(fonts::NoticeFromNames(std::vector<NameRecord>{{3, 1, 0x409, 1, Utf16Be(u"Family")}}), "");
}

// A table cut short keeps the records whose strings it holds whole, and one too short for its header
// gives none.
TEST(FontNotice, ACutTableKeepsWhatItHoldsWhole) {
    std::vector<std::uint8_t> table =
        NameTable({{3, 1, 0x409, 0, Utf16Be(u"Whole")}, {3, 1, 0x409, 13, Utf16Be(u"Cut short")}});
    table.resize(table.size() - 2);
    const std::vector<NameRecord> read = fonts::NameRecordsOf(table);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(fonts::NoticeFromNames(read), "Whole");
    EXPECT_TRUE(fonts::NameRecordsOf(std::vector<std::uint8_t>{0, 0, 0}).empty());
}

TEST(FontNotice, ABitmapFontsPropertiesInOrder) {
    EXPECT_EQ(fonts::NoticeFromProperties("Copyright", "Notice"), "Copyright\nNotice");
    EXPECT_EQ(fonts::NoticeFromProperties("", "Notice"), "Notice");
    EXPECT_EQ(fonts::NoticeFromProperties("", ""), "");
}

} // namespace
