// SPDX-License-Identifier: MIT
// FreeType's glyph renderer: FreeType draws the glyph, the face chosen by the system's match (fontconfig
// on Linux, GDI's on Windows: face_match_fontconfig.cpp, face_match_gdi.cpp) or among the run's font
// files (face_cache_freetype.cpp). Outlines are cut down to the canvas before they are rasterized
// (glyph_outline_freetype.cpp, outline_clipper_freetype.cpp); the ink the canvas loses is counted apart
// (lost_ink_freetype.cpp); hinted glyphs are kept between draws (hinted_glyphs_freetype.cpp).

#include "fonts/glyph_renderer_freetype.h"

#include "fonts/face_cache_freetype.h"
#include "fonts/font_file_check.h"
#include "fonts/font_notice.h"
#include "fonts/glyph_outline_freetype.h"
#include "fonts/hinted_glyphs_freetype.h"
#include "fonts/int128.h"
#include "fonts/lost_ink_freetype.h"
#include "fonts/outline_clipper_freetype.h"

#include FT_BDF_H
#include FT_BITMAP_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_RENDER_H
#include FT_SFNT_NAMES_H

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace fonts::detail {

namespace {

// The em in pixels for a height: a negative height is the em, a positive one the character cell.
Wide EmForHeight(const FaceFile& file, std::int64_t height) {
    const Wide em =
        height < 0 ? -Wide{height} : RoundDiv(Wide{height} * file.unitsPerEm, file.ascent + file.descent);
    return detail::Clamp(em, 1, TextRenderer::kMaxEm);
}

// What a font cut short or damaged fails on: "the glyph of U+0031 cannot be loaded".
std::string GlyphCannotBeLoaded(char32_t ch) {
    char code[16];
    std::snprintf(code, sizeof code, "U+%04X", static_cast<unsigned>(ch));
    return std::string("the glyph of ") + code + " cannot be loaded";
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

// A glyph of a bitmap strike as its pixels: width × height, one byte each (non-zero for ink), row by row;
// its top-left pixel lies left columns right of the pen and top rows below the baseline (negative:
// above it).
struct StrikeGlyph {
    std::vector<unsigned char> ink;
    int width = 0;
    int height = 0;
    Wide left = 0;
    Wide top = 0;
    Wide advance = 0;

    bool At(int column, int row) const {
        return ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                   static_cast<std::size_t>(column)] != 0;
    }
};

struct FreeTypeRenderer::Impl {
    // First, so that it goes last: the faces and the kept outlines belong to it.
    FreeTypeLibrary owner;
    FT_Library library = owner.Get();
    std::unique_ptr<detail::FaceCache> faces = std::make_unique<detail::FaceCache>(library);
    detail::OutlineClipper clipper;
    std::vector<unsigned char> mono;
    detail::LostInkCounter lost{library};
    detail::HintedGlyphCache hinted{library};

    // The last lookup, by the canvas font's own name: a row of cells asks for the same face ten times.
    std::string lastName;
    image::TFontStyles lastStyle = 0;
    const FaceChoice* last = nullptr;

    const FaceChoice& Choose(const image::TFont& font);
    // The strike of a bitmap face that draws a size in points: the one whose pixel height lies nearest
    // StrikePixelsForSize at dpi, the smaller of two as near.
    static const Strike& StrikeFor(const FaceChoice& choice, std::int32_t size, int dpi);
    // Loads ch's glyph from the strike, emboldened and slanted as choice makes them up; false when the
    // face has no glyph for it. Throws "Not a whole font file" when it has one that cannot be loaded.
    bool LoadStrikeGlyph(const FaceChoice& choice, const Strike& strike, char32_t ch, StrikeGlyph& glyph);
    // The underline of a strike glyph of that advance, the pen at column x and the baseline under row
    // baseline − 1.
    static PixelBox StrikeUnderline(const Strike& strike, Wide x, Wide baseline, Wide advance);
    // DrawCharacter and Measure for a bitmap face: its pixels as they are, each lost one counted.
    LostInk DrawStrike(image::TBitmap& bitmap, const image::TFont& font, const FaceChoice& choice, int dpi,
                       int x, int y, char32_t ch);
    GlyphBox MeasureStrike(const image::TFont& font, const FaceChoice& choice, int dpi, char32_t ch);
    // The em and the ascent in pixels at which file draws a height (TextRenderer::HeightFor's).
    struct Scale {
        Wide em;
        Wide ascent;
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

const FaceChoice& FreeTypeRenderer::Impl::Choose(const image::TFont& font) {
    const image::TFontStyles style = font.Style & (image::fsBold | image::fsItalic);
    if (last == nullptr || style != lastStyle || font.Name != lastName) {
        last = &faces->Find(TrimFaceName(font.Name), (style & image::fsBold) != 0,
                            (style & image::fsItalic) != 0);
        lastName = font.Name;
        lastStyle = style;
    }
    return *last;
}

const Strike& FreeTypeRenderer::Impl::StrikeFor(const FaceChoice& choice, std::int32_t size, int dpi) {
    const Wide pixels = StrikePixelsForSize(size, dpi);
    const Strike* nearest = &choice.strikes.front();
    const auto distance = [pixels](const Strike& strike) {
        const Wide d = Wide{strike.pixels} - pixels;
        return d < 0 ? -d : d;
    };
    for (const Strike& strike : choice.strikes) {
        if (distance(strike) < distance(*nearest)) {
            nearest = &strike;
        }
    }
    return *nearest;
}

namespace {

// The strike's bold made up as the classic desktop renderers make it: each row overstruck one pixel to
// the right, the glyph a pixel wider and its advance a pixel longer.
void Overstrike(StrikeGlyph& glyph) {
    StrikeGlyph bold;
    bold.width = glyph.width + 1;
    bold.height = glyph.height;
    bold.ink.assign(static_cast<std::size_t>(bold.width) * static_cast<std::size_t>(bold.height), 0);
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < bold.width; ++column) {
            const bool ink =
                (column < glyph.width && glyph.At(column, row)) || (column > 0 && glyph.At(column - 1, row));
            bold.ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(bold.width) +
                     static_cast<std::size_t>(column)] = ink ? 1 : 0;
        }
    }
    bold.left = glyph.left;
    bold.top = glyph.top;
    bold.advance = glyph.advance + 1;
    glyph = std::move(bold);
}

// The strike's italic made up with FreeType's synthetic slant: each row moved right by kSyntheticSlant
// of its middle's height above the baseline, rounded, so the rows next to the baseline stay and the
// glyph leans one pixel further every five rows or so (rows below the baseline lean left).
void Shear(StrikeGlyph& glyph) {
    const auto shift = [&glyph](int row) {
        // The row's middle lies −(top + row) − ½ pixels above the baseline.
        const Wide twiceHeight = -2 * (glyph.top + row) - 1;
        return static_cast<int>(detail::FloorDiv(twiceHeight * detail::kSyntheticSlant + 0x10000, 0x20000));
    };
    int low = 0;
    int high = 0;
    for (int row = 0; row < glyph.height; ++row) {
        low = std::min(low, shift(row));
        high = std::max(high, shift(row));
    }
    StrikeGlyph slanted;
    slanted.width = glyph.width + high - low;
    slanted.height = glyph.height;
    slanted.ink.assign(static_cast<std::size_t>(slanted.width) * static_cast<std::size_t>(slanted.height), 0);
    for (int row = 0; row < glyph.height; ++row) {
        const int moved = shift(row) - low;
        for (int column = 0; column < glyph.width; ++column) {
            slanted.ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(slanted.width) +
                        static_cast<std::size_t>(column + moved)] = glyph.At(column, row) ? 1 : 0;
        }
    }
    slanted.left = glyph.left + low;
    slanted.top = glyph.top;
    slanted.advance = glyph.advance;
    glyph = std::move(slanted);
}

} // namespace

bool FreeTypeRenderer::Impl::LoadStrikeGlyph(const FaceChoice& choice, const Strike& strike, char32_t ch,
                                             StrikeGlyph& glyph) {
    FaceFile& file = *strike.file;
    FT_Face face = file.face;
    const FT_UInt index = GlyphIndex(face, ch);
    if (index == 0) {
        return false;
    }
    if (file.selectedStrike != strike.index) {
        file.selectedStrike = -1;
        if (FT_Select_Size(face, strike.index) != 0) {
            ThrowNotAWholeFontFile(file.path,
                                   "its " + std::to_string(strike.pixels) + "-pixel strike cannot be loaded");
        }
        file.selectedStrike = strike.index;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        ThrowNotAWholeFontFile(file.path, GlyphCannotBeLoaded(ch));
    }
    const FT_GlyphSlotRec* slot = face->glyph;
    // Grey levels (deeper BDF fonts, sfnt strikes) are ink from half their range up; packed ones are
    // unpacked to a byte a pixel first.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* source = &slot->bitmap;
    if (source->pixel_mode == FT_PIXEL_MODE_GRAY2 || source->pixel_mode == FT_PIXEL_MODE_GRAY4) {
        if (FT_Bitmap_Convert(library, source, &converted, 1) != 0) {
            FT_Bitmap_Done(library, &converted);
            return false;
        }
        source = &converted;
    }
    const int width = static_cast<int>(source->width);
    const int height = static_cast<int>(source->rows);
    glyph.width = width;
    glyph.height = height;
    glyph.ink.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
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
            glyph.ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)] = ink ? 1 : 0;
        }
    }
    FT_Bitmap_Done(library, &converted);
    glyph.left = slot->bitmap_left;
    glyph.top = -Wide{slot->bitmap_top};
    glyph.advance = RoundDiv(Wide{slot->advance.x}, 64);
    if (choice.embolden) {
        Overstrike(glyph);
    }
    if (choice.slanted) {
        Shear(glyph);
    }
    return true;
}

PixelBox FreeTypeRenderer::Impl::StrikeUnderline(const Strike& strike, Wide x, Wide baseline, Wide advance) {
    const Wide top = baseline + strike.underlineTop;
    return {x, top, x + advance, top + strike.underlineThickness};
}

LostInk FreeTypeRenderer::Impl::DrawStrike(image::TBitmap& bitmap, const image::TFont& font,
                                           const FaceChoice& choice, int dpi, int x, int y, char32_t ch) {
    const Strike& strike = StrikeFor(choice, font.Size, dpi);
    StrikeGlyph glyph;
    if (!LoadStrikeGlyph(choice, strike, ch, glyph)) {
        return {};
    }
    const Wide baseline = Wide{y} + strike.ascent;
    const Wide width = bitmap.Width();
    const Wide height = bitmap.Height();
    const PixelBox stroke = (font.Style & image::fsUnderline) != 0 && glyph.advance > 0
                                ? StrikeUnderline(strike, x, baseline, glyph.advance)
                                : PixelBox{};
    const auto onCanvas = [&](Wide column, Wide row) {
        return column >= 0 && column < width && row >= 0 && row < height;
    };
    // The underline's pixels, and the glyph's that it does not cover already.
    LostSums sums = RectangleLost(stroke, width, height);
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            if (!glyph.At(column, row)) {
                continue;
            }
            const Wide px = Wide{x} + glyph.left + column;
            const Wide py = baseline + glyph.top + row;
            if (onCanvas(px, py)) {
                bitmap.SetPixel(static_cast<int>(px), static_cast<int>(py), font.Color);
            } else if (px < stroke.left || px >= stroke.right || py < stroke.top || py >= stroke.bottom) {
                const LostSums one = RectangleLost({px, py, px + 1, py + 1}, width, height);
                sums.left += one.left;
                sums.top += one.top;
                sums.right += one.right;
                sums.bottom += one.bottom;
            }
        }
    }
    const PixelBox shown = stroke.Intersection({0, 0, width, height});
    for (Wide row = shown.top; row < shown.bottom; ++row) {
        for (Wide column = shown.left; column < shown.right; ++column) {
            bitmap.SetPixel(static_cast<int>(column), static_cast<int>(row), font.Color);
        }
    }
    return sums.Saturated(false);
}

GlyphBox FreeTypeRenderer::Impl::MeasureStrike(const image::TFont& font, const FaceChoice& choice, int dpi,
                                               char32_t ch) {
    const Strike& strike = StrikeFor(choice, font.Size, dpi);
    StrikeGlyph glyph;
    if (!LoadStrikeGlyph(choice, strike, ch, glyph)) {
        return {0, 0, 0, 0, strike.ascent, 0};
    }
    const Wide baseline = strike.ascent;
    PixelBox box{0, 0, 0, 0};
    for (int row = 0; row < glyph.height; ++row) {
        for (int column = 0; column < glyph.width; ++column) {
            if (!glyph.At(column, row)) {
                continue;
            }
            const PixelBox pixel{glyph.left + column, baseline + glyph.top + row, glyph.left + column + 1,
                                 baseline + glyph.top + row + 1};
            box = box.Empty()
                      ? pixel
                      : PixelBox{std::min(box.left, pixel.left), std::min(box.top, pixel.top),
                                 std::max(box.right, pixel.right), std::max(box.bottom, pixel.bottom)};
        }
    }
    if ((font.Style & image::fsUnderline) != 0 && glyph.advance > 0) {
        const PixelBox stroke = StrikeUnderline(strike, 0, baseline, glyph.advance);
        box = box.Empty() ? stroke
                          : PixelBox{std::min(box.left, stroke.left), std::min(box.top, stroke.top),
                                     std::max(box.right, stroke.right), std::max(box.bottom, stroke.bottom)};
    }
    if (box.Empty()) {
        box = {};
    }
    return {detail::Saturate64(box.left),   detail::Saturate64(box.top),  detail::Saturate64(box.right),
            detail::Saturate64(box.bottom), detail::Saturate64(baseline), detail::Saturate64(glyph.advance)};
}

FreeTypeRenderer::Impl::Scale FreeTypeRenderer::Impl::ScaleOf(const FaceFile& file, std::int64_t height) {
    const Wide em = EmForHeight(file, height);
    return {em, RoundDiv(Wide{file.ascent} * em, file.unitsPerEm)};
}

PixelBox FreeTypeRenderer::Impl::UnderlineStroke(const FaceFile& file, Wide em, Wide x, Wide baseline,
                                                 Wide advance) {
    const Wide thickness = std::max<Wide>(RoundDiv(Wide{file.underlineThickness} * em, file.unitsPerEm), 1);
    const Wide top = baseline + RoundDiv(-Wide{file.underlineTop} * em, file.unitsPerEm);
    return {x, top, x + advance, top + thickness};
}

Wide FreeTypeRenderer::Impl::DrawGlyph(image::TBitmap& bitmap, const FaceChoice& choice, Wide em, Wide ascent,
                                       int x, int y, char32_t ch, image::TColor color, GlyphInk& ink) {
    FT_Face face = choice.file->face;
    const FT_UInt index = GlyphIndex(face, ch);
    if (index == 0) {
        return 0; // the missing-glyph box is not the character: the cell stays blank and says so
    }
    Mapping map;
    Wide advance = 0;
    if (em <= TextRenderer::kMaxHintedEm) {
        const HintedGlyph* glyph = hinted.Find(choice, em, index, faces->Generation());
        if (glyph == nullptr) {
            ThrowNotAWholeFontFile(choice.file->path, GlyphCannotBeLoaded(ch));
        }
        map.num = kFixOne >> 6;
        Rasterize(bitmap, glyph->outline, map, x, y, ascent, color, ink);
        return glyph->advance;
    }
    if (!LoadUnhinted(choice, index, em, map, advance)) {
        ThrowNotAWholeFontFile(choice.file->path, GlyphCannotBeLoaded(ch));
    }
    Rasterize(bitmap, face->glyph->outline, map, x, y, ascent, color, ink);
    return advance;
}

void FreeTypeRenderer::Impl::Rasterize(image::TBitmap& bitmap, const FT_Outline& source,
                                       const Mapping& glyphMap, int x, int y, Wide ascent,
                                       image::TColor color, GlyphInk& ink) {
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
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    ink.outline = &source;
    ink.map = glyphMap;
    ink.low = low;
    ink.high = high;
    const Wide baseline = Wide{y} + ascent;
    const Wide left = std::max<Wide>(Wide{x} + FloorDiv(low.x, kFixOne) - kDrawMargin, 0);
    const Wide right = std::min<Wide>(Wide{x} + CeilDiv(high.x, kFixOne) + kDrawMargin, bitmap.Width());
    const Wide top = std::max<Wide>(baseline - CeilDiv(high.y, kFixOne) - kDrawMargin, 0);
    const Wide bottom = std::min<Wide>(baseline - FloorDiv(low.y, kFixOne) + kDrawMargin, bitmap.Height());
    if (left >= right || top >= bottom) {
        return;
    }
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);

    Mapping map = glyphMap;
    map.dx = (Wide{x} - left) * kFixOne;
    map.dy = (top + height - baseline) * kFixOne;
    clipper.Begin(width, height);
    FT_Outline outline{};
    if (!detail::DecomposeInto(clipper, source, map) ||
        !clipper.Finish(outline, source.flags & ~FT_OUTLINE_OWNER) || outline.n_points == 0) {
        return;
    }
    ink.clipped = outline;
    ink.clipBox = {left, top, right, bottom};

    const int pitch = (width + 7) / 8;
    mono.assign(static_cast<std::size_t>(pitch) * static_cast<std::size_t>(height), 0);
    FT_Bitmap target{};
    target.rows = static_cast<unsigned>(height);
    target.width = static_cast<unsigned>(width);
    target.pitch = pitch;
    target.buffer = mono.data();
    target.num_grays = 2;
    target.pixel_mode = FT_PIXEL_MODE_MONO;
    if (FT_Outline_Get_Bitmap(library, &outline, &target) != 0) {
        return;
    }
    const int x0 = static_cast<int>(left);
    const int y0 = static_cast<int>(top);
    for (int row = 0; row < height; ++row) {
        const unsigned char* bits = mono.data() + static_cast<std::ptrdiff_t>(row) * pitch;
        for (int column = 0; column < width; ++column) {
            if (bits[column >> 3] & (0x80u >> (column & 7))) {
                bitmap.SetPixel(x0 + column, y0 + row, color);
            }
        }
    }
}

FreeTypeRenderer::FreeTypeRenderer() : m_impl(std::make_unique<Impl>()) {
}

FreeTypeRenderer::~FreeTypeRenderer() = default;

bool FreeTypeRenderer::Finds(const image::TFont& font) {
    return m_impl->Choose(font).file != nullptr;
}

LostInk FreeTypeRenderer::Draw(image::TBitmap& bitmap, const image::TFont& font, std::int64_t height, int dpi,
                               int x, int y, char32_t ch) {
    if (bitmap.Empty()) {
        return {};
    }
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.file == nullptr) {
        return {};
    }
    if (!choice.strikes.empty()) {
        return m_impl->DrawStrike(bitmap, font, choice, dpi, x, y, ch);
    }
    const FaceFile& file = *choice.file;
    const auto [em, ascent] = Impl::ScaleOf(file, height);
    GlyphInk ink;
    const Wide advance = m_impl->DrawGlyph(bitmap, choice, em, ascent, x, y, ch, font.Color, ink);
    const Wide baseline = Wide{y} + ascent;

    if ((font.Style & image::fsUnderline) == 0 || advance <= 0) {
        return m_impl->lost.Count(ink, PixelBox{}, x, baseline, bitmap.Width(), bitmap.Height());
    }
    const PixelBox stroke = Impl::UnderlineStroke(file, em, x, baseline, advance);
    const Wide top = std::max<Wide>(stroke.top, 0);
    const Wide bottom = std::min<Wide>(stroke.bottom, bitmap.Height());
    const Wide left = std::max<Wide>(x, 0);
    const Wide right = std::min<Wide>(stroke.right, bitmap.Width());
    for (Wide row = top; row < bottom; ++row) {
        for (Wide column = left; column < right; ++column) {
            bitmap.SetPixel(static_cast<int>(column), static_cast<int>(row), font.Color);
        }
    }
    return m_impl->lost.Count(ink, stroke, x, baseline, bitmap.Width(), bitmap.Height());
}

GlyphBox FreeTypeRenderer::Measure(const image::TFont& font, std::int64_t height, int dpi, char32_t ch,
                                   TextRenderer::InkExtent extent) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.file == nullptr) {
        return {};
    }
    if (!choice.strikes.empty()) {
        return m_impl->MeasureStrike(font, choice, dpi, ch);
    }
    const FaceFile& file = *choice.file;
    const auto [em, ascent] = Impl::ScaleOf(file, height);
    // An empty bitmap: the glyph is loaded and placed, and nothing is drawn.
    image::TBitmap nowhere;
    GlyphInk ink;
    const Wide advance = m_impl->DrawGlyph(nowhere, choice, em, ascent, 0, 0, ch, font.Color, ink);
    PixelBox box{0, 0, 0, 0};
    if (ink.outline != nullptr) {
        box = extent == TextRenderer::InkExtent::Exact ? m_impl->lost.InkBox(ink, ascent)
                                                       : m_impl->lost.InkBound(ink, ascent);
    }
    if ((font.Style & image::fsUnderline) != 0 && advance > 0) {
        const PixelBox stroke = Impl::UnderlineStroke(file, em, 0, ascent, advance);
        box = box.Empty() ? stroke
                          : PixelBox{std::min(box.left, stroke.left), std::min(box.top, stroke.top),
                                     std::max(box.right, stroke.right), std::max(box.bottom, stroke.bottom)};
    }
    if (box.Empty()) {
        box = {};
    }
    const auto narrow = [](Wide v) {
        return detail::Saturate64(v);
    };
    return {narrow(box.left),   narrow(box.top), narrow(box.right),
            narrow(box.bottom), narrow(ascent),  narrow(advance)};
}

bool FreeTypeRenderer::HasGlyph(const image::TFont& font, std::int64_t /*height*/, int dpi, char32_t ch) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.file == nullptr) {
        return false;
    }
    const FaceFile& file =
        choice.strikes.empty() ? *choice.file : *Impl::StrikeFor(choice, font.Size, dpi).file;
    return GlyphIndex(file.face, ch) != 0;
}

std::vector<std::int64_t> FreeTypeRenderer::BitmapSizes(const image::TFont& font) {
    std::vector<std::int64_t> sizes;
    for (const Strike& strike : m_impl->Choose(font).strikes) {
        sizes.push_back(strike.pixels);
    }
    return sizes;
}

std::optional<std::string> FreeTypeRenderer::FamilyDrawn(const image::TFont& font) {
    const FaceChoice& choice = m_impl->Choose(font);
    return choice.family.empty() ? std::nullopt : std::optional<std::string>(choice.family);
}

void FreeTypeRenderer::UseOnly(FontFileFaces faces) {
    m_impl->faces->UseOnly(std::move(faces));
    m_impl->last = nullptr;
}

void FreeTypeRenderer::DropCachedFaces() {
    m_impl->last = nullptr;
    m_impl->hinted.Clear();
    m_impl->faces->Clear();
}

std::string FreeTypeRenderer::Notice(const image::TFont& font, std::int64_t /*height*/) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.file == nullptr) {
        return {};
    }
    FT_Face face = choice.file->face;
    if (!FT_IS_SFNT(face)) {
        const auto property = [face](const char* name) {
            BDF_PropertyRec value{};
            return FT_Get_BDF_Property(face, name, &value) == 0 && value.type == BDF_PROPERTY_TYPE_ATOM &&
                           value.u.atom != nullptr
                       ? std::string(value.u.atom)
                       : std::string();
        };
        return NoticeFromProperties(property("COPYRIGHT"), property("NOTICE"));
    }
    std::vector<NameRecord> records;
    const FT_UInt count = FT_Get_Sfnt_Name_Count(face);
    for (FT_UInt n = 0; n < count; ++n) {
        FT_SfntName name{};
        if (FT_Get_Sfnt_Name(face, n, &name) != 0) {
            continue;
        }
        records.push_back({name.platform_id, name.encoding_id, name.language_id, name.name_id,
                           std::string(reinterpret_cast<const char*>(name.string), name.string_len)});
    }
    return NoticeFromNames(records);
}

std::string FreeTypeRenderer::StyleOrigin(const image::TFont& font) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.file == nullptr) {
        return {};
    }
    return MadeUpStyleText((choice.embolden ? image::fsBold : 0) | (choice.slanted ? image::fsItalic : 0),
                           (choice.baseBold ? image::fsBold : 0) | (choice.baseItalic ? image::fsItalic : 0),
                           (font.Style & (image::fsBold | image::fsItalic)),
                           choice.strikes.empty() ? "face" : "strike");
}

std::string FreeTypeRenderer::MatchedFile(const image::TFont& font, std::int64_t /*height*/) {
    const FaceChoice& choice = m_impl->Choose(font);
    return choice.file != nullptr ? choice.file->path : std::string();
}

} // namespace fonts::detail
