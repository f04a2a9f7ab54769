// SPDX-License-Identifier: MIT
#include "fonts/face_cache_freetype.h"

#include "fonts/open_face_freetype.h"

#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <new>

namespace fonts::detail {

namespace {

// The style suffix has a fixed length of two characters after the NUL, so two different requests
// never share a key: bold upright "Fixed" gives "Fixed", NUL, "b-".
std::string ChoiceKey(std::string_view family, bool bold, bool italic) {
    std::string key(family);
    key += '\0';
    key += bold ? 'b' : '-';
    key += italic ? 'i' : '-';
    return key;
}

// Ascent and descent as the Windows font system reads them: the OS/2 table's usWinAscent and
// usWinDescent, else the horizontal header's, else the bounding box, else the em above the baseline.
void ReadCellMetrics(FT_Face face, FaceFile& file) {
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks an absent OS/2 table with version 0xFFFF. A zero sum is passed over too,
    // since it would give a cell of no height.
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        file.ascent = os2->usWinAscent;
        file.descent = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
        file.ascent = face->ascender;
        // FreeType's descender is negative below the baseline while descent counts downward: -500
        // becomes 500.
        file.descent = -face->descender;
    } else if (face->bbox.yMax - face->bbox.yMin > 0) {
        file.ascent = face->bbox.yMax;
        file.descent = -face->bbox.yMin;
    } else {
        // Needs unitsPerEm, which Keep therefore sets before calling here.
        file.ascent = file.unitsPerEm;
        file.descent = 0;
    }
}

// The underline: the post table's values where there is one (its position is the top of the stroke),
// else FreeType's (whose position is the middle of the stroke). A face without any gets a stroke of
// one twentieth of the em whose top lies one tenth of the em below the baseline.
void ReadUnderline(FT_Face face, FaceFile& file) {
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (post != nullptr && post->underlineThickness > 0) {
        file.underlineTop = post->underlinePosition;
        file.underlineThickness = post->underlineThickness;
    } else if (face->underline_thickness > 0) {
        file.underlineThickness = face->underline_thickness;
        // Half the thickness turns the middle into the top, with y upward: position -100 and
        // thickness 50 give -75.
        file.underlineTop = face->underline_position + face->underline_thickness / 2;
    } else {
        // An em of 1000 gives thickness 50 and top -100; the minimum of 1 keeps an em below 20
        // from getting an invisible line.
        file.underlineThickness = std::max<std::int64_t>(1, file.unitsPerEm / 20);
        file.underlineTop = -file.unitsPerEm / 10;
    }
}

// The fallback also serves a face that has no such property, and a property that is text rather
// than a number.
std::int64_t BdfInteger(FT_Face face, const char* name, std::int64_t fallback) {
    BDF_PropertyRec property{};
    if (FT_Get_BDF_Property(face, name, &property) != 0) {
        return fallback;
    }
    if (property.type == BDF_PROPERTY_TYPE_INTEGER) {
        return property.u.integer;
    }
    if (property.type == BDF_PROPERTY_TYPE_CARDINAL) {
        return property.u.cardinal;
    }
    return fallback;
}

} // namespace

// The metrics belong to the strike currently selected, so each one is selected in turn and the
// last that succeeds stays selected; selectedStrike is kept in step with that.
void AddStrikes(FaceFile* file, std::vector<Strike>& strikes) {
    FT_Face face = file->face;
    for (int i = 0; i < face->num_fixed_sizes; ++i) {
        if (FT_Select_Size(face, i) != 0) {
            continue;
        }
        file->selectedStrike = i;
        const FT_Bitmap_Size& size = face->available_sizes[i];
        Strike strike;
        strike.file = file;
        strike.index = i;
        // The nominal pixel height (PIXEL_SIZE of a BDF or PCF font), else the distance of baselines.
        strike.pixels = size.y_ppem > 0 ? (size.y_ppem + 32) / 64 : size.height;
        // From 26.6 fixed point to the nearest whole pixel: 680 is 10.625 pixels, and (680 + 32)
        // >> 6 gives 11.
        strike.ascent = (face->size->metrics.ascender + 32) >> 6;
        strike.descent = (-face->size->metrics.descender + 32) >> 6;
        // X fonts give the underline's top below the baseline and its thickness in pixels.
        strike.underlineTop = BdfInteger(face, "UNDERLINE_POSITION", 1);
        strike.underlineThickness = std::max<std::int64_t>(BdfInteger(face, "UNDERLINE_THICKNESS", 1), 1);
        if (strike.pixels > 0) {
            strikes.push_back(strike);
        }
    }
}

void SortStrikes(std::vector<Strike>& strikes) {
    // The sort has to be stable, because unique keeps the first of each equal run: 13 from file A,
    // 10 and 13 from file B end as 10 from B and 13 from A.
    std::stable_sort(strikes.begin(), strikes.end(),
                     [](const Strike& a, const Strike& b) { return a.pixels < b.pixels; });
    strikes.erase(std::unique(strikes.begin(), strikes.end(),
                              [](const Strike& a, const Strike& b) { return a.pixels == b.pixels; }),
                  strikes.end());
}

FaceCache::FaceCache(FT_Library library) : m_library(library) {
}

// The library must outlive the cache, because the faces are given back to it here.
FaceCache::~FaceCache() {
    Clear();
}

// Every FaceFile pointer and FaceChoice reference handed out before is dead afterwards; the raised
// generation tells holders so. Each face is closed before its FaceFile goes, since a face opened
// from memory still reads the bytes stored there. The faces set by UseOnly stay in force.
void FaceCache::Clear() {
    ++m_generation;
    m_choices.clear();
    for (auto& [key, file] : m_files) {
        if (file && file->face != nullptr) {
            FT_Done_Face(file->face);
        }
    }
    m_files.clear();
}

// The reference stays good while later calls add entries, but not past a restart of the cache. A
// request without a match is kept as well, with a null file, so it is not matched again.
const FaceChoice& FaceCache::Find(std::string_view family, bool bold, bool italic) {
    std::string key = ChoiceKey(family, bold, italic);
    if (auto it = m_choices.find(key); it != m_choices.end()) {
        return it->second;
    }
    // Dropping choices alone is enough here: the opened files remain and can be reused.
    if (m_choices.size() >= kMaxChoices) {
        ++m_generation;
        m_choices.clear();
    }
    // Checked before matching, as a match gathers pointers to several files and clearing midway
    // would leave them dangling. One match can therefore take the map past the limit for a while.
    if (m_files.size() >= kMaxFiles) {
        Clear();
    }
    FaceChoice choice = m_only ? MatchOnly(family, bold, italic) : MatchSystem(family, bold, italic);
    return m_choices.emplace(std::move(key), choice).first->second;
}

void FaceCache::UseOnly(FontFileFaces faces) {
    // Otherwise a choice made from the earlier source would still answer for the same key.
    Clear();
    m_only = std::move(faces);
}

FaceChoice FaceCache::MatchOnly(std::string_view family, bool bold, bool italic) {
    FaceChoice choice;
    const std::optional<FontFileFaces::Drawn> drawn = m_only->Draw(std::string(family), bold, italic);
    if (!drawn || drawn->faces.empty()) {
        return choice;
    }
    // The first face decides whether the whole choice is an outline or a bitmap one.
    const FontFileFaces::Face& base = *drawn->faces.front();
    // A style counts as the face's own only if it was asked for and not made up: bold asked for
    // and emboldened gives baseBold false, embolden true.
    choice.baseBold = bold && !drawn->emboldened;
    choice.baseItalic = italic && !drawn->slanted;
    choice.embolden = drawn->emboldened;
    choice.slanted = drawn->slanted;
    if (choice.slanted) {
        // 0x366A is 13930 ÷ 65536, about 0.21, so a point 1000 units up moves some 213 to the
        // right.
        choice.matrix.xy = kSyntheticSlant;
    }
    if (!base.bitmap) {
        choice.file = Open(base.path, base.index);
        // A file that turns out to hold strikes alone has no em or outline metrics, so it cannot
        // serve as an outline face.
        if (choice.file != nullptr && choice.file->bitmap) {
            choice.file = nullptr;
        }
        return choice;
    }
    std::vector<Strike> strikes;
    for (const FontFileFaces::Face* face : drawn->faces) {
        if (FaceFile* file = Open(face->path, face->index); file != nullptr && file->bitmap) {
            AddStrikes(file, strikes);
        }
    }
    // With no usable strike, file stays null, as when nothing matches.
    if (!strikes.empty()) {
        SortStrikes(strikes);
        choice.file = strikes.front().file;
        choice.strikes = std::move(strikes);
    }
    return choice;
}

// A failure is kept as a null entry, so the same path and index are not tried again until the
// cache is cleared.
FaceFile* FaceCache::Open(const std::string& path, int index) {
    std::string key = path;
    key += '\0';
    key += std::to_string(index);
    if (auto it = m_files.find(key); it != m_files.end()) {
        return it->second.get();
    }
    FT_Face face = nullptr;
    if (OpenFace(m_library, path, index, &face) != 0) {
        face = nullptr;
    }
    auto file = std::make_unique<FaceFile>();
    file->path = path;
    return Keep(std::move(key), face, std::move(file));
}

FaceFile* FaceCache::OpenMemory(const std::string& key, std::vector<FT_Byte> bytes, int index,
                                const std::string& name) {
    if (auto it = m_files.find(key); it != m_files.end()) {
        return it->second.get();
    }
    auto file = std::make_unique<FaceFile>();
    file->path = name;
    // The bytes move to their final place before FreeType is given their address; moving the
    // unique_ptr later does not shift them.
    file->bytes = std::move(bytes);
    FT_Face face = nullptr;
    if (FT_New_Memory_Face(m_library, file->bytes.data(), static_cast<FT_Long>(file->bytes.size()), index,
                           &face) != 0) {
        face = nullptr;
    }
    return Keep(key, face, std::move(file));
}

// Takes over face in every case: it is either stored or closed here. Callers have already looked
// key up.
FaceFile* FaceCache::Keep(std::string key, FT_Face face, std::unique_ptr<FaceFile> file) {
    if (face == nullptr) {
        m_files.emplace(std::move(key), nullptr);
        return nullptr;
    }
    // An outline face that also carries embedded strikes counts as an outline face.
    const bool bitmap = !FT_IS_SCALABLE(face) && FT_HAS_FIXED_SIZES(face);
    // An em of zero is refused because outline metrics are measured against it.
    if (!bitmap && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)) {
        FT_Done_Face(face);
        m_files.emplace(std::move(key), nullptr);
        return nullptr;
    }
    if (face->charmap == nullptr) {
        // A symbol font keeps its characters at U+F000 + code in its one Microsoft charmap.
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    }
    file->face = face;
    file->bitmap = bitmap;
    if (!bitmap) {
        file->unitsPerEm = face->units_per_EM;
        ReadCellMetrics(face, *file);
        ReadUnderline(face, *file);
    }
    return m_files.emplace(std::move(key), std::move(file)).first->second.get();
}

} // namespace fonts::detail
