// SPDX-License-Identifier: MIT
// The face list on Windows: GDI's font families, fonts registered for the run included.

#include "fonts/face_list.h"
#include "fonts/faces_gdi.h"

#include <algorithm>
#include <string>
#include <vector>

namespace fonts {

namespace {

using detail::FaceRequest;
using detail::MemoryDc;

using Listed = detail::ListedFamily;

int CALLBACK AddFamily(const LOGFONTW* font, const TEXTMETRICW* metrics, DWORD type, LPARAM listed) {
    const auto* described = reinterpret_cast<const ENUMLOGFONTEXW*>(font);
    const auto* text = reinterpret_cast<const NEWTEXTMETRICEXW*>(metrics);
    const std::wstring name = detail::OwnFamilyName(described->elfLogFont.lfFaceName);
    // "@Name" is GDI's vertical-writing variant of a face with East Asian code pages: its glyphs lie
    // turned 90°, so it is no face to draw digits with (and "@" would put it first, as the default).
    if (name.empty() || name.front() == L'@') {
        return 1;
    }
    FaceKind kind = FaceKind::Other;
    if ((type & TRUETYPE_FONTTYPE) != 0 || (text->ntmTm.ntmFlags & NTM_PS_OPENTYPE) != 0) {
        kind = FaceKind::Outline;
    } else if ((type & RASTER_FONTTYPE) != 0) {
        kind = FaceKind::Bitmap;
    }
    // The system's case mapping, the same in every locale.
    std::wstring folded = name;
    CharLowerBuffW(folded.data(), static_cast<DWORD>(folded.size()));
    reinterpret_cast<std::vector<Listed>*>(listed)->push_back({base::Utf8FromWide(folded),
                                                               base::Utf8FromWide(name), kind,
                                                               font->lfCharSet == SYMBOL_CHARSET, true});
    return 1;
}

// Whether the family has a glyph for every character of its name.
bool DrawsOwnName(HDC dc, const std::string& name) {
    LOGFONTW request = FaceRequest(name);
    // Any size tells which glyphs a face has. Not GDI's default one, which LookUpFace asks with: Wine
    // keeps fonts it realized by their LOGFONT, and a name looked up before its file was registered
    // would still give the substitute.
    request.lfHeight = -64;
    const HFONT font = CreateFontIndirectW(&request);
    if (font == nullptr) {
        return true;
    }
    const HGDIOBJ old = SelectObject(dc, font);
    const std::wstring wide = base::WideFromUtf8(name);
    std::vector<WORD> glyphs(wide.size());
    const DWORD done = GetGlyphIndicesW(dc, wide.c_str(), static_cast<int>(wide.size()), glyphs.data(),
                                        GGI_MARK_NONEXISTING_GLYPHS);
    SelectObject(dc, old);
    DeleteObject(font);
    return done != GDI_ERROR && std::find(glyphs.begin(), glyphs.end(), WORD{0xFFFF}) == glyphs.end();
}

} // namespace

std::vector<FaceEntry> ListFaces() {
    const MemoryDc dc;
    LOGFONTW all{};
    all.lfCharSet = DEFAULT_CHARSET; // every family in every character set, each name once per set
    std::vector<Listed> listed;
    EnumFontFamiliesExW(dc.Get(), &all, AddFamily, reinterpret_cast<LPARAM>(&listed), 0);
    std::vector<FaceEntry> faces = detail::MergeFamilies(std::move(listed));
    for (FaceEntry& face : faces) {
        face.drawsOwnName = DrawsOwnName(dc.Get(), face.name);
    }
    return faces;
}

} // namespace fonts
