#include "text_renderer.h"

#include "face_cache.h"
#include "outline_clipper.h"
#include "wide.h"

#include <fontconfig/fontconfig.h>

#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_RENDER_H

#include <algorithm>
#include <new>
#include <vector>

namespace fonts {

using detail::CeilDiv;
using detail::FaceChoice;
using detail::FaceFile;
using detail::FixPoint;
using detail::FloorDiv;
using detail::kFixBits;
using detail::kFixOne;
using detail::RoundDiv;
using detail::Wide;

namespace {

// The unhinted path works on design coordinates scaled up by 2^kDesignShift, so that emboldening,
// which FreeType rounds to whole units, stays fine-grained at any size.
constexpr int kDesignShift = 8;
// Design coordinates beyond this come from a broken font; such a glyph is not drawn.
constexpr FT_Pos kMaxDesignCoordinate = FT_Pos{1} << 20;

// Maps the coordinates of a loaded outline to fixed-point pixels in the target, y up:
// ((Xx·x + Xy·y)·Num ÷ Den + Dx, (Yx·x + Yy·y)·Num ÷ Den + Dy), the quotients rounded down.
struct Mapping {
    Wide Xx = 1;
    Wide Xy = 0;
    Wide Yx = 0;
    Wide Yy = 1;
    Wide Num = 1;
    Wide Den = 1;
    Wide Dx = 0;
    Wide Dy = 0;

    Wide Scale(Wide v) const { return Den == 1 ? v * Num : FloorDiv(v * Num, Den); }
    FixPoint Map(const FT_Vector& v) const {
        return {Scale(Xx * v.x + Xy * v.y) + Dx, Scale(Yx * v.x + Yy * v.y) + Dy};
    }
};

struct DecomposeTarget {
    const Mapping* Map;
    detail::OutlineClipper* Clipper;
};

int MoveToCallback(const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->Clipper->MoveTo(t->Map->Map(*to));
    return 0;
}

int LineToCallback(const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->Clipper->LineTo(t->Map->Map(*to));
    return 0;
}

int ConicToCallback(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->Clipper->ConicTo(t->Map->Map(*control), t->Map->Map(*to));
    return 0;
}

int CubicToCallback(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->Clipper->CubicTo(t->Map->Map(*control1), t->Map->Map(*control2), t->Map->Map(*to));
    return 0;
}

constexpr FT_Outline_Funcs kDecomposeFuncs = {
    MoveToCallback, LineToCallback, ConicToCallback, CubicToCallback, 0, 0};

bool IsContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

// Length of the valid UTF-8 sequence at text[i], or 0 when there is none.
std::size_t SequenceLength(std::string_view text, std::size_t i) {
    const auto at = [&](std::size_t k) {
        return static_cast<unsigned char>(text[k]);
    };
    const unsigned char lead = at(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead < 0x80) {
        return 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || at(i + 1) < low || at(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (!IsContinuation(at(i + k))) {
            return 0;
        }
    }
    return length;
}

FT_UInt GlyphIndex(FT_Face face, char32_t ch) {
    FT_UInt index = FT_Get_Char_Index(face, ch);
    if (index == 0 && ch < 0x100 && face->charmap != nullptr &&
        face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
        index = FT_Get_Char_Index(face, 0xF000 + ch);
    }
    return index;
}

// The em in pixels for a height: a negative height is the em, a positive one the character cell.
Wide EmForHeight(const FaceFile& file, std::int64_t height) {
    const Wide em =
        height < 0 ? -Wide{height} : RoundDiv(Wide{height} * file.UnitsPerEm, file.Ascent + file.Descent);
    return detail::Clamp(em, 1, TextRenderer::kMaxEm);
}

} // namespace

std::int64_t HeightForSize(std::int64_t points, int dpi) {
    return detail::Saturate64(-RoundDiv(Wide{points} * dpi, 72));
}

std::string TrimFaceName(std::string_view name) {
    std::string trimmed;
    int characters = 0;
    for (std::size_t i = 0; i < name.size() && name[i] != '\0' && characters < kMaxFaceNameChars;
         ++characters) {
        const std::size_t length = SequenceLength(name, i);
        if (length == 0) {
            trimmed += "\xEF\xBF\xBD";
            ++i;
        } else {
            trimmed.append(name.substr(i, length));
            i += length;
        }
    }
    return trimmed;
}

struct TextRenderer::Impl {
    int Dpi = kDefaultDpi;
    std::int64_t DefaultHeight = -1;
    FT_Library Library = nullptr;
    std::unique_ptr<detail::FaceCache> Faces;
    detail::OutlineClipper Clipper;
    std::vector<unsigned char> Mono;

    // The last lookup, by the canvas font's own name: a row of cells asks for the same face ten times.
    std::string LastName;
    image::TFontStyles LastStyle = 0;
    const FaceChoice* Last = nullptr;

    ~Impl() {
        Faces.reset();
        if (Library != nullptr) {
            FT_Done_FreeType(Library);
        }
    }

    const FaceChoice& Choose(const image::TFont& font);
    // Draws the glyph and returns its advance in pixels (0 when it cannot be loaded).
    Wide DrawGlyph(image::TBitmap& bitmap, const FaceChoice& choice, Wide em, Wide ascent, int x, int y,
                   char32_t ch, image::TColor color);
    void Rasterize(image::TBitmap& bitmap, const FT_Outline& source, const Mapping& map, int x, int y,
                   Wide ascent, image::TColor color);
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

Wide TextRenderer::Impl::DrawGlyph(image::TBitmap& bitmap, const FaceChoice& choice, Wide em, Wide ascent,
                                   int x, int y, char32_t ch, image::TColor color) {
    FaceFile& file = *choice.File;
    FT_Face face = file.Face;
    const FT_UInt index = GlyphIndex(face, ch);
    Mapping map;
    Wide advance = 0;
    if (em <= kMaxHintedEm) {
        if (file.SizedEm != em) {
            file.SizedEm = 0;
            if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
                return 0;
            }
            file.SizedEm = static_cast<std::int64_t>(em);
        }
        if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            return 0;
        }
        FT_Outline& outline = face->glyph->outline;
        // FreeType's synthetic bold: the outline grows by em ÷ 24, and so does the advance.
        const FT_Pos strength = choice.Embolden ? static_cast<FT_Pos>(em * 64 / 24) : 0;
        if (strength != 0) {
            FT_Outline_EmboldenXY(&outline, strength, strength);
        }
        if (choice.Slanted) {
            FT_Outline_Transform(&outline, &choice.Matrix);
        }
        advance = RoundDiv(Wide{face->glyph->metrics.horiAdvance} + strength, 64);
        map.Num = kFixOne >> 6;
    } else {
        if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
            face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
            return 0;
        }
        FT_Outline& outline = face->glyph->outline;
        for (int i = 0; i < outline.n_points; ++i) {
            FT_Vector& v = outline.points[i];
            if (v.x < -kMaxDesignCoordinate || v.x > kMaxDesignCoordinate || v.y < -kMaxDesignCoordinate ||
                v.y > kMaxDesignCoordinate) {
                return 0;
            }
            v.x *= FT_Pos{1} << kDesignShift;
            v.y *= FT_Pos{1} << kDesignShift;
        }
        const FT_Pos strength =
            choice.Embolden ? static_cast<FT_Pos>((file.UnitsPerEm << kDesignShift) / 24) : 0;
        if (strength != 0) {
            FT_Outline_EmboldenXY(&outline, strength, strength);
        }
        const Wide design = (Wide{face->glyph->metrics.horiAdvance} << kDesignShift) + strength;
        advance = RoundDiv(design * em, Wide{file.UnitsPerEm} << kDesignShift);
        if (choice.Slanted) {
            map.Xx = choice.Matrix.xx;
            map.Xy = choice.Matrix.xy;
            map.Yx = choice.Matrix.yx;
            map.Yy = choice.Matrix.yy;
        } else {
            map.Xx = map.Yy = 0x10000;
        }
        map.Num = em * kFixOne;
        map.Den = Wide{file.UnitsPerEm} << (kDesignShift + 16);
    }
    Rasterize(bitmap, face->glyph->outline, map, x, y, ascent, color);
    return advance;
}

void TextRenderer::Impl::Rasterize(image::TBitmap& bitmap, const FT_Outline& source, const Mapping& glyphMap,
                                   int x, int y, Wide ascent, image::TColor color) {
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
    const Wide baseline = Wide{y} + ascent;
    const Wide left = std::max<Wide>(Wide{x} + FloorDiv(low.X, kFixOne) - 2, 0);
    const Wide right = std::min<Wide>(Wide{x} + CeilDiv(high.X, kFixOne) + 2, bitmap.Width());
    const Wide top = std::max<Wide>(baseline - CeilDiv(high.Y, kFixOne) - 2, 0);
    const Wide bottom = std::min<Wide>(baseline - FloorDiv(low.Y, kFixOne) + 2, bitmap.Height());
    if (left >= right || top >= bottom) {
        return;
    }
    const int width = static_cast<int>(right - left);
    const int height = static_cast<int>(bottom - top);

    Mapping map = glyphMap;
    map.Dx = (Wide{x} - left) * kFixOne;
    map.Dy = (top + height - baseline) * kFixOne;
    Clipper.Begin(width, height);
    DecomposeTarget target{&map, &Clipper};
    FT_Outline outline{};
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(&source), &kDecomposeFuncs, &target) != 0 ||
        !Clipper.Finish(outline, source.flags & ~FT_OUTLINE_OWNER) || outline.n_points == 0) {
        return;
    }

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
    m_impl->Dpi = dpi < 1 ? kDefaultDpi : std::min(dpi, kMaxDpi);
    m_impl->DefaultHeight = HeightForSize(kDefaultPoints, m_impl->Dpi);
    if (m_impl->DefaultHeight == 0) {
        m_impl->DefaultHeight = -1;
    }
    if (FT_Init_FreeType(&m_impl->Library) != 0) {
        throw std::bad_alloc();
    }
    // The classic TrueType interpreter hints fully in both directions, as one-bit rendering wants;
    // naming it also keeps FREETYPE_PROPERTIES from changing the pictures.
    FT_UInt interpreter = TT_INTERPRETER_VERSION_35;
    FT_Property_Set(m_impl->Library, "truetype", "interpreter-version", &interpreter);
    // The one-bit rasterizer, rather than trying the anti-aliasing one first on every glyph.
    if (FT_Module raster = FT_Get_Module(m_impl->Library, "raster1")) {
        FT_Set_Renderer(m_impl->Library, reinterpret_cast<FT_Renderer>(raster), 0, nullptr);
    }
    FcInit();
    m_impl->Faces = std::make_unique<detail::FaceCache>(m_impl->Library);
}

TextRenderer::~TextRenderer() = default;

int TextRenderer::Dpi() const {
    return m_impl->Dpi;
}

void TextRenderer::TextOut(image::TCanvas& canvas, int x, int y, char32_t ch) {
    image::TBitmap& bitmap = canvas.Bitmap();
    if (bitmap.Empty()) {
        return;
    }
    const image::TFont& font = canvas.Font();
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.File == nullptr) {
        return;
    }
    const FaceFile& file = *choice.File;
    std::int64_t height = HeightForSize(font.Size, m_impl->Dpi);
    if (height == 0) {
        height = m_impl->DefaultHeight;
    }
    const Wide em = EmForHeight(file, height);
    const Wide ascent = RoundDiv(Wide{file.Ascent} * em, file.UnitsPerEm);
    const Wide advance = m_impl->DrawGlyph(bitmap, choice, em, ascent, x, y, ch, font.Color);

    if ((font.Style & image::fsUnderline) == 0 || advance <= 0) {
        return;
    }
    const Wide thickness = std::max<Wide>(RoundDiv(Wide{file.UnderlineThickness} * em, file.UnitsPerEm), 1);
    const Wide strokeTop = Wide{y} + ascent + RoundDiv(-Wide{file.UnderlineTop} * em, file.UnitsPerEm);
    const Wide top = std::max<Wide>(strokeTop, 0);
    const Wide bottom = std::min<Wide>(strokeTop + thickness, bitmap.Height());
    const Wide left = std::max<Wide>(x, 0);
    const Wide right = std::min<Wide>(Wide{x} + advance, bitmap.Width());
    for (Wide row = top; row < bottom; ++row) {
        for (Wide column = left; column < right; ++column) {
            bitmap.SetPixel(static_cast<int>(column), static_cast<int>(row), font.Color);
        }
    }
}

void TextRenderer::DropCachedFaces() {
    m_impl->Last = nullptr;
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
