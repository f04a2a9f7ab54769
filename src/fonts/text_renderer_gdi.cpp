// The text renderer on Windows: GDI draws the glyph, non-antialiased, into a one-bit DIB section around
// it; what lands inside the canvas is copied into it and what lands outside is counted per side.

#include "text_renderer.h"

#include "gdi_faces.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <string>
#include <vector>

namespace fonts {

namespace {

using detail::FaceRequest;

// GDI draws a glyph into a bitmap of its whole size on its way to the target, so heights are held to
// this many pixels; at larger sizes the ink of ordinary characters lies far outside any cell anyway.
constexpr std::int64_t kMaxGdiHeight = 4096;
// Beyond this many pixels a glyph's bitmap is refused (a broken font's box) and nothing is drawn.
constexpr std::int64_t kMaxRasterPixels = std::int64_t{1} << 28;

constexpr MAT2 kIdentity = {{0, 1}, {0, 0}, {0, 0}, {0, 1}};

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
    int Dpi = kDefaultDpi;
    std::int64_t DefaultHeight = -11;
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

    ~Impl() { Forget(); }

    void Forget() {
        if (Font != nullptr) {
            SelectObject(Dc.Get(), GetStockObject(SYSTEM_FONT));
            DeleteObject(Font);
            Font = nullptr;
        }
    }

    bool Choose(const image::TFont& font);
    bool Rasterize(char32_t ch, bool underline, GlyphRaster& raster);
};

bool TextRenderer::Impl::Choose(const image::TFont& font) {
    std::int64_t height = HeightForSize(font.Size, Dpi);
    if (height == 0) {
        height = DefaultHeight;
    }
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

bool TextRenderer::Impl::Rasterize(char32_t ch, bool underline, GlyphRaster& raster) {
    wchar_t text[2];
    int length = 1;
    if (ch > 0xFFFF && ch <= 0x10FFFF) {
        text[0] = static_cast<wchar_t>(0xD800 + ((ch - 0x10000) >> 10));
        text[1] = static_cast<wchar_t>(0xDC00 + ((ch - 0x10000) & 0x3FF));
        length = 2;
    } else if (ch <= 0xFFFF) {
        text[0] = static_cast<wchar_t>(ch);
    } else {
        return false;
    }
    const HDC dc = Dc.Get();
    // Where the ink may lie: the glyph's black box where GDI gives it, else a box any glyph of the font
    // fits in; a margin around it takes synthetic bold and slant and a dropout pixel.
    std::int64_t left = -MaxWidth;
    std::int64_t top = -CellHeight / 2;
    std::int64_t right = 2 * MaxWidth;
    std::int64_t bottom = CellHeight + CellHeight / 2;
    GLYPHMETRICS glyph{};
    if (length == 1 &&
        GetGlyphOutlineW(dc, text[0], GGO_METRICS, &glyph, 0, nullptr, &kIdentity) != GDI_ERROR) {
        left = glyph.gmptGlyphOrigin.x;
        top = Ascent - glyph.gmptGlyphOrigin.y;
        right = left + glyph.gmBlackBoxX;
        bottom = top + glyph.gmBlackBoxY;
        raster.Advance = glyph.gmCellIncX;
    } else {
        SIZE extent{};
        GetTextExtentPoint32W(dc, text, length, &extent);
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
    ExtTextOutW(dc, static_cast<int>(-left), static_cast<int>(-top), 0, nullptr, text,
                static_cast<UINT>(length), nullptr);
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

int TextRenderer::Dpi() const {
    return m_impl->Dpi;
}

void TextRenderer::SetDpi(int dpi) {
    m_impl->Dpi = dpi < 1 ? kDefaultDpi : std::min(dpi, kMaxDpi);
    m_impl->DefaultHeight = HeightForSize(kDefaultPoints, m_impl->Dpi);
    if (m_impl->DefaultHeight == 0) {
        m_impl->DefaultHeight = -1;
    }
}

TLostInk TextRenderer::TextOut(image::TCanvas& canvas, int x, int y, char32_t ch) {
    image::TBitmap& bitmap = canvas.Bitmap();
    const image::TFont& font = canvas.Font();
    GlyphRaster raster;
    if (bitmap.Empty() || !m_impl->Choose(font) ||
        !m_impl->Rasterize(ch, (font.Style & image::fsUnderline) != 0, raster)) {
        return {};
    }
    const std::int64_t width = bitmap.Width();
    const std::int64_t height = bitmap.Height();
    TLostInk lost;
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

TGlyphBox TextRenderer::Measure(const image::TFont& font, char32_t ch) {
    GlyphRaster raster;
    if (!m_impl->Choose(font) || !m_impl->Rasterize(ch, (font.Style & image::fsUnderline) != 0, raster)) {
        return {};
    }
    TGlyphBox box{raster.Width, raster.Height, 0, 0, m_impl->Ascent, raster.Advance};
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

bool TextRenderer::HasGlyph(const image::TFont&, char32_t) {
    return true;
}

// GDI draws no BDF or PCF font, and a Windows raster font is matched and drawn like any other face.
std::vector<std::int64_t> TextRenderer::BitmapSizes(const image::TFont&) {
    return {};
}

void TextRenderer::DropCachedFaces() {
    m_impl->Forget();
}

std::string TextRenderer::MatchedFile(const image::TFont& font) {
    if (!m_impl->Choose(font)) {
        return {};
    }
    wchar_t face[LF_FACESIZE] = {};
    return GetTextFaceW(m_impl->Dc.Get(), LF_FACESIZE, face) > 0 ? image::Utf8FromWide(face) : std::string();
}

} // namespace fonts
