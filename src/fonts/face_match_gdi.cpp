// SPDX-License-Identifier: MIT
// The system's match on Windows: GDI chooses the face for a family, weight and slant, as it does for its
// own drawing, and gives the bytes of its font file (GetFontData), which FreeType then draws, so that a
// face installed here and on Linux draws the same pixels. A face whose bytes GDI does not give (raster
// and vector fonts, Type 1) has no match here, and GDI draws it (TextRenderer).

#include "fonts/face_cache_freetype.h"
#include "fonts/faces_gdi.h"

#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <memory>

namespace fonts::detail {

namespace {

// GetFontData's tag for a whole collection file, 'ttcf' read as a little-endian number, and the same
// tag as a collection file begins with it.
constexpr DWORD kCollectionTag = 0x66637474;
constexpr std::uint32_t kCollectionMagic = 0x74746366;
// The height faces are matched at: an outline face's choice does not depend on it.
constexpr LONG kMatchHeight = -64;
// The shear fontconfig's standard configuration gives an upright face asked for in italic, 0.2 in 16.16.
constexpr FT_Fixed kFontconfigSlant = 0x3333;
// fontconfig's standard configuration emboldens a face asked for in bold up to this weight (medium).
constexpr int kEmboldenedUpTo = 500;

struct FontDeleter {
    using pointer = HFONT;
    void operator()(HFONT font) const { DeleteObject(font); }
};
using FontHandle = std::unique_ptr<HFONT, FontDeleter>;

// Selects a font into a device context for as long as it lives.
class Selected {
public:
    Selected(HDC dc, HGDIOBJ object) : m_dc(dc), m_old(SelectObject(dc, object)) {}
    ~Selected() { SelectObject(m_dc, m_old); }
    Selected(const Selected&) = delete;
    Selected& operator=(const Selected&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_old;
};

// The bytes GetFontData gives for table (0: the selected face's font; kCollectionTag: its whole
// collection), size bytes of them; empty when it gives fewer.
std::vector<FT_Byte> FontData(HDC dc, DWORD table, DWORD size) {
    std::vector<FT_Byte> bytes(size);
    if (GetFontData(dc, table, 0, bytes.data(), size) != size) {
        return {};
    }
    return bytes;
}

} // namespace

FaceChoice FaceCache::MatchSystem(std::string_view family, bool bold, bool italic) {
    FaceChoice choice;
    const MemoryDc dc;
    if (dc.Get() == nullptr) {
        return choice;
    }
    LOGFONTW request = FaceRequest(std::string(family));
    request.lfHeight = kMatchHeight;
    request.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    request.lfItalic = italic ? TRUE : FALSE;
    request.lfOutPrecision = OUT_OUTLINE_PRECIS;
    request.lfQuality = NONANTIALIASED_QUALITY;
    const FontHandle font(CreateFontIndirectW(&request));
    if (!font) {
        return choice;
    }
    const Selected selected(dc.Get(), font.get());
    // The face's own font: its table directory first, which tells it from every other face (and
    // finds it in a collection), then its file, or in a collection the whole file.
    const DWORD own = GetFontData(dc.Get(), 0, 0, nullptr, 0);
    if (own == GDI_ERROR || own < 12) {
        return choice;
    }
    std::vector<FT_Byte> directory = FontData(dc.Get(), 0, 12);
    const std::uint32_t tables = Be16(directory, 4);
    directory = FontData(dc.Get(), 0, std::min<DWORD>(own, 12 + 16 * tables));
    if (directory.size() < 12 + 16 * std::size_t{tables}) {
        return choice;
    }
    const DWORD whole = GetFontData(dc.Get(), kCollectionTag, 0, nullptr, 0);
    const bool collection = whole != GDI_ERROR && whole >= 12;
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    const std::string name = base::Utf8FromWide(OwnFamilyName(face));
    std::string key = "GDI";
    key += '\0';
    key += std::to_string(collection ? whole : own);
    key += '\0';
    key.append(directory.begin(), directory.end());
    FaceFile* file = nullptr;
    if (auto it = m_files.find(key); it != m_files.end()) {
        file = it->second.get();
    } else if (!collection) {
        file = OpenMemory(key, FontData(dc.Get(), 0, own), 0, name);
    } else {
        // The collection's header: 'ttcf', its version, the number of its fonts and where each one's
        // directory starts. A file that is no collection after all is the face's font.
        std::vector<FT_Byte> bytes = FontData(dc.Get(), kCollectionTag, whole);
        int index = -1;
        if (Be32(bytes, 0) != kCollectionMagic) {
            index = 0;
        }
        const std::uint32_t count = index < 0 ? Be32(bytes, 8) : 0;
        for (std::uint32_t n = 0; n < count && 12 + 4 * std::size_t{n} + 4 <= bytes.size(); ++n) {
            const std::size_t start = Be32(bytes, 12 + 4 * std::size_t{n});
            if (start <= bytes.size() && bytes.size() - start >= directory.size() &&
                std::equal(directory.begin(), directory.end(),
                           bytes.begin() + static_cast<std::ptrdiff_t>(start))) {
                index = static_cast<int>(n);
                break;
            }
        }
        file = index < 0 ? nullptr : OpenMemory(key, std::move(bytes), index, name);
    }
    if (file == nullptr || file->bitmap) {
        return choice; // GDI draws it
    }
    // The styles the face lacks are made up as fontconfig's standard rules make them on Linux.
    const FT_Face ft = file->face;
    const auto* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
    const bool ownBold = (ft->style_flags & FT_STYLE_FLAG_BOLD) != 0;
    const int weight = os2 != nullptr && os2->version != 0xFFFF ? os2->usWeightClass : (ownBold ? 700 : 400);
    choice.file = file;
    choice.baseBold = ownBold;
    choice.baseItalic = (ft->style_flags & FT_STYLE_FLAG_ITALIC) != 0;
    choice.embolden = bold && weight <= kEmboldenedUpTo;
    choice.slanted = italic && !choice.baseItalic;
    if (choice.slanted) {
        choice.matrix.xy = kFontconfigSlant;
    }
    return choice;
}

} // namespace fonts::detail
