// SPDX-License-Identifier: MIT
#include "fonts/face_cache_freetype.h"

#include <fontconfig/fontconfig.h>

#include FT_BDF_H
#include FT_TRUETYPE_TABLES_H

#include "fonts/handles_fontconfig.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace fonts::detail {

namespace {

// fontconfig's matrix in 16.16. Entries are kept within ±4, which covers any slant a configuration
// means and keeps the outline arithmetic in range; a matrix with a non-finite entry is ignored.
bool ToFtMatrix(const FcMatrix& m, FT_Matrix& out) {
    const double entries[4] = {m.xx, m.xy, m.yx, m.yy};
    FT_Fixed fixed[4];
    for (int i = 0; i < 4; ++i) {
        if (!std::isfinite(entries[i])) {
            return false;
        }
        fixed[i] = static_cast<FT_Fixed>(std::lround(std::clamp(entries[i], -4.0, 4.0) * 65536.0));
    }
    out = {fixed[0], fixed[1], fixed[2], fixed[3]};
    return true;
}

using PatternPtr = PatternHandle;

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
    if (os2 != nullptr && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        file.ascent = os2->usWinAscent;
        file.descent = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
        file.ascent = face->ascender;
        file.descent = -face->descender;
    } else if (face->bbox.yMax - face->bbox.yMin > 0) {
        file.ascent = face->bbox.yMax;
        file.descent = -face->bbox.yMin;
    } else {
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
        file.underlineTop = face->underline_position + face->underline_thickness / 2;
    } else {
        file.underlineThickness = std::max<std::int64_t>(1, file.unitsPerEm / 20);
        file.underlineTop = -file.unitsPerEm / 10;
    }
}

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

// The strikes of a bitmap file with their metrics, as FreeType gives them once a strike is selected.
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

// Ascending by pixel height, one strike a height: the first file listed keeps it.
void SortStrikes(std::vector<Strike>& strikes) {
    std::stable_sort(strikes.begin(), strikes.end(),
                     [](const Strike& a, const Strike& b) { return a.pixels < b.pixels; });
    strikes.erase(std::unique(strikes.begin(), strikes.end(),
                              [](const Strike& a, const Strike& b) { return a.pixels == b.pixels; }),
                  strikes.end());
}

} // namespace

FaceCache::FaceCache(FT_Library library) : m_library(library) {
}

FaceCache::~FaceCache() {
    Clear();
}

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

const FaceChoice& FaceCache::Find(std::string_view family, bool bold, bool italic) {
    std::string key = ChoiceKey(family, bold, italic);
    if (auto it = m_choices.find(key); it != m_choices.end()) {
        return it->second;
    }
    if (m_choices.size() >= kMaxChoices) {
        ++m_generation;
        m_choices.clear();
    }
    if (m_files.size() >= kMaxFiles) {
        Clear();
    }
    FaceChoice choice = Match(family, bold, italic);
    return m_choices.emplace(std::move(key), choice).first->second;
}

bool FaceCache::MatchBitmap(std::string_view family, bool bold, bool italic, FaceChoice& choice) {
    const std::string familyText(family);
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        return false;
    }
    FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(bold ? 700 : 400));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return false;
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    FcBool scalable = FcTrue;
    if (!match || FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) != FcResultMatch || scalable) {
        return false;
    }
    const FcChar8* name =
        FamilyNamed(match.get(), MatchKey(reinterpret_cast<const FcChar8*>(familyText.c_str())));
    if (name == nullptr) {
        return false; // a substitute for a name no face has: the closest outline face draws it
    }
    // A family with outlines too is drawn from them, at every size.
    PatternPtr outlines(FcPatternCreate());
    ObjectSetHandle files(FcObjectSetBuild(FC_FILE, static_cast<char*>(nullptr)));
    if (!outlines || !files) {
        throw std::bad_alloc();
    }
    FcPatternAddString(outlines.get(), FC_FAMILY, name);
    FcPatternAddBool(outlines.get(), FC_SCALABLE, FcTrue);
    if (const FontSetHandle withOutlines(FcFontList(nullptr, outlines.get(), files.get()));
        withOutlines && withOutlines->nfont > 0) {
        return false;
    }
    // Every font of the family in the style matched: X fonts keep each size in a file of its own.
    PatternPtr wanted(FcPatternCreate());
    ObjectSetHandle objects(FcObjectSetBuild(FC_FILE, FC_INDEX, static_cast<char*>(nullptr)));
    if (!wanted || !objects) {
        throw std::bad_alloc();
    }
    FcPatternAddString(wanted.get(), FC_FAMILY, name);
    FcPatternAddBool(wanted.get(), FC_SCALABLE, FcFalse);
    for (const char* object : {FC_WEIGHT, FC_SLANT, FC_WIDTH}) {
        FcValue value;
        if (FcPatternGet(match.get(), object, 0, &value) == FcResultMatch) {
            FcPatternAdd(wanted.get(), object, value, FcTrue);
        }
    }
    const FontSetHandle fonts(FcFontList(nullptr, wanted.get(), objects.get()));
    std::vector<Strike> strikes;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8* path = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
            continue;
        }
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        FaceFile* file = Open(reinterpret_cast<const char*>(path), index);
        if (file != nullptr && file->bitmap) {
            AddStrikes(file, strikes);
        }
    }
    if (strikes.empty()) {
        return false;
    }
    SortStrikes(strikes);
    choice.file = strikes.front().file;
    // A style the family's strikes lack is drawn from the strikes matched, and said so.
    int weight = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    FcPatternGetInteger(match.get(), FC_WEIGHT, 0, &weight);
    FcPatternGetInteger(match.get(), FC_SLANT, 0, &slant);
    choice.baseBold = weight >= FC_WEIGHT_DEMIBOLD;
    choice.baseItalic = slant != FC_SLANT_ROMAN;
    choice.embolden = bold && !choice.baseBold;
    choice.slanted = italic && !choice.baseItalic;
    choice.strikes = std::move(strikes);
    choice.family = ListedName(match.get(), name);
    return true;
}

void FaceCache::UseOnly(FontFileFaces faces) {
    Clear();
    m_only = std::move(faces);
}

FaceChoice FaceCache::Match(std::string_view family, bool bold, bool italic) {
    if (m_only) {
        return MatchOnly(family, bold, italic);
    }
    FcInit();
    // Built field by field: fontconfig's name parser depends on the locale and on escapes.
    PatternPtr pattern(FcPatternCreate());
    if (!pattern) {
        return {};
    }
    const std::string familyText(family);
    if (!familyText.empty()) {
        FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(familyText.c_str()));
    }
    FcPatternAddInteger(pattern.get(), FC_WEIGHT, FcWeightFromOpenType(bold ? 700 : 400));
    FcPatternAddInteger(pattern.get(), FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only outlines can be drawn at every size.
    FcPatternAddBool(pattern.get(), FC_SCALABLE, FcTrue);
    if (!FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern)) {
        return {};
    }
    FcDefaultSubstitute(pattern.get());
    FcResult result = FcResultNoMatch;
    PatternPtr match(FcFontMatch(nullptr, pattern.get(), &result));
    // A family with outlines is drawn from them; only when the outline match lands elsewhere may the
    // family be one of bitmap faces alone. (Asking this first would cost a second match every time.)
    FcBool scalable = FcFalse;
    const FcChar8* named =
        match && FcPatternGetBool(match.get(), FC_SCALABLE, 0, &scalable) == FcResultMatch &&
                scalable != FcFalse
            ? FamilyNamed(match.get(), MatchKey(reinterpret_cast<const FcChar8*>(familyText.c_str())))
            : nullptr;
    if (FaceChoice bitmap;
        !familyText.empty() && named == nullptr && MatchBitmap(family, bold, italic, bitmap)) {
        return bitmap;
    }
    if (!match) {
        return {};
    }
    FcChar8* path = nullptr;
    if (FcPatternGetString(match.get(), FC_FILE, 0, &path) != FcResultMatch || path == nullptr) {
        return {};
    }
    int index = 0;
    FcPatternGetInteger(match.get(), FC_INDEX, 0, &index);

    FaceChoice choice;
    choice.file = Open(reinterpret_cast<const char*>(path), index);
    if (named != nullptr && !familyText.empty()) {
        choice.family = ListedName(match.get(), named);
    }
    if (choice.file != nullptr && choice.file->bitmap) {
        choice.file = nullptr; // no outline face at all; a bitmap face stands only for its own family
    }
    if (choice.file != nullptr) {
        choice.baseBold = (choice.file->face->style_flags & FT_STYLE_FLAG_BOLD) != 0;
        choice.baseItalic = (choice.file->face->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    }
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
        choice.embolden = embolden != FcFalse;
    }
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr) {
        FT_Matrix m;
        if (ToFtMatrix(*matrix, m) && (m.xx != 0x10000 || m.xy != 0 || m.yx != 0 || m.yy != 0x10000)) {
            choice.slanted = true;
            choice.matrix = m;
        }
    }
    return choice;
}

FaceChoice FaceCache::MatchOnly(std::string_view family, bool bold, bool italic) {
    FaceChoice choice;
    const std::optional<FontFileFaces::Drawn> drawn = m_only->Draw(std::string(family), bold, italic);
    if (!drawn || drawn->faces.empty()) {
        return choice;
    }
    const FontFileFaces::Face& base = *drawn->faces.front();
    choice.baseBold = bold && !drawn->emboldened;
    choice.baseItalic = italic && !drawn->slanted;
    choice.embolden = drawn->emboldened;
    choice.slanted = drawn->slanted;
    if (choice.slanted) {
        choice.matrix.xy = kSyntheticSlant;
    }
    if (!base.bitmap) {
        choice.file = Open(base.path, base.index);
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
    if (!strikes.empty()) {
        SortStrikes(strikes);
        choice.file = strikes.front().file;
        choice.strikes = std::move(strikes);
    }
    return choice;
}

FaceFile* FaceCache::Open(const std::string& path, int index) {
    std::string key = path;
    key += '\0';
    key += std::to_string(index);
    if (auto it = m_files.find(key); it != m_files.end()) {
        return it->second.get();
    }
    FT_Face face = nullptr;
    if (FT_New_Face(m_library, path.c_str(), index, &face) != 0) {
        m_files.emplace(std::move(key), nullptr);
        return nullptr;
    }
    const bool bitmap = !FT_IS_SCALABLE(face) && FT_HAS_FIXED_SIZES(face);
    if (!bitmap && (!FT_IS_SCALABLE(face) || face->units_per_EM == 0)) {
        FT_Done_Face(face);
        m_files.emplace(std::move(key), nullptr);
        return nullptr;
    }
    if (face->charmap == nullptr) {
        // A symbol font keeps its characters at U+F000 + code in its one Microsoft charmap.
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    }
    auto file = std::make_unique<FaceFile>();
    file->face = face;
    file->path = path;
    file->bitmap = bitmap;
    if (!bitmap) {
        file->unitsPerEm = face->units_per_EM;
        ReadCellMetrics(face, *file);
        ReadUnderline(face, *file);
    }
    return m_files.emplace(std::move(key), std::move(file)).first->second.get();
}

} // namespace fonts::detail
