// SPDX-License-Identifier: MIT
#include "base/utf.h"
#include "fonts/font_file_check.h"
#include "fonts/font_file_faces.h"
#include "fonts/open_face_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_FONT_FORMATS_H
#include FT_SFNT_NAMES_H
#include FT_TRUETYPE_IDS_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string_view>

namespace fonts {

namespace {

struct LibraryDeleter {
    void operator()(FT_Library library) const { FT_Done_FreeType(library); }
};
struct FaceDeleter {
    void operator()(FT_Face face) const { FT_Done_Face(face); }
};
using LibraryHandle = std::unique_ptr<std::remove_pointer_t<FT_Library>, LibraryDeleter>;
using FaceHandle = std::unique_ptr<std::remove_pointer_t<FT_Face>, FaceDeleter>;

// One record of a face's name table, as far as the order of names goes.
struct NameRecord {
    unsigned platform;
    unsigned nameId;
    unsigned encoding;
    unsigned language;
    unsigned index;
};

constexpr std::array<unsigned, 4> kPlatformOrder = {TT_PLATFORM_MICROSOFT, TT_PLATFORM_APPLE_UNICODE,
                                                    TT_PLATFORM_MACINTOSH, TT_PLATFORM_ISO};
// Within a platform, names are taken in this order: the WWS family, the typographic family and the family
// (the face's family names), then the same for the style names.
constexpr std::array<unsigned, 6> kNameOrder = {
    TT_NAME_ID_WWS_FAMILY,    TT_NAME_ID_TYPOGRAPHIC_FAMILY,    TT_NAME_ID_FONT_FAMILY,
    TT_NAME_ID_WWS_SUBFAMILY, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY, TT_NAME_ID_FONT_SUBFAMILY};
constexpr std::array<unsigned, 3> kStyleIds = {TT_NAME_ID_WWS_SUBFAMILY, TT_NAME_ID_TYPOGRAPHIC_SUBFAMILY,
                                               TT_NAME_ID_FONT_SUBFAMILY};

bool IsEnglish(unsigned platform, unsigned language) {
    return (platform == TT_PLATFORM_MICROSOFT && language == TT_MS_LANGID_ENGLISH_UNITED_STATES) ||
           (platform == TT_PLATFORM_MACINTOSH && language == TT_MAC_LANGID_ENGLISH);
}

// Any English name: the United States' first (the order above), but British or Australian English is
// listed as English too.
bool IsAnyEnglish(unsigned platform, unsigned language) {
    return (platform == TT_PLATFORM_MICROSOFT && (language & 0x3FFU) == 0x09U) ||
           (platform == TT_PLATFORM_MACINTOSH && language == TT_MAC_LANGID_ENGLISH);
}

bool Before(const NameRecord& a, const NameRecord& b) {
    if (a.platform != b.platform) {
        return a.platform < b.platform;
    }
    if (a.nameId != b.nameId) {
        return a.nameId < b.nameId;
    }
    if (a.encoding != b.encoding) {
        return a.encoding < b.encoding;
    }
    if (a.language != b.language) {
        if (IsEnglish(a.platform, a.language)) {
            return true;
        }
        if (IsEnglish(b.platform, b.language)) {
            return false;
        }
        return a.language < b.language;
    }
    return a.index < b.index;
}

enum class Text { Decoded, Skipped, Unknown };

// UTF-16 big-endian, surrogate pairs joined; anything irregular is Unknown.
Text DecodeUtf16(const FT_SfntName& name, std::string& out) {
    if (name.string_len % 2 != 0) {
        return Text::Unknown;
    }
    for (FT_UInt i = 0; i < name.string_len; i += 2) {
        char32_t unit = (char32_t{name.string[i]} << 8) | name.string[i + 1];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 3 < name.string_len) {
            const char32_t low = (char32_t{name.string[i + 2]} << 8) | name.string[i + 3];
            if (low < 0xDC00 || low > 0xDFFF) {
                return Text::Unknown;
            }
            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            return Text::Unknown;
        }
        if (unit == 0) {
            return Text::Unknown;
        }
        out += base::EncodeUtf8(unit);
    }
    return Text::Decoded;
}

Text DecodeSingleBytes(const FT_SfntName& name, bool latin1, std::string& out) {
    for (FT_UInt i = 0; i < name.string_len; ++i) {
        const unsigned char byte = name.string[i];
        if (byte == 0 || (byte >= 0x80 && !latin1)) {
            return Text::Unknown;
        }
        out += base::EncodeUtf8(char32_t{byte});
    }
    return Text::Decoded;
}

// A name's text in UTF-8. Encodings that the system's reading skips are Skipped; those it reads through
// other character sets (Shift JIS, GB 2312, Big5, Mac Roman beyond ASCII…) are Unknown here.
Text DecodeName(const FT_SfntName& name, std::string& out) {
    switch (name.platform_id) {
    case TT_PLATFORM_APPLE_UNICODE:
        return DecodeUtf16(name, out);
    case TT_PLATFORM_MICROSOFT:
        switch (name.encoding_id) {
        case TT_MS_ID_SYMBOL_CS:
        case TT_MS_ID_UNICODE_CS:
        case TT_MS_ID_UCS_4:
            return DecodeUtf16(name, out);
        case TT_MS_ID_SJIS:
        case TT_MS_ID_PRC:
        case TT_MS_ID_BIG_5:
        case TT_MS_ID_WANSUNG:
        case TT_MS_ID_JOHAB:
            return Text::Unknown;
        default:
            return Text::Skipped;
        }
    case TT_PLATFORM_MACINTOSH:
        if (name.encoding_id == TT_MAC_ID_ROMAN) {
            // ASCII is the same in Mac Roman; English names that look like Shift JIS and names in
            // Japanese or with Microsoft language numbers are read otherwise.
            if (name.language_id == TT_MAC_LANGID_JAPANESE || name.language_id >= 0x100) {
                return Text::Unknown;
            }
            return DecodeSingleBytes(name, false, out);
        }
        return name.encoding_id == TT_MAC_ID_JAPANESE ? Text::Unknown : Text::Skipped;
    case TT_PLATFORM_ISO:
        switch (name.encoding_id) {
        case TT_ISO_ID_7BIT_ASCII:
            return DecodeSingleBytes(name, false, out);
        case TT_ISO_ID_10646:
            return DecodeUtf16(name, out);
        case TT_ISO_ID_8859_1:
            return DecodeSingleBytes(name, true, out);
        default:
            return Text::Skipped;
        }
    default:
        return Text::Skipped;
    }
}

// Blanks, carriage returns and line feeds at the end and blanks at the start go.
std::string Trimmed(std::string text) {
    const std::size_t start = text.find_first_not_of(' ');
    text.erase(0, start == std::string::npos ? text.size() : start);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) {
        text.pop_back();
    }
    return text;
}

// Lower case of ASCII letters, blanks left out; other bytes as they are.
std::string Squeezed(std::string_view text) {
    std::string out;
    for (const char c : text) {
        if (c != ' ') {
            out += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
        }
    }
    return out;
}

// fontconfig's weight scale from the OS/2 weight class, interpolated between its named weights.
double WeightFromClass(double weightClass) {
    struct Point {
        double weightClass;
        double weight;
    };
    static constexpr std::array<Point, 13> kPoints = {{{0, 0},
                                                       {100, 0},
                                                       {200, 40},
                                                       {300, 50},
                                                       {350, 55},
                                                       {380, 75},
                                                       {400, 80},
                                                       {500, 100},
                                                       {600, 180},
                                                       {700, 200},
                                                       {800, 205},
                                                       {900, 210},
                                                       {1000, 215}}};
    weightClass = std::min(weightClass, 1000.0);
    std::size_t i = 1;
    while (weightClass > kPoints[i].weightClass) {
        ++i;
    }
    if (weightClass == kPoints[i].weightClass) {
        return kPoints[i].weight;
    }
    const Point& a = kPoints[i - 1];
    const Point& b = kPoints[i];
    return a.weight + (weightClass - a.weightClass) * (b.weight - a.weight) / (b.weightClass - a.weightClass);
}

int WidthFromClass(unsigned widthClass) {
    static constexpr std::array<int, 9> kWidths = {50, 63, 75, 87, 100, 113, 125, 150, 200};
    return widthClass >= 1 && widthClass <= 9 ? kWidths[widthClass - 1] : -1;
}

// The slant a style name states: the first of "italic", "kursiv" and "oblique" it contains (case and
// blanks aside); -1 when none.
int SlantOfStyle(const std::string& style) {
    const std::string squeezed = Squeezed(style);
    if (squeezed.find("italic") != std::string::npos || squeezed.find("kursiv") != std::string::npos) {
        return 100;
    }
    if (squeezed.find("oblique") != std::string::npos) {
        return 110;
    }
    return -1;
}

// A bitmap face of an X font (PCF, BDF): its family as FreeType names it (FAMILY_NAME), bold and italic
// from its flags (WEIGHT_NAME, SLANT). A Windows raster font (FNT, FON) is left to the system: its
// characters are those of a code page, which FreeType's map of it does not give by Unicode, and GDI
// draws it on Windows.
bool ReadBitmapFace(FT_Face face, FontFileFaces::Face& out) {
    if (face->family_name == nullptr || *face->family_name == '\0' ||
        std::string_view(FT_Get_Font_Format(face)) == "Windows FNT") {
        return false;
    }
    out.bitmap = true;
    out.families = {Trimmed(face->family_name)};
    out.english = {true};
    out.weight = (face->style_flags & FT_STYLE_FLAG_BOLD) != 0 ? 200 : 80;
    out.slant = (face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? 100 : 0;
    return !out.families.front().empty();
}

// Reads one face; false when it is not one whose names and style this reading settles.
bool ReadFace(FT_Face face, FontFileFaces::Face& out) {
    const bool bitmap = !FT_IS_SCALABLE(face) && FT_HAS_FIXED_SIZES(face);
    if (bitmap && !FT_IS_SFNT(face)) {
        return ReadBitmapFace(face, out);
    }
    if (!FT_IS_SFNT(face) || (!FT_IS_SCALABLE(face) && !bitmap) || FT_HAS_MULTIPLE_MASTERS(face) ||
        face->units_per_EM == 0) {
        return false;
    }
    out.bitmap = bitmap;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    const auto* head = static_cast<const TT_Header*>(FT_Get_Sfnt_Table(face, FT_SFNT_HEAD));
    if (os2 == nullptr || os2->version == 0xFFFF || WidthFromClass(os2->usWidthClass) < 0) {
        return false;
    }
    out.weight = WeightFromClass(os2->usWeightClass);
    out.width = WidthFromClass(os2->usWidthClass);
    out.revision = head != nullptr ? static_cast<long>(head->Font_Revision) : 0;

    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    std::vector<NameRecord> records;
    records.reserve(count);
    for (FT_UInt i = 0; i < count; ++i) {
        FT_SfntName name;
        if (FT_Get_Sfnt_Name(face, i, &name) != 0) {
            return false;
        }
        records.push_back({name.platform_id, name.name_id, name.encoding_id, name.language_id, i});
    }
    std::sort(records.begin(), records.end(), Before);

    std::vector<std::string> squeezedFamilies;
    int slant = -1;
    for (const unsigned platform : kPlatformOrder) {
        for (const unsigned nameId : kNameOrder) {
            for (const NameRecord& record : records) {
                if (record.platform != platform || record.nameId != nameId) {
                    continue;
                }
                const bool style = std::find(kStyleIds.begin(), kStyleIds.end(), nameId) != kStyleIds.end();
                FT_SfntName name;
                if (FT_Get_Sfnt_Name(face, record.index, &name) != 0) {
                    return false;
                }
                std::string text;
                const Text read = DecodeName(name, text);
                if (read == Text::Unknown) {
                    return false;
                }
                if (read == Text::Skipped) {
                    continue;
                }
                text = Trimmed(std::move(text));
                if (style) {
                    if (slant < 0) {
                        slant = SlantOfStyle(text);
                    }
                    continue;
                }
                // A name already there (case and blanks aside) is not added again.
                std::string squeezed = Squeezed(text);
                if (std::find(squeezedFamilies.begin(), squeezedFamilies.end(), squeezed) !=
                    squeezedFamilies.end()) {
                    continue;
                }
                squeezedFamilies.push_back(std::move(squeezed));
                out.families.push_back(std::move(text));
                out.english.push_back(IsAnyEnglish(name.platform_id, name.language_id));
            }
        }
    }
    if (out.families.empty() || out.families.front().empty()) {
        return false;
    }
    out.slant = slant >= 0 ? slant : ((face->style_flags & FT_STYLE_FLAG_ITALIC) != 0 ? 100 : 0);
    return true;
}

// The key faces are matched by: ASCII lower case without blanks; nothing for a name that is not ASCII.
std::optional<std::string> AsciiMatchKey(const std::string& name) {
    if (std::any_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) >= 0x80; })) {
        return std::nullopt;
    }
    return Squeezed(name);
}

} // namespace

std::optional<FontFileFaces> FontFileFaces::Read(const std::vector<std::string>& paths) {
    FT_Library raw = nullptr;
    if (FT_Init_FreeType(&raw) != 0) {
        return std::nullopt;
    }
    const LibraryHandle library(raw);
    FontFileFaces faces;
    for (const std::string& path : paths) {
        CheckWholeFontFile(path);
        FT_Long count = 1;
        for (FT_Long index = 0; index < count; ++index) {
            FT_Face opened = nullptr;
            if (detail::OpenFace(library.get(), path, index, &opened) != 0) {
                return std::nullopt;
            }
            const FaceHandle face(opened);
            count = face->num_faces;
            Face read;
            read.path = path;
            read.index = static_cast<int>(index);
            if (!ReadFace(face.get(), read)) {
                return std::nullopt;
            }
            faces.m_faces.push_back(std::move(read));
        }
    }
    if (faces.m_faces.empty()) {
        return std::nullopt;
    }
    return faces;
}

const std::string& FontFileFaces::FirstFamily() const {
    return m_faces.front().families.front();
}

std::optional<std::string> FontFileFaces::Family(const std::string& name) const {
    const std::optional<std::string> key = AsciiMatchKey(name);
    if (!key) {
        return std::nullopt;
    }
    std::optional<std::string> spelt;
    for (const Face& face : m_faces) {
        for (std::size_t n = 0; n < face.families.size(); ++n) {
            const std::optional<std::string> own = AsciiMatchKey(face.families[n]);
            if (!own || *own != *key) {
                continue;
            }
            // The system lists a face's further names only in the language of its first one.
            if (n != 0 && !(face.english[n] && face.english[0])) {
                return std::nullopt;
            }
            if (spelt && Squeezed(*spelt) != Squeezed(face.families[n])) {
                return std::nullopt;
            }
            if (!spelt || face.families[n] < *spelt) {
                spelt = face.families[n];
            }
        }
    }
    return spelt;
}

namespace {

bool IsBold(const FontFileFaces::Face& face) {
    return face.weight >= 180; // OS/2 weight class 600 (semibold) on
}

bool IsItalic(const FontFileFaces::Face& face) {
    return face.slant > 0;
}

} // namespace

std::optional<FontFileFaces::Drawn> FontFileFaces::Draw(const std::string& family, bool bold,
                                                        bool italic) const {
    const std::optional<std::string> key = AsciiMatchKey(family);
    if (!key) {
        return std::nullopt;
    }
    const double wantedWeight = bold ? 200 : 80;
    const int wantedSlant = italic ? 100 : 0;
    // Outline faces before bitmap ones, a face with the slant asked for before one with the weight, then
    // the nearest slant, weight and width and the newest revision.
    const auto rank = [&](const Face& face) {
        return std::array<double, 7>{face.bitmap ? 1.0 : 0.0,
                                     IsItalic(face) == italic ? 0.0 : 1.0,
                                     IsBold(face) == bold ? 0.0 : 1.0,
                                     static_cast<double>(std::abs(face.slant - wantedSlant)),
                                     std::abs(face.weight - wantedWeight),
                                     std::abs(face.width - 100.0),
                                     -static_cast<double>(face.revision)};
    };
    const auto named = [&key](const Face& face) {
        return std::any_of(face.families.begin(), face.families.end(), [&key](const std::string& f) {
            const std::optional<std::string> own = AsciiMatchKey(f);
            return own && *own == *key;
        });
    };
    const Face* best = nullptr;
    for (const Face& face : m_faces) {
        // A bold or italic face draws only a style that has it: no style is taken away.
        if (!named(face) || (IsBold(face) && !bold) || (IsItalic(face) && !italic)) {
            continue;
        }
        if (best == nullptr || rank(face) < rank(*best)) {
            best = &face;
        }
    }
    if (best == nullptr) {
        return std::nullopt;
    }
    Drawn drawn;
    drawn.emboldened = bold && !IsBold(*best);
    drawn.slanted = italic && !IsItalic(*best);
    if (!best->bitmap) {
        drawn.faces.push_back(best);
        return drawn;
    }
    // Every strike of the family in the same style, from every file.
    for (const Face& face : m_faces) {
        if (face.bitmap && named(face) && IsBold(face) == IsBold(*best) &&
            IsItalic(face) == IsItalic(*best)) {
            drawn.faces.push_back(&face);
        }
    }
    return drawn;
}

std::vector<FontFileFaces::Style> FontFileFaces::Styles(const std::string& family) const {
    std::vector<Style> styles;
    for (const Style style :
         {Style{false, false}, Style{true, false}, Style{false, true}, Style{true, true}}) {
        const std::optional<Drawn> drawn = Draw(family, style.bold, style.italic);
        if (drawn && !drawn->emboldened && !drawn->slanted) {
            styles.push_back(style);
        }
    }
    return styles;
}

} // namespace fonts
