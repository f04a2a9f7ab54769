// SPDX-License-Identifier: MIT
// GDI's glyph renderer on Windows, for faces whose bytes FreeType cannot be given and for --renderer
// system: GDI draws the glyph, non-antialiased, into a one-bit DIB section around
// it; what lands inside the canvas is copied into it and what lands outside is counted per side.
//
// Glyphs are drawn by their index in the chosen face (ETO_GLYPH_INDEX), never by character: GDI takes a
// character beyond U+FFFF as two UTF-16 units and draws two missing-glyph boxes, and a character the face
// lacks would come from a linked or substituted face. A character the face has no glyph for draws
// nothing, as with FreeType.

#include "fonts/glyph_renderer_gdi.h"

#include "base/utf.h"
#include "fonts/faces_gdi.h"
#include "fonts/font_notice.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fonts::detail {

namespace {

// GDI draws a glyph into a bitmap of its whole size on its way to the target, so heights are held to
// this many pixels; at larger sizes the ink of ordinary characters lies far outside any cell anyway.
constexpr std::int64_t kMaxGdiHeight = 4096;
// Beyond this many pixels a glyph's bitmap is refused (a broken font's box) and nothing is drawn.
constexpr std::int64_t kMaxRasterPixels = std::int64_t{1} << 28;

constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

// GetFontData's tags of the character map and maximum profile tables: 'cmap' and 'maxp' read as
// little-endian numbers.
constexpr DWORD kCmapTag = 0x70616D63;
constexpr DWORD kMaxpTag = 0x7078616D;
constexpr DWORD kNameTag = 0x656D616E; // 'name

// The glyph a character map table (the face's 'cmap') gives ch through its full-repertoire subtable
// (Windows UCS-4, else Unicode full repertoire; formats 12 and 13), 0 when it gives none. GDI's own
// lookups stop at U+FFFF, so this is how characters beyond it find their glyph.
std::uint32_t FullRepertoireGlyph(const std::vector<std::uint8_t>& cmap, char32_t ch) {
    const std::uint32_t count = Be16(cmap, 2);
    std::size_t best = 0;
    int bestRank = 0;
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t record = 4 + 8 * std::size_t{i};
        const std::uint32_t platform = Be16(cmap, record);
        const std::uint32_t encoding = Be16(cmap, record + 2);
        const std::size_t table = Be32(cmap, record + 4);
        const std::uint32_t format = Be16(cmap, table);
        const int rank = format != 12 && format != 13      ? 0
                         : platform == 3 && encoding == 10 ? 3
                         : platform == 0 && encoding == 6  ? 2
                         : platform == 0 && encoding == 4  ? 1
                                                           : 0;
        if (rank > bestRank) {
            bestRank = rank;
            best = table;
        }
    }
    if (bestRank == 0 || best + 16 > cmap.size()) {
        return 0;
    }
    const bool manyToOne = Be16(cmap, best) == 13;
    // The groups are sorted by their first character: a binary search.
    std::size_t low = 0;
    std::size_t high = std::min<std::size_t>(Be32(cmap, best + 12), (cmap.size() - best - 16) / 12);
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t group = best + 16 + 12 * middle;
        const std::uint32_t first = Be32(cmap, group);
        const std::uint32_t last = Be32(cmap, group + 4);
        if (ch < first) {
            high = middle;
        } else if (ch > last) {
            low = middle + 1;
        } else {
            const std::uint32_t start = Be32(cmap, group + 8);
            return manyToOne ? start : start + (ch - first);
        }
    }
    return 0;
}

struct BitmapDeleter {
    using pointer = HBITMAP;
    void operator()(HBITMAP bitmap) const { DeleteObject(bitmap); }
};
using BitmapHandle = std::unique_ptr<HBITMAP, BitmapDeleter>;

// A glyph as GDI drew it, with the cell's top-left corner at (0, 0): width × height pixels from
// (left, top), one bit each, 1 for ink, rows stride bytes apart from the top one.
struct GlyphRaster {
    BitmapHandle dib;
    const std::uint8_t* bits = nullptr;
    std::int64_t stride = 0;
    std::int64_t left = 0;
    std::int64_t top = 0;
    std::int64_t width = 0;
    std::int64_t height = 0;
    std::int64_t advance = 0;

    bool Ink(std::int64_t column, std::int64_t row) const {
        return (bits[row * stride + (column >> 3)] & (0x80 >> (column & 7))) != 0;
    }
};

} // namespace

struct GdiRenderer::Impl {
    detail::MemoryDc dc;

    // The font last chosen, selected into dc, and its metrics in pixels.
    HFONT chosenFont = nullptr;
    std::string chosenName;
    image::TFontStyles chosenStyle = 0;
    std::int64_t chosenHeight = 0;
    std::int64_t ascent = 0;
    std::int64_t cellHeight = 0;
    std::int64_t maxWidth = 0;
    std::int64_t underlineTop = 0; // below the cell's top
    std::int64_t underlineThickness = 1;
    std::int64_t glyphCount = 0;
    // The face's character map table, read when a character beyond U+FFFF is first asked for.
    std::vector<std::uint8_t> cmap;
    bool cmapRead = false;

    ~Impl() { Forget(); }

    void Forget() {
        if (chosenFont != nullptr) {
            SelectObject(dc.Get(), GetStockObject(SYSTEM_FONT));
            DeleteObject(chosenFont);
            chosenFont = nullptr;
        }
        cmap.clear();
        cmapRead = false;
    }

    // Selects the font of that height (TextRenderer::HeightFor's) into dc.
    bool Choose(const image::TFont& font, std::int64_t height);
    bool Glyph(char32_t ch, WORD& glyph);
    bool Rasterize(WORD glyph, bool underline, GlyphRaster& raster);
};

bool GdiRenderer::Impl::Choose(const image::TFont& font, std::int64_t height) {
    height = std::clamp(height, -kMaxGdiHeight, kMaxGdiHeight);
    const image::TFontStyles style = font.Style & (image::fsBold | image::fsItalic);
    if (chosenFont != nullptr && font.Name == chosenName && style == chosenStyle && height == chosenHeight) {
        return true;
    }
    Forget();
    LOGFONTW request = FaceRequest(TrimFaceName(font.Name));
    request.lfHeight = static_cast<LONG>(height); // GDI's own rule: negative the em, positive the cell
    request.lfWeight = (style & image::fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    request.lfItalic = (style & image::fsItalic) != 0 ? TRUE : FALSE;
    request.lfOutPrecision = OUT_OUTLINE_PRECIS;
    request.lfQuality = NONANTIALIASED_QUALITY;
    chosenFont = CreateFontIndirectW(&request);
    if (chosenFont == nullptr) {
        return false;
    }
    chosenName = font.Name;
    chosenStyle = style;
    chosenHeight = height;
    SelectObject(dc.Get(), chosenFont);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    ascent = metrics.tmAscent;
    cellHeight = metrics.tmAscent + metrics.tmDescent;
    maxWidth = metrics.tmMaxCharWidth + metrics.tmOverhang;
    // The face's underline where it has one (the top of the stroke, above the baseline), else one pixel
    // halfway down the descent.
    underlineTop = ascent + std::max<std::int64_t>(metrics.tmDescent / 2, 1);
    underlineThickness = 1;
    // The number of glyphs where the face tells it (its maximum profile), so that a broken character map
    // cannot name a glyph beyond them.
    glyphCount = 0xFFFF;
    if (std::uint8_t maxp[6]; GetFontData(dc.Get(), kMaxpTag, 0, maxp, sizeof maxp) == sizeof maxp) {
        glyphCount = (maxp[4] << 8) | maxp[5];
    }
    if (const UINT size = GetOutlineTextMetricsW(dc.Get(), 0, nullptr); size >= sizeof(OUTLINETEXTMETRICW)) {
        std::vector<std::uint8_t> buffer(size);
        auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
        if (GetOutlineTextMetricsW(dc.Get(), size, outline) != 0) {
            underlineTop = ascent - outline->otmsUnderscorePosition;
            underlineThickness = std::max<std::int64_t>(outline->otmsUnderscoreSize, 1);
        }
    }
    return true;
}

// The glyph of ch in the chosen face itself: GDI's glyph index up to U+FFFF (which maps a symbol face's
// characters as it draws them), the face's own character map beyond. Glyph 0 is the missing-glyph box.
bool GdiRenderer::Impl::Glyph(char32_t ch, WORD& glyph) {
    if (!base::IsScalarValue(ch)) {
        return false;
    }
    std::u16string units;
    base::AppendUtf16(units, ch);
    if (units.size() == 1) {
        const auto unit = static_cast<wchar_t>(units.front());
        return GetGlyphIndicesW(dc.Get(), &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
               glyph != 0xFFFF && glyph != 0;
    }
    if (!cmapRead) {
        cmapRead = true;
        if (const DWORD size = GetFontData(dc.Get(), kCmapTag, 0, nullptr, 0);
            size != GDI_ERROR && size > 0) {
            cmap.resize(size);
            if (GetFontData(dc.Get(), kCmapTag, 0, cmap.data(), size) != size) {
                cmap.clear();
            }
        }
    }
    const std::uint32_t index = FullRepertoireGlyph(cmap, ch);
    if (index == 0 || index >= static_cast<std::uint32_t>(glyphCount)) {
        return false;
    }
    glyph = static_cast<WORD>(index);
    return true;
}

bool GdiRenderer::Impl::Rasterize(WORD glyphIndex, bool underline, GlyphRaster& raster) {
    const HDC hdc = dc.Get();
    // Where the ink may lie: the glyph's black box where GDI gives it, else a box any glyph of the font
    // fits in; a margin around it takes synthetic bold and slant and a dropout pixel.
    std::int64_t left = -maxWidth;
    std::int64_t top = -cellHeight / 2;
    std::int64_t right = 2 * maxWidth;
    std::int64_t bottom = cellHeight + cellHeight / 2;
    GLYPHMETRICS glyph{};
    if (GetGlyphOutlineW(hdc, glyphIndex, GGO_METRICS | GGO_GLYPH_INDEX, &glyph, 0, nullptr, &kIdentity) !=
        GDI_ERROR) {
        left = glyph.gmptGlyphOrigin.x;
        top = ascent - glyph.gmptGlyphOrigin.y;
        right = left + glyph.gmBlackBoxX;
        bottom = top + glyph.gmBlackBoxY;
        raster.advance = glyph.gmCellIncX;
    } else {
        SIZE extent{};
        GetTextExtentPointI(hdc, &glyphIndex, 1, &extent);
        raster.advance = extent.cx;
    }
    const std::int64_t margin = 2 + cellHeight / 8;
    left = std::min<std::int64_t>(left, 0) - margin;
    top = std::min<std::int64_t>(top, 0) - margin;
    right = std::max<std::int64_t>(right, 0) + margin;
    bottom = std::max<std::int64_t>(bottom, 0) + margin;
    const bool stroke = underline && raster.advance > 0;
    if (stroke) {
        right = std::max(right, raster.advance);
        top = std::min(top, underlineTop);
        bottom = std::max(bottom, underlineTop + underlineThickness);
    }
    raster.left = left;
    raster.top = top;
    raster.width = right - left;
    raster.height = bottom - top;
    if (raster.width * raster.height > kMaxRasterPixels) {
        return false;
    }

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = static_cast<LONG>(raster.width);
    info.header.biHeight = -static_cast<LONG>(raster.height); // top-down
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colors[1] = {255, 255, 255, 0}; // ink is drawn in white: bit 1
    void* bits = nullptr;
    raster.dib.reset(
        CreateDIBSection(hdc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!raster.dib || bits == nullptr) {
        throw std::bad_alloc();
    }
    raster.stride = (raster.width + 31) / 32 * 4;
    std::memset(bits, 0, static_cast<std::size_t>(raster.stride * raster.height));
    const HGDIOBJ old = SelectObject(hdc, raster.dib.get());
    SetTextAlign(hdc, TA_TOP | TA_LEFT | TA_NOUPDATECP); // (x, y) is the cell's top-left corner
    SetBkMode(hdc, TRANSPARENT);
    SetTextColor(hdc, RGB(255, 255, 255));
    ExtTextOutW(hdc, static_cast<int>(-left), static_cast<int>(-top), ETO_GLYPH_INDEX, nullptr,
                reinterpret_cast<LPCWSTR>(&glyphIndex), 1, nullptr);
    if (stroke) {
        PatBlt(hdc, static_cast<int>(-left), static_cast<int>(underlineTop - top),
               static_cast<int>(raster.advance), static_cast<int>(underlineThickness), WHITENESS);
    }
    GdiFlush();
    SelectObject(hdc, old);
    raster.bits = static_cast<const std::uint8_t*>(bits);
    return true;
}

GdiRenderer::GdiRenderer() : m_impl(std::make_unique<Impl>()) {
    if (m_impl->dc.Get() == nullptr) {
        throw std::bad_alloc();
    }
}

GdiRenderer::~GdiRenderer() = default;

LostInk GdiRenderer::Draw(image::TBitmap& bitmap, const image::TFont& font, std::int64_t height, int /*dpi*/,
                          int x, int y, char32_t ch) {
    GlyphRaster raster;
    WORD glyph = 0;
    if (bitmap.Empty() || !m_impl->Choose(font, height) || !m_impl->Glyph(ch, glyph) ||
        !m_impl->Rasterize(glyph, (font.Style & image::fsUnderline) != 0, raster)) {
        return {};
    }
    const std::int64_t width = bitmap.Width();
    const std::int64_t rows = bitmap.Height();
    LostInk lost;
    for (std::int64_t row = 0; row < raster.height; ++row) {
        const std::int64_t canvasRow = y + raster.top + row;
        for (std::int64_t column = 0; column < raster.width; ++column) {
            if ((column & 7) == 0 && raster.bits[row * raster.stride + (column >> 3)] == 0) {
                column += 7;
                continue;
            }
            if (!raster.Ink(column, row)) {
                continue;
            }
            const std::int64_t canvasColumn = x + raster.left + column;
            if (canvasColumn < 0) {
                ++lost.left;
            } else if (canvasColumn >= width) {
                ++lost.right;
            } else if (canvasRow < 0) {
                ++lost.top;
            } else if (canvasRow >= rows) {
                ++lost.bottom;
            } else {
                bitmap.SetPixel(static_cast<int>(canvasColumn), static_cast<int>(canvasRow), font.Color);
            }
        }
    }
    return lost;
}

GlyphBox GdiRenderer::Measure(const image::TFont& font, std::int64_t height, int /*dpi*/, char32_t ch,
                              TextRenderer::InkExtent /*extent: always exact*/) {
    if (!m_impl->Choose(font, height)) {
        return {};
    }
    // A character the face lacks is drawn as nothing: no ink and no advance, on the face's baseline.
    GlyphRaster raster;
    WORD glyph = 0;
    if (!m_impl->Glyph(ch, glyph)) {
        return {0, 0, 0, 0, m_impl->ascent, 0};
    }
    if (!m_impl->Rasterize(glyph, (font.Style & image::fsUnderline) != 0, raster)) {
        return {};
    }
    GlyphBox box{raster.width, raster.height, 0, 0, m_impl->ascent, raster.advance};
    for (std::int64_t row = 0; row < raster.height; ++row) {
        for (std::int64_t column = 0; column < raster.width; ++column) {
            if (raster.Ink(column, row)) {
                box.left = std::min(box.left, column);
                box.top = std::min(box.top, row);
                box.right = std::max(box.right, column + 1);
                box.bottom = std::max(box.bottom, row + 1);
            }
        }
    }
    if (box.Empty()) {
        return {0, 0, 0, 0, box.baseline, box.advance};
    }
    box.left += raster.left;
    box.right += raster.left;
    box.top += raster.top;
    box.bottom += raster.top;
    return box;
}

bool GdiRenderer::HasGlyph(const image::TFont& font, std::int64_t height, int /*dpi*/, char32_t ch) {
    WORD glyph = 0;
    return m_impl->Choose(font, height) && m_impl->Glyph(ch, glyph);
}

// GDI draws no BDF or PCF font, and a Windows raster font is matched and drawn like any other face.
std::vector<std::int64_t> GdiRenderer::BitmapSizes(const image::TFont&) {
    return {};
}

std::optional<std::string> GdiRenderer::FamilyDrawn(const image::TFont& /*font*/) {
    return std::nullopt; // LookUpFace asks GDI's list, which the match does not tell
}

void GdiRenderer::DropCachedFaces() {
    m_impl->Forget();
}

std::string GdiRenderer::Notice(const image::TFont& font, std::int64_t height) {
    if (!m_impl->Choose(font, height)) {
        return {};
    }
    const DWORD size = GetFontData(m_impl->dc.Get(), kNameTag, 0, nullptr, 0);
    if (size == GDI_ERROR || size == 0) {
        return {};
    }
    std::vector<std::uint8_t> table(size);
    if (GetFontData(m_impl->dc.Get(), kNameTag, 0, table.data(), size) != size) {
        return {};
    }
    return NoticeFromNames(NameRecordsOf(table));
}

// GDI makes its bold and italic up itself, and does not tell.
std::string GdiRenderer::StyleOrigin(const image::TFont& /*font*/) {
    return {};
}

std::string GdiRenderer::MatchedFile(const image::TFont& font, std::int64_t height) {
    if (!m_impl->Choose(font, height)) {
        return {};
    }
    wchar_t face[LF_FACESIZE] = {};
    return GetTextFaceW(m_impl->dc.Get(), LF_FACESIZE, face) > 0 ? base::Utf8FromWide(OwnFamilyName(face))
                                                                 : std::string();
}

} // namespace fonts::detail
