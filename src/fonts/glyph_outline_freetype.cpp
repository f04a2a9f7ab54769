// SPDX-License-Identifier: MIT
#include "fonts/glyph_outline_freetype.h"

namespace fonts::detail {

namespace {

// The unhinted path works on design coordinates scaled up by 2^kDesignShift.
constexpr int kDesignShift = 8;
// Design coordinates beyond this come from a broken font; such a glyph is not drawn.
constexpr FT_Pos kMaxDesignCoordinate = FT_Pos{1} << 20;

// Travels through FreeType's untyped user pointer to the four callbacks below; it borrows both
// objects, which need to live only as long as the decomposition call.
struct DecomposeTarget {
    const Mapping* map;
    detail::OutlineClipper* clipper;
};

// Zero tells FreeType to carry on; any other value would stop the walk and make DecomposeInto
// return false.
int MoveToCallback(const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->clipper->MoveTo(t->map->Map(*to));
    return 0;
}

int LineToCallback(const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->clipper->LineTo(t->map->Map(*to));
    return 0;
}

int ConicToCallback(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->clipper->ConicTo(t->map->Map(*control), t->map->Map(*to));
    return 0;
}

int CubicToCallback(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* t = static_cast<DecomposeTarget*>(user);
    t->clipper->CubicTo(t->map->Map(*control1), t->map->Map(*control2), t->map->Map(*to));
    return 0;
}

// The two trailing zeros are FreeType's own shift and offset, left neutral so that Mapping alone
// transforms the points.
constexpr FT_Outline_Funcs kDecomposeFuncs = {
    MoveToCallback, LineToCallback, ConicToCallback, CubicToCallback, 0, 0};

} // namespace

bool DecomposeInto(OutlineClipper& clipper, const FT_Outline& outline, const Mapping& map) {
    DecomposeTarget target{&map, &clipper};
    return FT_Outline_Decompose(const_cast<FT_Outline*>(&outline), &kDecomposeFuncs, &target) == 0;
}

FT_UInt GlyphIndex(FT_Face face, char32_t ch) {
    FT_UInt index = FT_Get_Char_Index(face, ch);
    // Symbol fonts often keep their characters in the private use area, so "A" (0x41) missing at
    // its own code is tried again at 0xF041.
    if (index == 0 && ch < 0x100 && face->charmap != nullptr &&
        face->charmap->encoding == FT_ENCODING_MS_SYMBOL) {
        index = FT_Get_Char_Index(face, 0xF000 + ch);
    }
    return index;
}

bool LoadUnhinted(const FaceChoice& choice, FT_UInt index, Wide em, Mapping& map, Wide& advance) {
    FaceFile& file = *choice.file;
    FT_Face face = file.face;
    if (FT_Load_Glyph(face, index, FT_LOAD_NO_SCALE | FT_LOAD_NO_BITMAP) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return false;
    }
    FT_Outline& outline = face->glyph->outline;
    for (int i = 0; i < outline.n_points; ++i) {
        FT_Vector& v = outline.points[i];
        // Checked before scaling: 2^20 times 2^8 is 2^28, which still fits a 32-bit FT_Pos.
        if (v.x < -kMaxDesignCoordinate || v.x > kMaxDesignCoordinate || v.y < -kMaxDesignCoordinate ||
            v.y > kMaxDesignCoordinate) {
            return false;
        }
        v.x *= FT_Pos{1} << kDesignShift;
        v.y *= FT_Pos{1} << kDesignShift;
    }
    // A 24th of the em in scaled units: for 2048 units per em, 524288 / 24 = 21845, about 85
    // design units.
    const FT_Pos strength = choice.embolden ? static_cast<FT_Pos>((file.unitsPerEm << kDesignShift) / 24) : 0;
    if (strength != 0) {
        FT_Outline_EmboldenXY(&outline, strength, strength);
    }
    // Emboldening the outline leaves the slot's metrics alone, so the advance is widened here by
    // the same strength.
    const Wide design = (Wide{face->glyph->metrics.horiAdvance} << kDesignShift) + strength;
    advance = RoundDiv(design * em, Wide{file.unitsPerEm} << kDesignShift);
    if (choice.slanted) {
        map.xx = choice.matrix.xx;
        map.xy = choice.matrix.xy;
        map.yx = choice.matrix.yx;
        map.yy = choice.matrix.yy;
    } else {
        // Only the diagonal is set, so map must arrive with xy and yx zero, as a default Mapping
        // has them.
        map.xx = map.yy = 0x10000;
    }
    map.num = em * kFixOne;
    // Undoes both the design shift and the matrix's 16 fraction bits: with 2048 units per em and
    // em 100, x = 1024 is stored as 262144 and maps to 50 pixels.
    map.den = Wide{file.unitsPerEm} << (kDesignShift + 16);
    return true;
}

} // namespace fonts::detail
