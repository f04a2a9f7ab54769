// The text renderer on Linux: FreeType draws the glyph, the face chosen through fontconfig
// (face_cache_freetype.cpp). Outlines are cut down to the canvas before they are rasterized
// (glyph_outline_freetype.cpp, outline_clipper_freetype.cpp); the ink the canvas loses is counted apart
// (lost_ink_freetype.cpp); hinted glyphs are kept between draws (hinted_glyphs_freetype.cpp).

#include "fonts/face_cache_freetype.h"
#include "fonts/glyph_outline_freetype.h"
#include "fonts/hinted_glyphs_freetype.h"
#include "fonts/lost_ink_freetype.h"
#include "fonts/outline_clipper_freetype.h"
#include "fonts/text_renderer.h"
#include "fonts/wide.h"

#include <fontconfig/fontconfig.h>

#include FT_BITMAP_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_RENDER_H

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace fonts {

using detail::CeilDiv;
using detail::FaceChoice;
using detail::FaceFile;
using detail::FixPoint;
using detail::FloorDiv;
using detail::GlyphIndex;
using detail::GlyphInk;
using detail::HintedGlyph;
using detail::kDrawMargin;
using detail::kFixOne;
using detail::LoadUnhinted;
using detail::LostSums;
using detail::Mapping;
using detail::PixelBox;
using detail::RectangleLost;
using detail::RoundDiv;
using detail::Strike;
using detail::Wide;

namespace {

// The em in pixels for a height: a negative height is the em, a positive one the character cell.
Wide EmForHeight(const FaceFile& file, std::int64_t height) {
    const Wide em =
        height < 0 ? -Wide{height} : RoundDiv(Wide{height} * file.UnitsPerEm, file.Ascent + file.Descent);
    return detail::Clamp(em, 1, TextRenderer::kMaxEm);
}

// FreeType's library, set up for one-bit drawing.
class FreeTypeLibrary {
public:
    FreeTypeLibrary() {
        if (FT_Init_FreeType(&m_library) != 0) {
            throw std::bad_alloc();
        }
        // The classic TrueType interpreter hints fully in both directions, as one-bit rendering wants;
        // naming it also keeps FREETYPE_PROPERTIES from changing the pictures.
        FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
        FT_Property_Set(m_library, "truetype", "interpreter-version", &interpreter);
        // The one-bit rasterizer, rather than trying the anti-aliasing one first on every glyph.
        if (FT_Module raster = FT_Get_Module(m_library, "raster1")) {
            FT_Set_Renderer(m_library, reinterpret_cast<FT_Renderer>(raster), 0, nullptr);
        }
    }
    ~FreeTypeLibrary() { FT_Done_FreeType(m_library); }
    FreeTypeLibrary(const FreeTypeLibrary&) = delete;
    FreeTypeLibrary& operator=(const FreeTypeLibrary&) = delete;

    FT_Library Get() const { return m_library; }

private:
    FT_Library m_library = nullptr;
};

} // namespace

// A glyph of a bitmap strike as its pixels: Width × Height, one byte each (non-zero for ink), row by row;
// its top-left pixel lies Left columns right of the pen and Top rows below the baseline (negative:
// above it).
struct StrikeGlyph {
    std::vector<unsigned char> Ink;
    int Width = 0;
    int Height = 0;
    Wide Left = 0;
    Wide Top = 0;
    Wide Advance = 0;

    bool At(int column, int row) const {
        return Ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(Width) +
                   static_cast<std::size_t>(column)] != 0;
    }
};

struct TextRenderer::Impl {
    // First, so that it goes last: the faces and the kept outlines belong to it.
    FreeTypeLibrary Owner;
    FT_Library Library = Owner.Get();
    std::unique_ptr<detail::FaceCache> Faces = std::make_unique<detail::FaceCache>(Library);
    detail::OutlineClipper Clipper;
    std::vector<unsigned char> Mono;
    detail::LostInkCounter Lost{Library};
    detail::HintedGlyphCache Hinted{Library};

    // The last lookup, by the canvas font's own name: a row of cells asks for the same face ten times.
    std::string LastName;
    image::TFontStyles LastStyle = 0;
    const FaceChoice* Last = nullptr;

    Impl() { FcInit(); }

    const FaceChoice& Choose(const image::TFont& font);
    // The strike of a bitmap face that draws a size in points: the one whose pixel height lies nearest
    // StrikePixelsForSize at dpi, the smaller of two as near.
    static const Strike& StrikeFor(const FaceChoice& choice, std::int32_t size, int dpi);
    // Loads ch's glyph from the strike; false when the face has no glyph for it or it cannot be loaded.
    bool LoadStrikeGlyph(const Strike& strike, char32_t ch, StrikeGlyph& glyph);
    // The underline of a strike glyph of that advance, the pen at column x and the baseline under row
    // baseline − 1.
    static PixelBox StrikeUnderline(const Strike& strike, Wide x, Wide baseline, Wide advance);
    // DrawCharacter and Measure for a bitmap face: its pixels as they are, each lost one counted.
    LostInk DrawStrike(image::TBitmap& bitmap, const image::TFont& font, const FaceChoice& choice, int dpi,
                       int x, int y, char32_t ch);
    GlyphBox MeasureStrike(const image::TFont& font, const FaceChoice& choice, int dpi, char32_t ch);
    // The em and the ascent in pixels at which file draws a height (TextRenderer::HeightFor's).
    struct Scale {
        Wide Em;
        Wide Ascent;
    };
    static Scale ScaleOf(const FaceFile& file, std::int64_t height);
    // The underline's pixels under a glyph of that advance, the pen at column x and the baseline under
    // row baseline − 1: the face's position and thickness, at least one pixel.
    static PixelBox UnderlineStroke(const FaceFile& file, Wide em, Wide x, Wide baseline, Wide advance);
    // Draws the glyph and returns its advance in pixels (0 when it cannot be loaded); ink tells what
    // was drawn.
    Wide DrawGlyph(image::TBitmap& bitmap, const FaceChoice& choice, Wide em, Wide ascent, int x, int y,
                   char32_t ch, image::TColor color, GlyphInk& ink);
    void Rasterize(image::TBitmap& bitmap, const FT_Outline& source, const Mapping& map, int x, int y,
                   Wide ascent, image::TColor color, GlyphInk& ink);
};

const FaceChoice& TextRenderer::Impl::Choose(const image::TFont& font) {
    const image::TFontStyles style = font.Style & (image::fsBold | image::fsItalic);
    if (Last == nullptr || style != LastStyle || font.Name != LastName) {
        Last = &Faces->Find(TrimFaceName(font.Name), (style & image::fsBold) != 0,
                            (style & image::fsItalic) != 0);
        LastName = font.Name;
        LastStyle = style;
    }
    return *Last;
}

const Strike& TextRenderer::Impl::StrikeFor(const FaceChoice& choice, std::int32_t size, int dpi) {
    const Wide pixels = StrikePixelsForSize(size, dpi);
    const Strike* nearest = &choice.Strikes.front();
    const auto distance = [pixels](const Strike& strike) {
        const Wide d = Wide{strike.Pixels} - pixels;
        return d < 0 ? -d : d;
    };
    for (const Strike& strike : choice.Strikes) {
        if (distance(strike) < distance(*nearest)) {
            nearest = &strike;
        }
    }
    return *nearest;
}

bool TextRenderer::Impl::LoadStrikeGlyph(const Strike& strike, char32_t ch, StrikeGlyph& glyph) {
    FaceFile& file = *strike.File;
    FT_Face face = file.Face;
    const FT_UInt index = GlyphIndex(face, ch);
    if (index == 0) {
        return false;
    }
    if (file.SelectedStrike != strike.Index) {
        file.SelectedStrike = -1;
        if (FT_Select_Size(face, strike.Index) != 0) {
            return false;
        }
        file.SelectedStrike = strike.Index;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        return false;
    }
    const FT_GlyphSlotRec* slot = face->glyph;
    // Grey levels (deeper BDF fonts, sfnt strikes) are ink from half their range up; packed ones are
    // unpacked to a byte a pixel first.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* source = &slot->bitmap;
    if (source->pixel_mode == FT_PIXEL_MODE_GRAY2 || source->pixel_mode == FT_PIXEL_MODE_GRAY4) {
        if (FT_Bitmap_Convert(Library, source, &converted, 1) != 0) {
            FT_Bitmap_Done(Library, &converted);
            return false;
        }
        source = &converted;
    }
    const int width = static_cast<int>(source->width);
    const int height = static_cast<int>(source->rows);
    glyph.Width = width;
    glyph.Height = height;
    glyph.Ink.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    const int grays = std::max<int>(source->num_grays, 2);
    for (int row = 0; row < height && source->buffer != nullptr; ++row) {
        // A negative pitch stores the rows bottom-up.
        const std::ptrdiff_t stored = source->pitch >= 0 ? row : height - 1 - row;
        const unsigned char* bits = source->buffer + stored * std::abs(source->pitch);
        for (int column = 0; column < width; ++column) {
            bool ink = false;
            switch (source->pixel_mode) {
            case FT_PIXEL_MODE_MONO:
                ink = (bits[column >> 3] & (0x80u >> (column & 7))) != 0;
                break;
            case FT_PIXEL_MODE_BGRA:
                ink = bits[4 * column + 3] >= 0x80;
                break;
            default:
                ink = 2 * bits[column] >= grays - 1 && bits[column] != 0;
                break;
            }
            glyph.Ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)] = ink ? 1 : 0;
        }
    }
    FT_Bitmap_Done(Library, &converted);
    glyph.Left = slot->bitmap_left;
    glyph.Top = -Wide{slot->bitmap_top};
    glyph.Advance = RoundDiv(Wide{slot->advance.x}, 64);
    return true;
}

PixelBox TextRenderer::Impl::StrikeUnderline(const Strike& strike, Wide x, Wide baseline, Wide advance) {
    const Wide top = baseline + strike.UnderlineTop;
    return {x, top, x + advance, top + strike.UnderlineThickness};
}

LostInk TextRenderer::Impl::DrawStrike(image::TBitmap& bitmap, const image::TFont& font,
                                       const FaceChoice& choice, int dpi, int x, int y, char32_t ch) {
    const Strike& strike = StrikeFor(choice, font.Size, dpi);
    StrikeGlyph glyph;
    if (!LoadStrikeGlyph(strike, ch, glyph)) {
        return {};
    }
    const Wide baseline = Wide{y} + strike.Ascent;
    const Wide width = bitmap.Width();
    const Wide height = bitmap.Height();
    const PixelBox stroke = (font.Style & image::fsUnderline) != 0 && glyph.Advance > 0
                                ? StrikeUnderline(strike, x, baseline, glyph.Advance)
                                : PixelBox{};
    const auto onCanvas = [&](Wide column, Wide row) {
        return column >= 0 && column < width && row >= 0 && row < height;
    };
    // The underline's pixels, and the glyph's that it does not cover already.
    LostSums lost = RectangleLost(stroke, width, height);
    for (int row = 0; row < glyph.Height; ++row) {
        for (int column = 0; column < glyph.Width; ++column) {
            if (!glyph.At(column, row)) {
                continue;
            }
            const Wide px = Wide{x} + glyph.Left + column;
            const Wide py = baseline + glyph.Top + row;
            if (onCanvas(px, py)) {
                bitmap.SetPixel(static_cast<int>(px), static_cast<int>(py), font.Color);
            } else if (px < stroke.Left || px >= stroke.Right || py < stroke.Top || py >= stroke.Bottom) {
                const LostSums one = RectangleLost({px, py, px + 1, py + 1}, width, height);
                lost.Left += one.Left;
                lost.Top += one.Top;
                lost.Right += one.Right;
                lost.Bottom += one.Bottom;
            }
        }
    }
    const PixelBox shown = stroke.Intersection({0, 0, width, height});
    for (Wide row = shown.Top; row < shown.Bottom; ++row) {
        for (Wide column = shown.Left; column < shown.Right; ++column) {
            bitmap.SetPixel(static_cast<int>(column), static_cast<int>(row), font.Color);
        }
    }
    return lost.Saturated(false);
}

GlyphBox TextRenderer::Impl::MeasureStrike(const image::TFont& font, const FaceChoice& choice, int dpi,
                                           char32_t ch) {
    const Strike& strike = StrikeFor(choice, font.Size, dpi);
    StrikeGlyph glyph;
    if (!LoadStrikeGlyph(strike, ch, glyph)) {
        return {0, 0, 0, 0, strike.Ascent, 0};
    }
    const Wide baseline = strike.Ascent;
    PixelBox box{0, 0, 0, 0};
    for (int row = 0; row < glyph.Height; ++row) {
        for (int column = 0; column < glyph.Width; ++column) {
            if (!glyph.At(column, row)) {
                continue;
            }
            const PixelBox pixel{glyph.Left + column, baseline + glyph.Top + row, glyph.Left + column + 1,
                                 baseline + glyph.Top + row + 1};
            box = box.Empty()
                      ? pixel
                      : PixelBox{std::min(box.Left, pixel.Left), std::min(box.Top, pixel.Top),
                                 std::max(box.Right, pixel.Right), std::max(box.Bottom, pixel.Bottom)};
        }
    }
    if ((font.Style & image::fsUnderline) != 0 && glyph.Advance > 0) {
        const PixelBox stroke = StrikeUnderline(strike, 0, baseline, glyph.Advance);
        box = box.Empty() ? stroke
                          : PixelBox{std::min(box.Left, stroke.Left), std::min(box.Top, stroke.Top),
                                     std::max(box.Right, stroke.Right), std::max(box.Bottom, stroke.Bottom)};
    }
    if (box.Empty()) {
        box = {};
    }
    return {detail::Saturate64(box.Left),   detail::Saturate64(box.Top),  detail::Saturate64(box.Right),
            detail::Saturate64(box.Bottom), detail::Saturate64(baseline), detail::Saturate64(glyph.Advance)};
}

TextRenderer::Impl::Scale TextRenderer::Impl::ScaleOf(const FaceFile& file, std::int64_t height) {
    const Wide em = EmForHeight(file, height);
    return {em, RoundDiv(Wide{file.Ascent} * em, file.UnitsPerEm)};
}

PixelBox TextRenderer::Impl::UnderlineStroke(const FaceFile& file, Wide em, Wide x, Wide baseline,
                                             Wide advance) {
    const Wide thickness = std::max<Wide>(RoundDiv(Wide{file.UnderlineThickness} * em, file.UnitsPerEm), 1);
    const Wide top = baseline + RoundDiv(-Wide{file.UnderlineTop} * em, file.UnitsPerEm);
    return {x, top, x + advance, top + thickness};
}

Wide TextRenderer::Impl::DrawGlyph(image::TBitmap& bitmap, const FaceChoice& choice, Wide em, Wide ascent,
                                   int x, int y, char32_t ch, image::TColor color, GlyphInk& ink) {
    FT_Face face = choice.File->Face;
    const FT_UInt index = GlyphIndex(face, ch);
    if (index == 0) {
        return 0; // the missing-glyph box is not the character: the cell stays blank and says so
    }
    Mapping map;
    Wide advance = 0;
    if (em <= kMaxHintedEm) {
        const HintedGlyph* glyph = Hinted.Find(choice, em, index, Faces->Generation());
        if (glyph == nullptr) {
            return 0;
        }
        map.Num = kFixOne >> 6;
        Rasterize(bitmap, glyph->Outline, map, x, y, ascent, color, ink);
        return glyph->Advance;
    }
    if (!LoadUnhinted(choice, index, em, map, advance)) {
        return 0;
    }
    Rasterize(bitmap, face->glyph->outline, map, x, y, ascent, color, ink);
    return advance;
}

void TextRenderer::Impl::Rasterize(image::TBitmap& bitmap, const FT_Outline& source, const Mapping& glyphMap,
                                   int x, int y, Wide ascent, image::TColor color, GlyphInk& ink) {
    if (source.n_points <= 0 || source.n_contours <= 0) {
        return;
    }
    // The part of the canvas the glyph's control points can reach, with two pixels to spare for the
    // rasterizer's dropout control; nothing larger is ever allocated.
    FT_BBox cbox;
    FT_Outline_Get_CBox(&source, &cbox);
    const FT_Vector corners[4] = {
        {cbox.xMin, cbox.yMin}, {cbox.xMin, cbox.yMax}, {cbox.xMax, cbox.yMin}, {cbox.xMax, cbox.yMax}};
    FixPoint low = glyphMap.Map(corners[0]);
    FixPoint high = low;
    for (const FT_Vector& corner : corners) {
        const FixPoint p = glyphMap.Map(corner);
        low = {std::min(low.X, p.X), std::min(low.Y, p.Y)};
        high = {std::max(high.X, p.X), std::max(high.Y, p.Y)};
    }
    ink.Outline = &source;
    ink.Map = glyphMap;
    ink.Low = low;
    ink.High = high;
    const Wide baseline = Wide{y} + ascent;
    const Wide left = std::max<Wide>(Wide{x} + FloorDiv(low.X, kFixOne) - kDrawMargin, 0);
    const Wide right = std::min<Wide>(Wide{x} + CeilDiv(high.X, kFixOne) + kDrawMargin, bitmap.Width());
    const Wide top = std::max<Wide>(baseline - CeilDiv(high.Y, kFixOne) - kDrawMargin, 0);
    const Wide bottom = std::min<Wide>(baseline - FloorDiv(low.Y, kFixOne) + kDrawMargin, bitmap.Height());
    if (left >= right || top >= bottom) {
        return;
    }
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);

    Mapping map = glyphMap;
    map.Dx = (Wide{x} - left) * kFixOne;
    map.Dy = (top + height - baseline) * kFixOne;
    Clipper.Begin(width, height);
    FT_Outline outline{};
    if (!detail::DecomposeInto(Clipper, source, map) ||
        !Clipper.Finish(outline, source.flags & ~FT_OUTLINE_OWNER) || outline.n_points == 0) {
        return;
    }
    ink.Clipped = outline;
    ink.ClipBox = {left, top, right, bottom};

    const int pitch = (width + 7) / 8;
    Mono.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
    FT_Bitmap mono{};
    mono.rows = static_cast<unsigned>(height);
    mono.width = static_cast<unsigned>(width);
    mono.pitch = pitch;
    mono.buffer = Mono.data();
    mono.num_grays = 2;
    mono.pixel_mode = FT_PIXEL_MODE_MONO;
    if (FT_Outline_Get_Bitmap(Library, &outline, &mono) != 0) {
        return;
    }
    const int x0 = static_cast<int>(left);
    const int y0 = static_cast<int>(top);
    for (int row = 0; row < height; ++row) {
        const unsigned char* bits = Mono.data() + static_cast<std::ptrdiff_t>(row) * pitch;
        for (int column = 0; column < width; ++column) {
            if (bits[column >> 3] & (0x80u >> (column & 7))) {
                bitmap.SetPixel(x0 + column, y0 + row, color);
            }
        }
    }
}

TextRenderer::TextRenderer(int dpi) : m_impl(std::make_unique<Impl>()) {
    SetDpi(dpi);
}

TextRenderer::~TextRenderer() = default;

LostInk TextRenderer::DrawCharacter(image::TCanvas& canvas, int x, int y, char32_t ch) {
    image::TBitmap& bitmap = canvas.Bitmap();
    if (bitmap.Empty()) {
        return {};
    }
    const image::TFont& font = canvas.Font();
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.File == nullptr) {
        return {};
    }
    if (!choice.Strikes.empty()) {
        return m_impl->DrawStrike(bitmap, font, choice, m_dpi, x, y, ch);
    }
    const FaceFile& file = *choice.File;
    const auto [em, ascent] = Impl::ScaleOf(file, HeightFor(font.Size));
    GlyphInk ink;
    const Wide advance = m_impl->DrawGlyph(bitmap, choice, em, ascent, x, y, ch, font.Color, ink);
    const Wide baseline = Wide{y} + ascent;

    if ((font.Style & image::fsUnderline) == 0 || advance <= 0) {
        return m_impl->Lost.Count(ink, PixelBox{}, x, baseline, bitmap.Width(), bitmap.Height());
    }
    const PixelBox stroke = Impl::UnderlineStroke(file, em, x, baseline, advance);
    const Wide top = std::max<Wide>(stroke.Top, 0);
    const Wide bottom = std::min<Wide>(stroke.Bottom, bitmap.Height());
    const Wide left = std::max<Wide>(x, 0);
    const Wide right = std::min<Wide>(stroke.Right, bitmap.Width());
    for (Wide row = top; row < bottom; ++row) {
        for (Wide column = left; column < right; ++column) {
            bitmap.SetPixel(static_cast<int>(column), static_cast<int>(row), font.Color);
        }
    }
    return m_impl->Lost.Count(ink, stroke, x, baseline, bitmap.Width(), bitmap.Height());
}

GlyphBox TextRenderer::Measure(const image::TFont& font, char32_t ch) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.File == nullptr) {
        return {};
    }
    if (!choice.Strikes.empty()) {
        return m_impl->MeasureStrike(font, choice, m_dpi, ch);
    }
    const FaceFile& file = *choice.File;
    const auto [em, ascent] = Impl::ScaleOf(file, HeightFor(font.Size));
    // An empty bitmap: the glyph is loaded and placed, and nothing is drawn.
    image::TBitmap nowhere;
    GlyphInk ink;
    const Wide advance = m_impl->DrawGlyph(nowhere, choice, em, ascent, 0, 0, ch, font.Color, ink);
    PixelBox box{0, 0, 0, 0};
    if (ink.Outline != nullptr) {
        box = m_impl->Lost.InkBox(ink, ascent);
    }
    if ((font.Style & image::fsUnderline) != 0 && advance > 0) {
        const PixelBox stroke = Impl::UnderlineStroke(file, em, 0, ascent, advance);
        box = box.Empty() ? stroke
                          : PixelBox{std::min(box.Left, stroke.Left), std::min(box.Top, stroke.Top),
                                     std::max(box.Right, stroke.Right), std::max(box.Bottom, stroke.Bottom)};
    }
    if (box.Empty()) {
        box = {};
    }
    const auto narrow = [](Wide v) {
        return detail::Saturate64(v);
    };
    return {narrow(box.Left),   narrow(box.Top), narrow(box.Right),
            narrow(box.Bottom), narrow(ascent),  narrow(advance)};
}

bool TextRenderer::HasGlyph(const image::TFont& font, char32_t ch) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.File == nullptr) {
        return false;
    }
    const FaceFile& file =
        choice.Strikes.empty() ? *choice.File : *Impl::StrikeFor(choice, font.Size, m_dpi).File;
    return GlyphIndex(file.Face, ch) != 0;
}

std::vector<std::int64_t> TextRenderer::BitmapSizes(const image::TFont& font) {
    std::vector<std::int64_t> sizes;
    for (const Strike& strike : m_impl->Choose(font).Strikes) {
        sizes.push_back(strike.Pixels);
    }
    return sizes;
}

bool TextRenderer::Supports(Feature feature) {
    return feature == Feature::BitmapStrikes;
}

void TextRenderer::DropCachedFaces() {
    m_impl->Last = nullptr;
    m_impl->Hinted.Clear();
    m_impl->Faces->Clear();
}

std::string TextRenderer::MatchedFile(const image::TFont& font) {
    const FaceChoice& choice = m_impl->Choose(font);
    return choice.File != nullptr ? choice.File->Path : std::string();
}

} // namespace fonts

// fontconfig 2.14 loses memory while it loads its configuration and while it adds a font file for the
// run. That is not ours to mend, and the leak checker is not to fail every program that draws text.
// fontconfig is built without frame pointers, so the checker's fast stacks end inside it and only its
// module name can be matched; with full stacks (fast_unwind_on_malloc=0) every such leak starts in
// FcInitLoadConfigAndFonts or FcConfigAppFontAddFile.
#if defined(__SANITIZE_ADDRESS__)
#define DIGITSTRIP_LEAK_CHECKED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DIGITSTRIP_LEAK_CHECKED 1
#endif
#endif
#ifdef DIGITSTRIP_LEAK_CHECKED
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
#endif
