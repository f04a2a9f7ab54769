#pragma once

// A glyph's outline on its way to pixels: loading it unhinted at any size, mapping its coordinates to
// the canvas's, feeding it to the outline clipper, and what the drawing tells the lost-ink count about
// it. Internal to src/fonts.

#include "fonts/face_cache_freetype.h"
#include "fonts/outline_clipper_freetype.h"
#include "fonts/wide.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

namespace fonts::detail {

// The pixels the drawing rasterizes around a glyph's control box (rounded outward), to spare.
inline constexpr int kDrawMargin = 2;

// Canvas pixels, y down: columns Left … Right − 1, rows Top … Bottom − 1.
struct PixelBox {
    Wide Left = 0;
    Wide Top = 0;
    Wide Right = 0;
    Wide Bottom = 0;

    bool Empty() const { return Left >= Right || Top >= Bottom; }
    bool Within(const PixelBox& outer) const {
        return Left >= outer.Left && Top >= outer.Top && Right <= outer.Right && Bottom <= outer.Bottom;
    }
    PixelBox Intersection(const PixelBox& other) const {
        return {std::max(Left, other.Left), std::max(Top, other.Top), std::min(Right, other.Right),
                std::min(Bottom, other.Bottom)};
    }
};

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

// Feeds outline to clipper, every point taken through map; false when FreeType cannot decompose it.
bool DecomposeInto(OutlineClipper& clipper, const FT_Outline& outline, const Mapping& map);

// What the drawing drew. Outline (valid until the next glyph is loaded) is null when the glyph has no ink
// or was not drawn; Map takes it to pixels relative to the pen (y up), and Low and High are the mapped
// corners of its control box. Clipped is the outline as the drawing rasterized it into the canvas
// pixels ClipBox (valid until the clipper starts again; no points when nothing was rasterized), in 26.6
// pixels from ClipBox's bottom-left corner.
struct GlyphInk {
    const FT_Outline* Outline = nullptr;
    Mapping Map;
    FixPoint Low;
    FixPoint High;
    FT_Outline Clipped{};
    PixelBox ClipBox;
};

// The glyph of ch in face, 0 when it has none: a symbol face's characters also count at U+F000 + code.
FT_UInt GlyphIndex(FT_Face face, char32_t ch);

// Loads glyph index of choice's face unhinted and unscaled into its glyph slot for an em of em pixels:
// the design coordinates scaled up by a power of two (so that emboldening, which FreeType rounds to
// whole units, stays fine-grained at any size) and emboldened as choice asks. map then takes the outline
// to fixed-point pixels relative to the pen (slanted as choice asks), and advance is the glyph's advance
// in pixels. False when the glyph cannot be loaded as an outline or comes from a broken font.
bool LoadUnhinted(const FaceChoice& choice, FT_UInt index, Wide em, Mapping& map, Wide& advance);

} // namespace fonts::detail
