// SPDX-License-Identifier: MIT
#pragma once

// Counting the ink of a glyph that falls outside the canvas, per side, without a glyph-sized bitmap:
// exactly up to a budget of pixels, estimated from a coarser raster beyond it. Internal to src/fonts.

#include "fonts/glyph_outline_freetype.h"
#include "fonts/int128.h"
#include "fonts/outline_clipper_freetype.h"
#include "fonts/text_renderer.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

namespace fonts::detail {

// Lost pixels per side while they are counted, in 128 bits.
struct LostSums {
    Wide left = 0;
    Wide top = 0;
    Wide right = 0;
    Wide bottom = 0;

    LostSums& operator-=(const LostSums& other) {
        left -= other.left;
        top -= other.top;
        right -= other.right;
        bottom -= other.bottom;
        return *this;
    }
    LostInk Saturated(bool estimated) const {
        LostInk ink;
        ink.estimated = estimated;
        const auto saturate = [&](Wide v, std::uint64_t& count, std::uint8_t side) {
            count = static_cast<std::uint64_t>(std::min<Wide>(v, std::numeric_limits<std::uint64_t>::max()));
            if (v > detail::BeyondLimit(estimated)) {
                ink.beyond |= side;
            }
        };
        saturate(left, ink.left, LostInk::kLeft);
        saturate(top, ink.top, LostInk::kTop);
        saturate(right, ink.right, LostInk::kRight);
        saturate(bottom, ink.bottom, LostInk::kBottom);
        return ink;
    }
};

// The pixels of a rectangle outside a canvas of width × height pixels, per side.
LostSums RectangleLost(const PixelBox& rect, Wide width, Wide height);

// Set bits from … to − 1 of a row of bits, the first in the top bit of its first byte.
int CountBits(const unsigned char* row, int from, int to);

// Floor and ceiling of v ÷ 2^shift.
constexpr Wide ShiftFloor(Wide v, int shift) {
    return v >> shift;
}
constexpr Wide ShiftCeil(Wide v, int shift) {
    return -((-v) >> shift);
}

// How the canvas's pixels split across the coarse columns (or rows) of the counting scale: each coarse
// column is scale pixels wide, columns 0 … cover − 1 touch the canvas, the last of them with last of
// its pixels.
struct Axis {
    Wide scale;
    Wide cover;
    Wide last;

    Axis(Wide extent, int shift);
};

// One piece of an outline at the counting scale, in fixed-point pixels, y up, (0, 0) at the canvas's
// top-left corner. degree 0 starts a contour at p[0]; otherwise p[degree − 1] is the end point.
struct PathStep {
    int degree = 0;
    FixPoint p[3];
};

// A span of one coordinate over which pieces of an outline reach beyond an edge, and how often they can
// cross a line across it.
struct EdgeReach {
    FT_Pos low;
    FT_Pos high;
    int crossings;
};

// Counts for the FreeType renderer; its raster and the outline it records are kept between glyphs.
class LostInkCounter {
public:
    explicit LostInkCounter(FT_Library library) : m_library(library) {}

    // The ink of the drawn glyph and of the underline rectangle (empty without one) that lies outside a
    // canvas of width × height pixels, the pen at column x and the baseline under row baseline − 1.
    LostInk Count(const GlyphInk& glyph, const PixelBox& underline, int x, Wide baseline, int width,
                  int height);
    // Where the drawing puts the ink of the glyph (whose Outline is not null), the pen at column 0 and
    // the baseline under row baseline − 1: exact while the glyph's frame is within the budget (it is
    // rasterized as the drawing rasterizes it), else the box of its outline rounded outward and grown by
    // the pixel a dropout can add. Empty when it has no ink.
    PixelBox InkBox(const GlyphInk& glyph, Wide baseline);
    // The outer bound InkBox gives beyond the budget, for any glyph: no pixel of its ink lies outside.
    static PixelBox InkBound(const GlyphInk& glyph, Wide baseline);

private:
    // Whether any ink of the drawn glyph can lie outside the canvas, given the pixels it can reach and
    // the extent of its outline in canvas pixels (fixed point, y down).
    bool InkMayLeave(const GlyphInk& glyph, const PixelBox& reach, const PixelBox& extent, int width,
                     int height);
    // Whether a dropout of the drawing's clipped outline can put a pixel beyond one edge of the canvas
    // (side 0 left, 1 right, 2 top, 3 bottom), when the outline itself stays within half a pixel of it.
    bool DropoutsBeyond(const GlyphInk& glyph, int side, int width, int height);
    // Rasterizes the glyph whole into the raster, which StartRaster made hold frame, as the drawing would
    // on a canvas holding frame, the pen at column x and the baseline under row baseline − 1.
    void RasterizeWhole(const GlyphInk& glyph, const PixelBox& frame, int x, Wide baseline);
    // The frame around the glyph's outline (fixed point, y down) in which the drawing rasterizes it.
    static PixelBox Around(const PixelBox& extent, int margin);
    // The box of the raster's ink pixels; empty when it has none.
    PixelBox RasterInkBox() const;
    // Counts the glyph rasterized whole into frame, as the drawing would on a canvas holding frame.
    LostInk CountWhole(const GlyphInk& glyph, const PixelBox& frame, const PixelBox& underline, int x,
                       Wide baseline, int width, int height);
    // Counts the glyph at the counting scale 2^shift, a tile of its box at a time.
    LostInk CountTiled(const GlyphInk& glyph, const PixelBox& box, const PixelBox& reach,
                       const PixelBox& underline, int shift, int x, Wide baseline, int width, int height);
    // Rasterizes a tile of m_path (whose ink lies within reach), sets the underline's pixels in it and adds
    // its pixels outside the canvas to lost, all at the counting scale.
    void CountTile(const PixelBox& tile, const PixelBox& reach, const Axis& columns, const Axis& rows,
                   const PixelBox& underline, int flags, LostSums& lost);
    // Starts m_clipper on a bitmap of width × height pixels whose first column is column left and whose
    // last row lies above row bottom (at the counting scale, y down), and feeds it m_path.
    void ClipPath(Wide left, Wide bottom, int width, int height);
    // Rasterizes an outline into a one-bit bitmap; false when the rasterizer fails.
    bool Render(FT_Outline& outline, int width, int height, int pitch, unsigned char* bits);
    // Makes the raster hold box, cleared; RenderRaster rasterizes an outline (26.6, y up from the
    // bottom-left corner of box) into it and clears it again when the rasterizer fails.
    void StartRaster(const PixelBox& box);
    void RenderRaster(FT_Outline& outline);
    // Sets the pixels of rect, which lies within the raster.
    void MarkRaster(const PixelBox& rect);
    // Adds the ink pixels of part that lie outside the canvas to lost: those of the raster, which holds
    // part, or all of part when full.
    void AddRasterInk(const PixelBox& part, const Axis& columns, const Axis& rows, LostSums& lost,
                      bool full = false) const;

    FT_Library m_library;
    OutlineClipper m_clipper;
    // The outline at the counting scale, the raster being counted (the pixels of m_rasterBox,
    // m_rasterPitch bytes a row) and DropoutsBeyond's findings.
    std::vector<PathStep> m_path;
    std::vector<unsigned char> m_raster;
    PixelBox m_rasterBox;
    int m_rasterPitch = 0;
    std::vector<EdgeReach> m_reaches;
};

} // namespace fonts::detail
