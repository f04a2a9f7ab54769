// SPDX-License-Identifier: MIT
#pragma once

// Cuts a glyph outline of any size down to the part that can touch a small target, so that FreeType's
// rasterizer only ever sees coordinates near the target. Internal to src/fonts.

#include "fonts/int128.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <cstddef>
#include <type_traits>
#include <vector>

namespace fonts::detail {

// Pixel coordinates in fixed point with kFixBits fraction bits, y growing upward, (0, 0) at the
// bottom-left corner of the target.
inline constexpr int kFixBits = 24;
inline constexpr Wide kFixOne = Wide{1} << kFixBits;

struct FixPoint {
    Wide x = 0;
    Wide y = 0;
};

// Takes closed contours of lines and quadratic and cubic Bézier pieces and keeps the winding number of
// every point of the target and of a margin of kInnerMargin pixels around it:
// - a piece whose control points lie within kOuterMargin pixels of the target is kept as it is;
// - a piece whose control points all lie outside the target and its inner margin (so on one side of
//   it) becomes the straight line between its end points clamped to the margin's border; a path that
//   stays on one side of a box winds around none of its points, and neither does its clamped copy;
// - any other piece is halved (de Casteljau) until one of the two applies.
// Kept pieces are passed on with their 26.6 coordinates rounded from the fixed point, so an outline
// that lies near the target already comes out unchanged.
class OutlineClipper {
public:
    static constexpr int kInnerMargin = 8;
    static constexpr int kOuterMargin = 1024;
    // Halving 2^100 fixed-point units down to kOuterMargin pixels takes about 70 steps; past this
    // depth a piece is clamped like an outside one.
    static constexpr int kMaxDepth = 120;

    using PointCount = decltype(FT_Outline::n_points);
    using ContourEnd = std::remove_pointer_t<decltype(FT_Outline::contours)>;

    // Starts an outline for a target of width × height pixels.
    void Begin(int width, int height);

    void MoveTo(FixPoint to);
    void LineTo(FixPoint to);
    void ConicTo(FixPoint control, FixPoint to);
    void CubicTo(FixPoint control1, FixPoint control2, FixPoint to);

    // Closes the last contour and points outline at the result, valid until the next Begin. False when
    // the result would exceed FreeType's point or contour count.
    bool Finish(FT_Outline& outline, int flags);

private:
    struct Piece {
        int degree;
        FixPoint p[4];
    };
    struct Box {
        Wide left;
        Wide bottom;
        Wide right;
        Wide top;
    };

    void Process(const Piece& piece, int depth);
    void EmitPiece(const Piece& piece);
    void EmitLineTo(FT_Vector to);
    void EmitPoint(FT_Vector point, char tag);
    void CloseContour();
    FT_Vector Clamped(FixPoint p) const;
    bool OnInnerBorder(FT_Pos x, FT_Pos y, bool vertical) const;

    Box m_inner{};
    Box m_outer{};
    FixPoint m_pen;
    std::size_t m_contourStart = 0;
    bool m_overflow = false;
    std::vector<FT_Vector> m_points;
    std::vector<char> m_tags;
    std::vector<ContourEnd> m_contours;
};

} // namespace fonts::detail
