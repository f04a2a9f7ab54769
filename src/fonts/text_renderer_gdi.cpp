// The text renderer on Windows: GDI draws the glyph, non-antialiased, into a one-bit DIB section around
// it; what lands inside the canvas is copied into it and what lands outside is counted per side.
//
// Glyphs are drawn by their index in the chosen face (ETO_GLYPH_INDEX), never by character: GDI takes a
// character beyond U+FFFF as two UTF-16 units and draws two missing-glyph boxes, and a character the face
// lacks would come from a linked or substituted face. A character the face has no glyph for draws
// nothing, as with FreeType.

#include "base/utf.h"
#include "fonts/faces_gdi.h"
#include "fonts/text_renderer.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fonts {

namespace {

using detail::Be16;
using detail::Be32;
using detail::FaceRequest;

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

// A glyph as GDI drew it, with the cell's top-left corner at (0, 0): Width × Height pixels from
// (Left, Top), one bit each, 1 for ink, rows Stride bytes apart from the top one.
struct GlyphRaster {
    BitmapHandle Dib;
    const std::uint8_t* Bits = nullptr;
    std::int64_t Stride = 0;
    std::int64_t Left = 0;
    std::int64_t Top = 0;
    std::int64_t Width = 0;
    std::int64_t Height = 0;
    std::int64_t Advance = 0;

    bool Ink(std::int64_t column, std::int64_t row) const {
        return (Bits[row * Stride + (column >> 3)] & (0x80 >> (column & 7))) != 0;
    }
};

} // namespace

struct TextRenderer::Impl {
    detail::MemoryDc Dc;

    // The font last asked for, selected into Dc, and its metrics in pixels.
    HFONT Font = nullptr;
    std::string Name;
    image::TFontStyles Style = 0;
    std::int64_t Height = 0;
    std::int64_t Ascent = 0;
    std::int64_t CellHeight = 0;
    std::int64_t MaxWidth = 0;
    std::int64_t UnderlineTop = 0; // below the cell's top
    std::int64_t UnderlineThickness = 1;
    std::int64_t GlyphCount = 0;
    // The face's character map table, read when a character beyond U+FFFF is first asked for.
    std::vector<std::uint8_t> Cmap;
    bool CmapRead = false;

    ~Impl() { Forget(); }

    void Forget() {
        if (Font != nullptr) {
            SelectObject(Dc.Get(), GetStockObject(SYSTEM_FONT));
            DeleteObject(Font);
            Font = nullptr;
        }
        Cmap.clear();
        CmapRead = false;
    }

    // Selects the font of that height (TextRenderer::HeightFor's) into Dc.
    bool Choose(const image::TFont& font, std::int64_t height);
    bool Glyph(char32_t ch, WORD& glyph);
    bool Rasterize(WORD glyph, bool underline, GlyphRaster& raster);
};

bool TextRenderer::Impl::Choose(const image::TFont& font, std::int64_t height) {
    height = std::clamp(height, -kMaxGdiHeight, kMaxGdiHeight);
    const image::TFontStyles style = font.Style & (image::fsBold | image::fsItalic);
    if (Font != nullptr && font.Name == Name && style == Style && height == Height) {
        return true;
    }
    Forget();
    LOGFONTW request = FaceRequest(TrimFaceName(font.Name));
    request.lfHeight = static_cast<LONG>(height); // GDI's own rule: negative the em, positive the cell
    request.lfWeight = (style & image::fsBold) != 0 ? FW_BOLD : FW_NORMAL;
    request.lfItalic = (style & image::fsItalic) != 0 ? TRUE : FALSE;
    request.lfOutPrecision = OUT_OUTLINE_PRECIS;
    request.lfQuality = NONANTIALIASED_QUALITY;
    Font = CreateFontIndirectW(&request);
    if (Font == nullptr) {
        return false;
    }
    Name = font.Name;
    Style = style;
    Height = height;
    SelectObject(Dc.Get(), Font);
    TEXTMETRICW metrics{};
    GetTextMetricsW(Dc.Get(), &metrics);
    Ascent = metrics.tmAscent;
    CellHeight = metrics.tmAscent + metrics.tmDescent;
    MaxWidth = metrics.tmMaxCharWidth + metrics.tmOverhang;
    // The face's underline where it has one (the top of the stroke, above the baseline), else one pixel
    // halfway down the descent.
    UnderlineTop = Ascent + std::max<std::int64_t>(metrics.tmDescent / 2, 1);
    UnderlineThickness = 1;
    // The number of glyphs where the face tells it (its maximum profile), so that a broken character map
    // cannot name a glyph beyond them.
    GlyphCount = 0xFFFF;
    if (std::uint8_t maxp[6]; GetFontData(Dc.Get(), kMaxpTag, 0, maxp, sizeof maxp) == sizeof maxp) {
        GlyphCount = (maxp[4] << 8) | maxp[5];
    }
    if (const UINT size = GetOutlineTextMetricsW(Dc.Get(), 0, nullptr); size >= sizeof(OUTLINETEXTMETRICW)) {
        std::vector<std::uint8_t> buffer(size);
        auto* outline = reinterpret_cast<OUTLINETEXTMETRICW*>(buffer.data());
        if (GetOutlineTextMetricsW(Dc.Get(), size, outline) != 0) {
            UnderlineTop = Ascent - outline->otmsUnderscorePosition;
            UnderlineThickness = std::max<std::int64_t>(outline->otmsUnderscoreSize, 1);
        }
    }
    return true;
}

// The glyph of ch in the chosen face itself: GDI's glyph index up to U+FFFF (which maps a symbol face's
// characters as it draws them), the face's own character map beyond. Glyph 0 is the missing-glyph box.
bool TextRenderer::Impl::Glyph(char32_t ch, WORD& glyph) {
    if (!base::IsScalarValue(ch)) {
        return false;
    }
    std::u16string units;
    base::AppendUtf16(units, ch);
    if (units.size() == 1) {
        const auto unit = static_cast<wchar_t>(units.front());
        return GetGlyphIndicesW(Dc.Get(), &unit, 1, &glyph, GGI_MARK_NONEXISTING_GLYPHS) == 1 &&
               glyph != 0xFFFF && glyph != 0;
    }
    if (!CmapRead) {
        CmapRead = true;
        if (const DWORD size = GetFontData(Dc.Get(), kCmapTag, 0, nullptr, 0);
            size != GDI_ERROR && size > 0) {
            Cmap.resize(size);
            if (GetFontData(Dc.Get(), kCmapTag, 0, Cmap.data(), size) != size) {
                Cmap.clear();
            }
        }
    }
    const std::uint32_t index = FullRepertoireGlyph(Cmap, ch);
    if (index == 0 || index >= static_cast<std::uint32_t>(GlyphCount)) {
        return false;
    }
    glyph = static_cast<WORD>(index);
    return true;
}

bool TextRenderer::Impl::Rasterize(WORD glyphIndex, bool underline, GlyphRaster& raster) {
    const HDC dc = Dc.Get();
    // Where the ink may lie: the glyph's black box where GDI gives it, else a box any glyph of the font
    // fits in; a margin around it takes synthetic bold and slant and a dropout pixel.
    std::int64_t left = -MaxWidth;
    std::int64_t top = -CellHeight / 2;
    std::int64_t right = 2 * MaxWidth;
    std::int64_t bottom = CellHeight + CellHeight / 2;
    GLYPHMETRICS glyph{};
    if (GetGlyphOutlineW(dc, glyphIndex, GGO_METRICS | GGO_GLYPH_INDEX, &glyph, 0, nullptr, &kIdentity) !=
        GDI_ERROR) {
        left = glyph.gmptGlyphOrigin.x;
        top = Ascent - glyph.gmptGlyphOrigin.y;
        right = left + glyph.gmBlackBoxX;
        bottom = top + glyph.gmBlackBoxY;
        raster.Advance = glyph.gmCellIncX;
    } else {
        SIZE extent{};
        GetTextExtentPointI(dc, &glyphIndex, 1, &extent);
        raster.Advance = extent.cx;
    }
    const std::int64_t margin = 2 + CellHeight / 8;
    left = std::min<std::int64_t>(left, 0) - margin;
    top = std::min<std::int64_t>(top, 0) - margin;
    right = std::max<std::int64_t>(right, 0) + margin;
    bottom = std::max<std::int64_t>(bottom, 0) + margin;
    const bool stroke = underline && raster.Advance > 0;
    if (stroke) {
        right = std::max(right, raster.Advance);
        top = std::min(top, UnderlineTop);
        bottom = std::max(bottom, UnderlineTop + UnderlineThickness);
    }
    raster.Left = left;
    raster.Top = top;
    raster.Width = right - left;
    raster.Height = bottom - top;
    if (raster.Width * raster.Height > kMaxRasterPixels) {
        return false;
    }

    struct {
        BITMAPINFOHEADER header;
        RGBQUAD colors[2];
    } info{};
    info.header.biSize = sizeof info.header;
    info.header.biWidth = static_cast<LONG>(raster.Width);
    info.header.biHeight = -static_cast<LONG>(raster.Height); // top-down
    info.header.biPlanes = 1;
    info.header.biBitCount = 1;
    info.header.biCompression = BI_RGB;
    info.colors[1] = {255, 255, 255, 0}; // ink is drawn in white: bit 1
    void* bits = nullptr;
    raster.Dib.reset(
        CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!raster.Dib || bits == nullptr) {
        throw std::bad_alloc();
    }
    raster.Stride = (raster.Width + 31) / 32 * 4;
    std::memset(bits, 0, static_cast<std::size_t>(raster.Stride * raster.Height));
    const HGDIOBJ old = SelectObject(dc, raster.Dib.get());
    SetTextAlign(dc, TA_TOP | TA_LEFT | TA_NOUPDATECP); // (x, y) is the cell's top-left corner
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, RGB(255, 255, 255));
    ExtTextOutW(dc, static_cast<int>(-left), static_cast<int>(-top), ETO_GLYPH_INDEX, nullptr,
                reinterpret_cast<LPCWSTR>(&glyphIndex), 1, nullptr);
    if (stroke) {
        PatBlt(dc, static_cast<int>(-left), static_cast<int>(UnderlineTop - top),
               static_cast<int>(raster.Advance), static_cast<int>(UnderlineThickness), WHITENESS);
    }
    GdiFlush();
    SelectObject(dc, old);
    raster.Bits = static_cast<const std::uint8_t*>(bits);
    return true;
}

TextRenderer::TextRenderer(int dpi) : m_impl(std::make_unique<Impl>()) {
    if (m_impl->Dc.Get() == nullptr) {
        throw std::bad_alloc();
    }
    SetDpi(dpi);
}

TextRenderer::~TextRenderer() = default;

LostInk TextRenderer::DrawCharacter(image::TCanvas& canvas, int x, int y, char32_t ch) {
    image::TBitmap& bitmap = canvas.Bitmap();
    const image::TFont& font = canvas.Font();
    GlyphRaster raster;
    WORD glyph = 0;
    if (bitmap.Empty() || !m_impl->Choose(font, HeightFor(font.Size)) || !m_impl->Glyph(ch, glyph) ||
        !m_impl->Rasterize(glyph, (font.Style & image::fsUnderline) != 0, raster)) {
        return {};
    }
    const std::int64_t width = bitmap.Width();
    const std::int64_t height = bitmap.Height();
    LostInk lost;
    for (std::int64_t row = 0; row < raster.Height; ++row) {
        const std::int64_t canvasRow = y + raster.Top + row;
        for (std::int64_t column = 0; column < raster.Width; ++column) {
            if ((column & 7) == 0 && raster.Bits[row * raster.Stride + (column >> 3)] == 0) {
                column += 7;
                continue;
            }
            if (!raster.Ink(column, row)) {
                continue;
            }
            const std::int64_t canvasColumn = x + raster.Left + column;
            if (canvasColumn < 0) {
                ++lost.left;
            } else if (canvasColumn >= width) {
                ++lost.right;
            } else if (canvasRow < 0) {
                ++lost.top;
            } else if (canvasRow >= height) {
                ++lost.bottom;
            } else {
                bitmap.SetPixel(static_cast<int>(canvasColumn), static_cast<int>(canvasRow), font.Color);
            }
        }
    }
    return lost;
}

GlyphBox TextRenderer::Measure(const image::TFont& font, char32_t ch) {
    if (!m_impl->Choose(font, HeightFor(font.Size))) {
        return {};
    }
    // A character the face lacks is drawn as nothing: no ink and no advance, on the face's baseline.
    GlyphRaster raster;
    WORD glyph = 0;
    if (!m_impl->Glyph(ch, glyph)) {
        return {0, 0, 0, 0, m_impl->Ascent, 0};
    }
    if (!m_impl->Rasterize(glyph, (font.Style & image::fsUnderline) != 0, raster)) {
        return {};
    }
    GlyphBox box{raster.Width, raster.Height, 0, 0, m_impl->Ascent, raster.Advance};
    for (std::int64_t row = 0; row < raster.Height; ++row) {
        for (std::int64_t column = 0; column < raster.Width; ++column) {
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
    box.left += raster.Left;
    box.right += raster.Left;
    box.top += raster.Top;
    box.bottom += raster.Top;
    return box;
}

bool TextRenderer::HasGlyph(const image::TFont& font, char32_t ch) {
    WORD glyph = 0;
    return m_impl->Choose(font, HeightFor(font.Size)) && m_impl->Glyph(ch, glyph);
}

// GDI draws no BDF or PCF font, and a Windows raster font is matched and drawn like any other face.
std::vector<std::int64_t> TextRenderer::BitmapSizes(const image::TFont&) {
    return {};
}

bool TextRenderer::Supports(Feature feature) {
    return feature != Feature::BitmapStrikes;
}

void TextRenderer::DropCachedFaces() {
    m_impl->Forget();
}

std::string TextRenderer::MatchedFile(const image::TFont& font) {
    if (!m_impl->Choose(font, HeightFor(font.Size))) {
        return {};
    }
    wchar_t face[LF_FACESIZE] = {};
    return GetTextFaceW(m_impl->Dc.Get(), LF_FACESIZE, face) > 0
               ? base::Utf8FromWide(detail::OwnFamilyName(face))
               : std::string();
}

} // namespace fonts
