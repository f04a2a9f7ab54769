// SPDX-License-Identifier: MIT
#include "fonts/font_notice.h"

#include "base/utf.h"

#include <array>

namespace fonts {

namespace {

// Gathers a font's legal notice as UTF-8 text, either from the raw bytes of an sfnt name table or
// from two ready-made strings. For a name table, NameRecordsOf first splits the bytes into
// records, and NoticeFromNames then picks the best record for each wanted name id by Preference
// and turns only that one into text with Decode. NoticeFromProperties needs neither step and just
// joins its strings. Nothing is kept between calls.
constexpr std::uint16_t kUnicodePlatform = 0;
constexpr std::uint16_t kMacintoshPlatform = 1;
constexpr std::uint16_t kWindowsPlatform = 3;
constexpr std::uint16_t kEnglishUnitedStates = 0x409;
constexpr std::uint16_t kMacintoshEnglish = 0;
constexpr std::uint16_t kMacintoshRoman = 0;

// Does no bounds check: the caller makes sure that at + 1 lies inside bytes.
std::uint16_t Be16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>((bytes[at] << 8) | bytes[at + 1]);
}

// The characters of Mac Roman's bytes 0x80 to 0xFF.
constexpr std::array<char16_t, 128> kMacRomanHigh = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7};

// A record's string as UTF-8: UTF-16 (big-endian) on the Windows and Unicode platforms, Mac Roman on
// the Macintosh one; its line ends (CR LF, CR) as "\n".
std::string Decode(const NameRecord& record) {
    std::u32string characters;
    if (record.platform == kMacintoshPlatform) {
        for (const char c : record.bytes) {
            const auto byte = static_cast<unsigned char>(c);
            // Byte 0xA9 takes entry 41 of the table, U+00A9. The byte is made unsigned first,
            // since a negative char would spoil both the test and the index.
            characters += byte < 0x80 ? char32_t{byte} : char32_t{kMacRomanHigh[byte - 0x80]};
        }
    } else {
        std::u16string units;
        // An odd last byte is half a unit and is left out.
        for (std::size_t at = 0; at + 1 < record.bytes.size(); at += 2) {
            units += static_cast<char16_t>((static_cast<unsigned char>(record.bytes[at]) << 8) |
                                           static_cast<unsigned char>(record.bytes[at + 1]));
        }
        characters = base::DecodeUtf8Replacing(base::Utf8FromUtf16(units));
    }
    std::string text;
    for (std::size_t n = 0; n < characters.size(); ++n) {
        if (characters[n] == U'\r') {
            text += '\n';
            // Steps over the line feed of a CR LF pair, so "a\r\nb" gives one line end while
            // "\r\r" still gives two.
            n += n + 1 < characters.size() && characters[n + 1] == U'\n' ? 1 : 0;
            continue;
        }
        text += base::EncodeUtf8(characters[n]);
    }
    return text;
}

// How much a record is preferred for its name: higher first, 0 not at all.
int Preference(const NameRecord& record) {
    if (record.platform == kWindowsPlatform) {
        if (record.language == kEnglishUnitedStates) {
            return 5;
        }
        // The low ten bits hold the primary language: British English, 0x809, gives 0x09 and ranks
        // 4, German, 0x407, gives 0x07 and ranks 1.
        return (record.language & 0x3FF) == 0x09 ? 4 : 1;
    }
    if (record.platform == kMacintoshPlatform) {
        // Other Macintosh encodings rank 0 because Decode reads that platform's bytes as Mac Roman
        // only.
        return record.language == kMacintoshEnglish && record.encoding == kMacintoshRoman ? 3 : 0;
    }
    return record.platform == kUnicodePlatform ? 2 : 0;
}

} // namespace

std::vector<NameRecord> NameRecordsOf(std::span<const std::uint8_t> table) {
    std::vector<NameRecord> records;
    if (table.size() < 6) {
        return records;
    }
    const std::size_t count = Be16(table, 2);
    const std::size_t strings = Be16(table, 4);
    // The count is the table's own claim, so the loop also stops at the first record that would
    // not fit: 30 bytes hold two records, whatever the count says.
    for (std::size_t n = 0; n < count && 6 + 12 * (n + 1) <= table.size(); ++n) {
        const std::size_t at = 6 + 12 * n;
        NameRecord record;
        record.platform = Be16(table, at);
        record.encoding = Be16(table, at + 2);
        record.language = Be16(table, at + 4);
        record.nameId = Be16(table, at + 6);
        const std::size_t length = Be16(table, at + 8);
        const std::size_t offset = strings + Be16(table, at + 10);
        // A string reaching past the table's end costs only its own record; later ones are still
        // read.
        if (offset + length > table.size()) {
            continue;
        }
        record.bytes.assign(reinterpret_cast<const char*>(table.data() + offset), length);
        records.push_back(std::move(record));
    }
    return records;
}

// Parts follow the order of the ids, not of the records, one "\n" between them. An id whose best
// record is missing or decodes to nothing adds no blank line.
std::string NoticeFromNames(std::span<const NameRecord> records) {
    std::string notice;
    for (const std::uint16_t id : {0, 13, 14}) {
        const NameRecord* best = nullptr;
        for (const NameRecord& record : records) {
            // The strict comparison keeps the earlier of two equally preferred records.
            if (record.nameId == id && Preference(record) > 0 &&
                (best == nullptr || Preference(record) > Preference(*best))) {
                best = &record;
            }
        }
        const std::string text = best != nullptr ? Decode(*best) : std::string();
        if (!text.empty()) {
            notice += (notice.empty() ? "" : "\n") + text;
        }
    }
    return notice;
}

std::string NoticeFromProperties(const std::string& copyright, const std::string& notice) {
    // With at most one string filled, joining them gives that one, or nothing, without a stray
    // line end.
    if (copyright.empty() || notice.empty()) {
        return copyright + notice;
    }
    return copyright + "\n" + notice;
}

} // namespace fonts
