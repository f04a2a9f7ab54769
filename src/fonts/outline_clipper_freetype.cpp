// SPDX-License-Identifier: MIT
#include "fonts/outline_clipper_freetype.h"

#include <algorithm>
#include <limits>

namespace fonts::detail {

namespace {

// Turns a path of lines and curves into an FT_Outline whose coordinates stay near a target of
// given size. Begin sets the two margin boxes, the MoveTo, LineTo, ConicTo and CubicTo calls
// follow in path order, and Finish hands out the result. Each piece goes from m_pen through
// Process, which keeps, clamps or halves it, and then through the Emit methods into the point and
// tag vectors. Once m_overflow is set, no further point is added and Finish fails.
constexpr int kPosShift = kFixBits - 6; // fixed point to 26.6

// Rounds to the nearest 26.6 unit, halves upward: the shift is 18, so 1.5 units (393216) plus
// 131072 gives 2, and −1.5 units gives −1.
FT_Pos ToPos(Wide v) {
    return static_cast<FT_Pos>((v + (Wide{1} << (kPosShift - 1))) >> kPosShift);
}

FT_Vector ToVector(FixPoint p) {
    return {ToPos(p.x), ToPos(p.y)};
}

// The shift rounds down, also for negative sums. Both halves of a split take the same computed
// point, so they still meet exactly.
FixPoint Mid(FixPoint a, FixPoint b) {
    return {(a.x + b.x) >> 1, (a.y + b.y) >> 1};
}

bool operator==(const FT_Vector& a, const FT_Vector& b) {
    return a.x == b.x && a.y == b.y;
}

} // namespace

// For a width of 100 the inner box runs from −8 to 108 pixels and the outer one from −1024 to
// 1124. Clearing the vectors invalidates the outline an earlier Finish filled in.
void OutlineClipper::Begin(int width, int height) {
    const Wide inner = Wide{kInnerMargin} * kFixOne;
    const Wide outer = Wide{kOuterMargin} * kFixOne;
    const Wide right = Wide{width} * kFixOne;
    const Wide top = Wide{height} * kFixOne;
    m_inner = {-inner, -inner, right + inner, top + inner};
    m_outer = {-outer, -outer, right + outer, top + outer};
    m_pen = {};
    m_contourStart = 0;
    m_overflow = false;
    m_points.clear();
    m_tags.clear();
    m_contours.clear();
}

// Adds no point itself; the start point comes with the first piece, so a move without pieces
// leaves no contour.
void OutlineClipper::MoveTo(FixPoint to) {
    CloseContour();
    m_pen = to;
}

void OutlineClipper::LineTo(FixPoint to) {
    Process({1, {m_pen, to, {}, {}}}, 0);
    m_pen = to;
}

void OutlineClipper::ConicTo(FixPoint control, FixPoint to) {
    Process({2, {m_pen, control, to, {}}}, 0);
    m_pen = to;
}

void OutlineClipper::CubicTo(FixPoint control1, FixPoint control2, FixPoint to) {
    Process({3, {m_pen, control1, control2, to}}, 0);
    m_pen = to;
}

bool OutlineClipper::Finish(FT_Outline& outline, int flags) {
    // Has to come before the overflow test, since closing the last contour can itself set
    // m_overflow.
    CloseContour();
    if (m_overflow) {
        return false;
    }
    outline.n_points = static_cast<PointCount>(m_points.size());
    outline.n_contours = static_cast<decltype(outline.n_contours)>(m_contours.size());
    outline.points = m_points.data();
    outline.tags = m_tags.data();
    outline.contours = m_contours.data();
    outline.flags = flags;
    return true;
}

// NOLINTNEXTLINE(misc-no-recursion): each call halves the piece, and depth bounds the halving
void OutlineClipper::Process(const Piece& piece, int depth) {
    if (m_overflow) {
        return;
    }
    const int last = piece.degree;
    // The box of the control points encloses the whole curve, so the tests below hold for each
    // point of it, not just for its ends.
    Box box{piece.p[0].x, piece.p[0].y, piece.p[0].x, piece.p[0].y};
    for (int i = 1; i <= last; ++i) {
        box.left = std::min(box.left, piece.p[i].x);
        box.right = std::max(box.right, piece.p[i].x);
        box.bottom = std::min(box.bottom, piece.p[i].y);
        box.top = std::max(box.top, piece.p[i].y);
    }
    if (box.left >= m_outer.left && box.right <= m_outer.right && box.bottom >= m_outer.bottom &&
        box.top <= m_outer.top) {
        EmitPiece(piece);
        return;
    }
    // The comparisons are strict: a piece that touches the inner border is not apart. Neither is
    // one that passes a corner diagonally while its box overlaps the inner box; it gets halved
    // further.
    const bool apart = box.right < m_inner.left || box.left > m_inner.right || box.top < m_inner.bottom ||
                       box.bottom > m_inner.top;
    if (apart || depth >= kMaxDepth) {
        // The start is emitted too, because the piece before may have ended at an unclamped point;
        // EmitLineTo drops it when it repeats the last one.
        EmitLineTo(Clamped(piece.p[0]));
        EmitLineTo(Clamped(piece.p[last]));
        return;
    }
    Piece first{piece.degree, {}};
    Piece second{piece.degree, {}};
    const FixPoint* p = piece.p;
    switch (piece.degree) {
    case 1: {
        const FixPoint m = Mid(p[0], p[1]);
        first.p[0] = p[0];
        first.p[1] = m;
        second.p[0] = m;
        second.p[1] = p[1];
        break;
    }
    case 2: {
        const FixPoint a = Mid(p[0], p[1]);
        const FixPoint b = Mid(p[1], p[2]);
        const FixPoint m = Mid(a, b);
        first.p[0] = p[0];
        first.p[1] = a;
        first.p[2] = m;
        second.p[0] = m;
        second.p[1] = b;
        second.p[2] = p[2];
        break;
    }
    default: {
        const FixPoint a = Mid(p[0], p[1]);
        const FixPoint b = Mid(p[1], p[2]);
        const FixPoint c = Mid(p[2], p[3]);
        const FixPoint ab = Mid(a, b);
        const FixPoint bc = Mid(b, c);
        const FixPoint m = Mid(ab, bc);
        first.p[0] = p[0];
        first.p[1] = a;
        first.p[2] = ab;
        first.p[3] = m;
        second.p[0] = m;
        second.p[1] = bc;
        second.p[2] = c;
        second.p[3] = p[3];
        break;
    }
    }
    // The first half goes first, so that points come out in path order.
    Process(first, depth + 1);
    Process(second, depth + 1);
}

// The end of a curve skips EmitLineTo: its control points need an on-curve point after them, even
// one equal to the point before.
void OutlineClipper::EmitPiece(const Piece& piece) {
    EmitLineTo(ToVector(piece.p[0]));
    switch (piece.degree) {
    case 1:
        EmitLineTo(ToVector(piece.p[1]));
        return;
    case 2:
        EmitPoint(ToVector(piece.p[1]), FT_CURVE_TAG_CONIC);
        EmitPoint(ToVector(piece.p[2]), FT_CURVE_TAG_ON);
        return;
    default:
        EmitPoint(ToVector(piece.p[1]), FT_CURVE_TAG_CUBIC);
        EmitPoint(ToVector(piece.p[2]), FT_CURVE_TAG_CUBIC);
        EmitPoint(ToVector(piece.p[3]), FT_CURVE_TAG_ON);
        return;
    }
}

void OutlineClipper::EmitLineTo(FT_Vector to) {
    const std::size_t count = m_points.size() - m_contourStart;
    if (count == 0) {
        EmitPoint(to, FT_CURVE_TAG_ON);
        return;
    }
    const FT_Vector last = m_points.back();
    if (last == to) {
        return;
    }
    // Runs of clamped pieces walk along the border of the margin; points in a row on one border line
    // merge, which keeps far-away detail from costing points.
    const std::size_t n = m_points.size();
    // Counting from the contour's start keeps the merge from reaching into the previous contour,
    // and the tags keep it from removing a curve's control point.
    if (count >= 2 && m_tags[n - 1] == FT_CURVE_TAG_ON && m_tags[n - 2] == FT_CURVE_TAG_ON) {
        const FT_Vector before = m_points[n - 2];
        const bool vertical = before.x == last.x && last.x == to.x && OnInnerBorder(to.x, 0, true);
        const bool horizontal = before.y == last.y && last.y == to.y && OnInnerBorder(0, to.y, false);
        if (vertical || horizontal) {
            // The path went out along the border and came straight back, which encloses nothing,
            // so the far point goes. A partial return such as 10, 50, 30 becomes 10, 30 in the
            // other branch.
            if (before == to) {
                m_points.pop_back();
                m_tags.pop_back();
            } else {
                m_points.back() = to;
            }
            return;
        }
    }
    EmitPoint(to, FT_CURVE_TAG_ON);
}

void OutlineClipper::EmitPoint(FT_Vector point, char tag) {
    if (m_overflow) {
        return;
    }
    // The limit is that of n_points, so the cast in Finish can't cut the count off.
    if (m_points.size() >= static_cast<std::size_t>(std::numeric_limits<PointCount>::max())) {
        m_overflow = true;
        return;
    }
    m_points.push_back(point);
    m_tags.push_back(tag);
}

void OutlineClipper::CloseContour() {
    const std::size_t count = m_points.size() - m_contourStart;
    if (count < 2) {
        // A lone point encloses nothing.
        m_points.resize(m_contourStart);
        m_tags.resize(m_contourStart);
    } else if (m_contours.size() >= static_cast<std::size_t>(std::numeric_limits<PointCount>::max())) {
        m_overflow = true;
    } else if (!m_overflow) {
        // FreeType wants the index of a contour's last point: contours of 4 and 3 points end at 3
        // and 6. It joins the last point to the first by itself, so no closing line is added.
        m_contours.push_back(static_cast<ContourEnd>(m_points.size() - 1));
    }
    m_contourStart = m_points.size();
}

// With a target 10 pixels wide, x = 500 pixels lands on 18 pixels, which is 1152 in 26.6.
FT_Vector OutlineClipper::Clamped(FixPoint p) const {
    return ToVector({Clamp(p.x, m_inner.left, m_inner.right), Clamp(p.y, m_inner.bottom, m_inner.top)});
}

bool OutlineClipper::OnInnerBorder(FT_Pos x, FT_Pos y, bool vertical) const {
    if (vertical) {
        // Compares after rounding to 26.6, the form in which the points were emitted. The borders
        // are whole pixels, so they convert exactly.
        return x == ToPos(m_inner.left) || x == ToPos(m_inner.right);
    }
    return y == ToPos(m_inner.bottom) || y == ToPos(m_inner.top);
}

} // namespace fonts::detail
