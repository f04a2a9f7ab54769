// SPDX-License-Identifier: MIT
#pragma once

// A glyph's outline on its way to pixels: loading it unhinted at any size, mapping its coordinates to
// the canvas's, feeding it to the outline clipper, and what the drawing tells the lost-ink count about
// it. Internal to src/fonts.

#include "fonts/face_cache_freetype.h"
#include "fonts/int128.h"
#include "fonts/outline_clipper_freetype.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <algorithm>

namespace fonts::detail {

// The pixels the drawing rasterizes around a glyph's control box (rounded outward), to spare.
inline constexpr int kDrawMargin = 2;

// Canvas pixels, y down: columns left … right − 1, rows top … bottom − 1.
struct PixelBox {
    Wide left = 0;
    Wide top = 0;
    Wide right = 0;
    Wide bottom = 0;

    bool Empty() const { return left >= right || top >= bottom; }
    bool Within(const PixelBox& outer) const {
        return left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom;
    }
    PixelBox Intersection(const PixelBox& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }
};

// Maps the coordinates of a loaded outline to fixed-point pixels in the target, y up:
// ((xx·x + xy·y)·num ÷ den + dx, (yx·x + yy·y)·num ÷ den + dy), the quotients rounded down.
struct Mapping {
    Wide xx = 1;
    Wide xy = 0;
    Wide yx = 0;
    Wide yy = 1;
    Wide num = 1;
    Wide den = 1;
    Wide dx = 0;
    Wide dy = 0;

    Wide Scale(Wide v) const { return den == 1 ? v * num : FloorDiv(v * num, den); }
    FixPoint Map(const FT_Vector& v) const {
        return {Scale(xx * v.x + xy * v.y) + dx, Scale(yx * v.x + yy * v.y) + dy};
    }
};

// Feeds outline to clipper, every point taken through map; false when FreeType cannot decompose it.
bool DecomposeInto(OutlineClipper& clipper, const FT_Outline& outline, const Mapping& map);

// What the drawing drew. Outline (valid until the next glyph is loaded) is null when the glyph has no ink
// or was not drawn; map takes it to pixels relative to the pen (y up), and low and high are the mapped
// corners of its control box. clipped is the outline as the drawing rasterized it into the canvas
// pixels ClipBox (valid until the clipper starts again; no points when nothing was rasterized), in 26.6
// pixels from clipBox's bottom-left corner.
struct GlyphInk {
    const FT_Outline* outline = nullptr;
    Mapping map;
    FixPoint low;
    FixPoint high;
    FT_Outline clipped{};
    PixelBox clipBox;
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
