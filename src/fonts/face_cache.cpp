#include "face_cache.h"

#include <fontconfig/fontconfig.h>

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>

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

struct PatternDeleter {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using PatternPtr = std::unique_ptr<FcPattern, PatternDeleter>;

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
        file.Ascent = os2->usWinAscent;
        file.Descent = os2->usWinDescent;
    } else if (face->ascender - face->descender > 0) {
        file.Ascent = face->ascender;
        file.Descent = -face->descender;
    } else if (face->bbox.yMax - face->bbox.yMin > 0) {
        file.Ascent = face->bbox.yMax;
        file.Descent = -face->bbox.yMin;
    } else {
        file.Ascent = file.UnitsPerEm;
        file.Descent = 0;
    }
}

// The underline: the post table's values where there is one (its position is the top of the stroke),
// else FreeType's (whose position is the middle of the stroke). A face without any gets a stroke of
// one twentieth of the em whose top lies one tenth of the em below the baseline.
void ReadUnderline(FT_Face face, FaceFile& file) {
    const auto* post = static_cast<const TT_Postscript*>(FT_Get_Sfnt_Table(face, FT_SFNT_POST));
    if (post != nullptr && post->underlineThickness > 0) {
        file.UnderlineTop = post->underlinePosition;
        file.UnderlineThickness = post->underlineThickness;
    } else if (face->underline_thickness > 0) {
        file.UnderlineThickness = face->underline_thickness;
        file.UnderlineTop = face->underline_position + face->underline_thickness / 2;
    } else {
        file.UnderlineThickness = std::max<std::int64_t>(1, file.UnitsPerEm / 20);
        file.UnderlineTop = -file.UnitsPerEm / 10;
    }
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
        if (file && file->Face != nullptr) {
            FT_Done_Face(file->Face);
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

FaceChoice FaceCache::Match(std::string_view family, bool bold, bool italic) {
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
    choice.File = Open(reinterpret_cast<const char*>(path), index);
    FcBool embolden = FcFalse;
    if (FcPatternGetBool(match.get(), FC_EMBOLDEN, 0, &embolden) == FcResultMatch) {
        choice.Embolden = embolden != FcFalse;
    }
    FcMatrix* matrix = nullptr;
    if (FcPatternGetMatrix(match.get(), FC_MATRIX, 0, &matrix) == FcResultMatch && matrix != nullptr) {
        FT_Matrix m;
        if (ToFtMatrix(*matrix, m) && (m.xx != 0x10000 || m.xy != 0 || m.yx != 0 || m.yy != 0x10000)) {
            choice.Slanted = true;
            choice.Matrix = m;
        }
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
    if (!FT_IS_SCALABLE(face) || face->units_per_EM == 0) {
        FT_Done_Face(face);
        m_files.emplace(std::move(key), nullptr);
        return nullptr;
    }
    if (face->charmap == nullptr) {
        // A symbol font keeps its characters at U+F000 + code in its one Microsoft charmap.
        FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    }
    auto file = std::make_unique<FaceFile>();
    file->Face = face;
    file->Path = path;
    file->UnitsPerEm = face->units_per_EM;
    ReadCellMetrics(face, *file);
    ReadUnderline(face, *file);
    return m_files.emplace(std::move(key), std::move(file)).first->second.get();
}

} // namespace fonts::detail
