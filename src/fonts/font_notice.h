// SPDX-License-Identifier: MIT
#pragma once

// A font's notice: the copyright and licence it states, which many font licences ask to travel with
// what is made from the font.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace fonts {

// What a generated file says of a font that states no notice.
inline constexpr const char* kNoNotice = "The font states no copyright or licence.";

// One record of a font's naming table ('name'): its platform, encoding, language and name IDs, and its
// string's bytes as stored.
struct NameRecord {
    std::uint16_t platform = 0;
    std::uint16_t encoding = 0;
    std::uint16_t language = 0;
    std::uint16_t nameId = 0;
    std::string bytes;
};

// The records of a naming table as a font file holds it; those whose string lies outside the table are
// left out, and a table too short for its header gives none.
std::vector<NameRecord> NameRecordsOf(std::span<const std::uint8_t> table);

// An outline face's notice from its naming table: the copyright (name 0), the licence description (13)
// and the licence URL (14), in that order, each from one record — English (United States) first
// (Windows platform, language 0x409), then another English Windows record, the Macintosh English one,
// a Unicode-platform one, any Windows one — decoded to UTF-8 (UTF-16 for the Windows and Unicode
// platforms, Mac Roman for the Macintosh one), with line ends as "\n", the three joined by "\n"; those
// absent or empty are left out, so "" when the face states none.
std::string NoticeFromNames(std::span<const NameRecord> records);

// A bitmap font's notice (BDF, PCF): its COPYRIGHT and NOTICE properties, in that order, joined by "\n";
// "" when both are empty.
std::string NoticeFromProperties(const std::string& copyright, const std::string& notice);

} // namespace fonts
