// SPDX-License-Identifier: MIT
#include "fonts/lost_ink_freetype.h"

#include FT_OUTLINE_H

#include <cstring>
#include <initializer_list>

namespace fonts::detail {

namespace {

// Counting lost ink. Up to this many pixels in the glyph's box the count is exact: the glyph is
// rasterized whole, as the drawing would rasterize it on a canvas large enough. Beyond it the outline is
// counted at the scale, a power of two, that brings its box within kEstimatedPixels: fewer, since an
// estimate good to about a per cent needs no more, and the huge sizes it serves stay cheap to draw.
constexpr Wide kMaxCountedPixels = Wide{1} << 20;
constexpr Wide kEstimatedPixels = Wide{1} << 18;
// The whole glyph's raster, in bytes: its rows are whole bytes, so only a glyph a few pixels wide and
// most of the budget tall (which no sane font has) comes near this and is estimated instead.
constexpr Wide kMaxRasterBytes = kMaxCountedPixels / 4;
// A glyph beyond the budget is rasterized a tile at a time, each with an apron of pixels that are
// rasterized but not counted: the rasterizer treats the pixels at a bitmap's edge specially (a dropout
// pixel that would fall outside moves onto the edge).
constexpr int kTileSize = 512;
constexpr int kTileApron = 2;
// The one-bit rasterizer sets the pixels whose centres lie inside the outline and, for a dropout, one
// of the two pixels beside the lost span: no ink lies more than a pixel outside the control box rounded
// outward. (The drawing keeps two pixels to spare; counting wants the bound tight, so that glyphs at
// ordinary sizes have nothing outside the canvas to rasterize.)
constexpr int kInkReach = 1;
// Pixel boxes are clamped to this, which keeps every product of the count within 128 bits.
constexpr Wide kMaxBoxCoordinate = Wide{1} << 60;

struct RecordTarget {
    const Mapping* map;
    int shift;
    std::vector<PathStep>* steps;

    FixPoint At(const FT_Vector& v) const {
        const FixPoint p = map->Map(v);
        return {p.x >> shift, p.y >> shift};
    }
};

int RecordMoveTo(const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->steps->push_back({0, {t->At(*to), {}, {}}});
    return 0;
}

int RecordLineTo(const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->steps->push_back({1, {t->At(*to), {}, {}}});
    return 0;
}

int RecordConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->steps->push_back({2, {t->At(*control), t->At(*to), {}}});
    return 0;
}

int RecordCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->steps->push_back({3, {t->At(*control1), t->At(*control2), t->At(*to)}});
    return 0;
}

constexpr FT_Outline_Funcs kRecordFuncs = {RecordMoveTo, RecordLineTo, RecordConicTo, RecordCubicTo, 0, 0};

PixelBox Shrunk(const PixelBox& box, int shift) {
    return {ShiftFloor(box.left, shift), ShiftFloor(box.top, shift), ShiftCeil(box.right, shift),
            ShiftCeil(box.bottom, shift)};
}

bool WithinBudget(const PixelBox& box, Wide budget) {
    const Wide width = box.right - box.left;
    const Wide height = box.bottom - box.top;
    return width <= budget && height <= budget && width * height <= budget;
}

// Gathers, for the pieces of an outline that reach limit or beyond it (below it, or above it when
// above) in one coordinate, the span of the other coordinate they do so over (lines exactly, curves by
// their control points) and how often they can cross a line across that span. Coordinates are 26.6;
// swap makes x the other coordinate.
struct BeyondEdge {
    using Reach = EdgeReach;

    FT_Pos limit;
    bool above;
    bool swap;
    std::vector<Reach>* reaches;
    FT_Vector pen{};

    FT_Vector Oriented(const FT_Vector& v) const { return swap ? FT_Vector{v.y, v.x} : v; }
    bool Beyond(FT_Pos v) const { return above ? v >= limit : v <= limit; }
    void Line(FT_Vector to) {
        to = Oriented(to);
        const bool from = Beyond(pen.x);
        if (from || Beyond(to.x)) {
            FT_Pos low = from ? pen.y : to.y;
            FT_Pos high = low;
            if (from && Beyond(to.x)) {
                low = std::min(pen.y, to.y);
                high = std::max(pen.y, to.y);
            } else {
                // Where the line crosses limit, rounded both ways.
                const std::int64_t dy = std::int64_t{to.y} - pen.y;
                const std::int64_t dx = std::int64_t{to.x} - pen.x;
                const auto y = static_cast<FT_Pos>(pen.y + (std::int64_t{limit} - pen.x) * dy / dx);
                low = std::min(low, y - 1);
                high = std::max(high, y + 1);
            }
            reaches->push_back({low, high, 1});
        }
        pen = to;
    }
    void Curve(std::initializer_list<FT_Vector> points) {
        FT_Pos low = pen.y;
        FT_Pos high = pen.y;
        bool beyond = Beyond(pen.x);
        // A curve whose control points climb (or fall) all the way crosses each line at most once.
        bool up = true;
        bool down = true;
        FT_Pos last = pen.y;
        for (const FT_Vector& point : points) {
            const FT_Vector p = Oriented(point);
            low = std::min(low, p.y);
            high = std::max(high, p.y);
            beyond = beyond || Beyond(p.x);
            up = up && p.y >= last;
            down = down && p.y <= last;
            last = p.y;
            pen = p;
        }
        if (beyond) {
            reaches->push_back({low, high, up || down ? 1 : static_cast<int>(points.size())});
        }
    }
};

int BeyondMoveTo(const FT_Vector* to, void* user) {
    auto* t = static_cast<BeyondEdge*>(user);
    t->pen = t->Oriented(*to);
    return 0;
}

int BeyondLineTo(const FT_Vector* to, void* user) {
    static_cast<BeyondEdge*>(user)->Line(*to);
    return 0;
}

int BeyondConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    static_cast<BeyondEdge*>(user)->Curve({*control, *to});
    return 0;
}

int BeyondCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    static_cast<BeyondEdge*>(user)->Curve({*control1, *control2, *to});
    return 0;
}

constexpr FT_Outline_Funcs kBeyondFuncs = {BeyondMoveTo, BeyondLineTo, BeyondConicTo, BeyondCubicTo, 0, 0};

// std::popcount is a library call unless the build targets a processor with a population count.
int BitCount(std::uint64_t v) {
    v -= (v >> 1) & 0x5555555555555555u;
    v = (v & 0x3333333333333333u) + ((v >> 2) & 0x3333333333333333u);
    v = (v + (v >> 4)) & 0x0F0F0F0F0F0F0F0Fu;
    return static_cast<int>((v * 0x0101010101010101u) >> 56);
}

} // namespace

// The pixels of a rectangle outside a canvas of width × height pixels, per side.
LostSums RectangleLost(const PixelBox& rect, Wide width, Wide height) {
    if (rect.Empty()) {
        return {};
    }
    const auto span = [](Wide from, Wide to) {
        return std::max<Wide>(to - from, 0);
    };
    const Wide rows = rect.bottom - rect.top;
    const Wide columnsOn = span(std::max<Wide>(rect.left, 0), std::min(rect.right, width));
    return {span(rect.left, std::min<Wide>(rect.right, 0)) * rows,
            columnsOn * span(rect.top, std::min<Wide>(rect.bottom, 0)),
            span(std::max(rect.left, width), rect.right) * rows,
            columnsOn * span(std::max(rect.top, height), rect.bottom)};
}

// Set bits from … to − 1 of a row of bits, the first in the top bit of its first byte.
int CountBits(const unsigned char* row, int from, int to) {
    if (from >= to) {
        return 0;
    }
    const int first = from >> 3;
    const int last = (to - 1) >> 3;
    const unsigned head = 0xFFu >> (from & 7);
    const unsigned tail = (0xFF00u >> (((to - 1) & 7) + 1)) & 0xFFu;
    if (first == last) {
        return BitCount(row[first] & head & tail);
    }
    const std::uint64_t ends = (row[first] & head) | ((row[last] & tail) << 8);
    int count = 0;
    int i = first + 1;
    for (; i + 8 <= last; i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, row + i, sizeof word);
        count += BitCount(word);
    }
    std::uint64_t rest = 0;
    std::memcpy(&rest, row + i, static_cast<std::size_t>(last - i));
    return count + BitCount(rest) + BitCount(ends);
}

Axis::Axis(Wide extent, int shift)
    : scale(Wide{1} << shift), cover(ShiftCeil(extent, shift)), last(extent - (cover - 1) * scale) {
}

PixelBox LostInkCounter::InkBox(const GlyphInk& glyph, Wide baseline) {
    const PixelBox extent{glyph.low.x, baseline * kFixOne - glyph.high.y, glyph.high.x,
                          baseline * kFixOne - glyph.low.y};
    const PixelBox frame = Around(extent, kDrawMargin);
    if (WithinBudget(frame, kMaxCountedPixels) &&
        (frame.right - frame.left + 7) / 8 * (frame.bottom - frame.top) <= kMaxRasterBytes) {
        StartRaster(frame);
        RasterizeWhole(glyph, frame, 0, baseline);
        return RasterInkBox();
    }
    return InkBound(glyph, baseline);
}

PixelBox LostInkCounter::InkBound(const GlyphInk& glyph, Wide baseline) {
    const PixelBox extent{glyph.low.x, baseline * kFixOne - glyph.high.y, glyph.high.x,
                          baseline * kFixOne - glyph.low.y};
    return Around(extent, kInkReach);
}

LostInk LostInkCounter::Count(const GlyphInk& glyph, const PixelBox& underline, int x, Wide baseline,
                              int width, int height) {
    const PixelBox canvas{0, 0, width, height};
    const auto clamp = [](Wide v) {
        return detail::Clamp(v, -kMaxBoxCoordinate, kMaxBoxCoordinate);
    };
    const PixelBox line = underline.Empty() ? PixelBox{}
                                            : PixelBox{clamp(underline.left), clamp(underline.top),
                                                       clamp(underline.right), clamp(underline.bottom)};
    if (glyph.outline == nullptr) {
        return RectangleLost(line, width, height).Saturated(false);
    }
    // The outline's extent in canvas pixels (fixed point, y down), the pixels its ink can reach and the
    // drawing's frame around it.
    const PixelBox extent{Wide{x} * kFixOne + glyph.low.x, baseline * kFixOne - glyph.high.y,
                          Wide{x} * kFixOne + glyph.high.x, baseline * kFixOne - glyph.low.y};
    const auto around = [&](int margin) {
        return PixelBox{clamp(ShiftFloor(extent.left, kFixBits) - margin),
                        clamp(ShiftFloor(extent.top, kFixBits) - margin),
                        clamp(ShiftCeil(extent.right, kFixBits) + margin),
                        clamp(ShiftCeil(extent.bottom, kFixBits) + margin)};
    };
    const PixelBox reach = around(kInkReach);
    if (reach.Within(canvas) || !InkMayLeave(glyph, reach, extent, width, height)) {
        return RectangleLost(line, width, height).Saturated(false);
    }
    const PixelBox frame = around(kDrawMargin);
    PixelBox box = frame;
    if (!line.Empty()) {
        box = {std::min(box.left, line.left), std::min(box.top, line.top), std::max(box.right, line.right),
               std::max(box.bottom, line.bottom)};
    }
    int shift = 0;
    if (!WithinBudget(box, kMaxCountedPixels)) {
        while (!WithinBudget(Shrunk(box, shift), kEstimatedPixels)) {
            ++shift;
        }
    }
    if (shift == 0 && (frame.right - frame.left + 7) / 8 * (frame.bottom - frame.top) <= kMaxRasterBytes) {
        return CountWhole(glyph, frame, line, x, baseline, width, height);
    }
    return CountTiled(glyph, box, reach, line, shift, x, baseline, width, height);
}

bool LostInkCounter::InkMayLeave(const GlyphInk& glyph, const PixelBox& reach, const PixelBox& extent,
                                 int width, int height) {
    if (glyph.clipped.n_points == 0) {
        return true;
    }
    // Beyond an edge that the outline (the clipper's rounding added) stays half a pixel inside of, no
    // pixel's middle lies in the outline, and no line through pixel middles that crosses it ends beyond
    // it: only a dropout's pixel can lie there.
    const Wide margin = kFixOne / 64;
    const Wide half = kFixOne / 2;
    const bool beyond[4] = {(reach.left < 0), (reach.right > width), (reach.top < 0),
                            (reach.bottom > height)};
    const bool within[4] = {
        (extent.left - margin > -half), (extent.right + margin < Wide{width} * kFixOne + half),
        (extent.top - margin > -half), (extent.bottom + margin < Wide{height} * kFixOne + half)};
    for (int side = 0; side < 4; ++side) {
        if (beyond[side] && (!within[side] || DropoutsBeyond(glyph, side, width, height))) {
            return true;
        }
    }
    return false;
}

bool LostInkCounter::DropoutsBeyond(const GlyphInk& glyph, int side, int width, int height) {
    // A dropout's pixel lies beside the span it stands for, on the span's line through pixel middles:
    // beyond an edge only when both ends of the span lie within half a pixel of it (and a 64th more for
    // the rasterizer's rounding). In the clipped outline's coordinates, pixel middles lie at 32 + 64k.
    const auto columnEdge = static_cast<FT_Pos>(((side == 0 ? 0 : Wide{width}) - glyph.clipBox.left) * 64);
    const auto rowEdge = static_cast<FT_Pos>((glyph.clipBox.bottom - (side == 2 ? 0 : Wide{height})) * 64);
    const BeyondEdge edges[4] = {
        {columnEdge + 33, false, false, &m_reaches},
        {columnEdge - 33, true, false, &m_reaches},
        {rowEdge - 33, true, true, &m_reaches},
        {rowEdge + 33, false, true, &m_reaches},
    };
    BeyondEdge edge = edges[side];
    m_reaches.clear();
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(&glyph.clipped), &kBeyondFuncs, &edge) != 0) {
        return true;
    }
    const auto middleWithin = [](FT_Pos low, FT_Pos high) {
        return FloorDiv(Wide{high} - 32, 64) >= CeilDiv(Wide{low} - 32, 64);
    };
    for (std::size_t i = 0; i < m_reaches.size(); ++i) {
        const BeyondEdge::Reach& a = m_reaches[i];
        if (a.crossings > 1 && middleWithin(a.low, a.high)) {
            return true;
        }
        for (std::size_t j = i + 1; j < m_reaches.size(); ++j) {
            const BeyondEdge::Reach& b = m_reaches[j];
            if (middleWithin(std::max(a.low, b.low), std::min(a.high, b.high))) {
                return true;
            }
        }
    }
    return false;
}

void LostInkCounter::RasterizeWhole(const GlyphInk& glyph, const PixelBox& frame, int x, Wide baseline) {
    Mapping map = glyph.map;
    map.dx = (Wide{x} - frame.left) * kFixOne;
    map.dy = (frame.bottom - baseline) * kFixOne;
    m_clipper.Begin(static_cast<int>(frame.right - frame.left), static_cast<int>(frame.bottom - frame.top));
    FT_Outline outline{};
    if (DecomposeInto(m_clipper, *glyph.outline, map) &&
        m_clipper.Finish(outline, glyph.outline->flags & ~FT_OUTLINE_OWNER)) {
        RenderRaster(outline);
    }
}

PixelBox LostInkCounter::Around(const PixelBox& extent, int margin) {
    const auto clamp = [](Wide v) {
        return detail::Clamp(v, -kMaxBoxCoordinate, kMaxBoxCoordinate);
    };
    return PixelBox{clamp(ShiftFloor(extent.left, kFixBits) - margin),
                    clamp(ShiftFloor(extent.top, kFixBits) - margin),
                    clamp(ShiftCeil(extent.right, kFixBits) + margin),
                    clamp(ShiftCeil(extent.bottom, kFixBits) + margin)};
}

PixelBox LostInkCounter::RasterInkBox() const {
    const int width = static_cast<int>(m_rasterBox.right - m_rasterBox.left);
    const int height = static_cast<int>(m_rasterBox.bottom - m_rasterBox.top);
    PixelBox box{m_rasterBox.right, m_rasterBox.bottom, m_rasterBox.left, m_rasterBox.top};
    for (int row = 0; row < height; ++row) {
        const unsigned char* bits = m_raster.data() + static_cast<std::ptrdiff_t>(row) * m_rasterPitch;
        if (std::all_of(bits, bits + m_rasterPitch, [](unsigned char b) { return b == 0; })) {
            continue;
        }
        int first = 0;
        while (first < width && (bits[first >> 3] & (0x80u >> (first & 7))) == 0) {
            ++first;
        }
        int last = width - 1;
        while (last > first && (bits[last >> 3] & (0x80u >> (last & 7))) == 0) {
            --last;
        }
        box.left = std::min(box.left, m_rasterBox.left + first);
        box.right = std::max(box.right, m_rasterBox.left + last + 1);
        box.top = std::min(box.top, m_rasterBox.top + row);
        box.bottom = std::max(box.bottom, m_rasterBox.top + row + 1);
    }
    return box;
}

LostInk LostInkCounter::CountWhole(const GlyphInk& glyph, const PixelBox& frame, const PixelBox& underline,
                                   int x, Wide baseline, int width, int height) {
    StartRaster(frame);
    const Wide outer = detail::OutlineClipper::kOuterMargin;
    const PixelBox& clip = glyph.clipBox;
    if (glyph.clipped.n_points > 0 &&
        frame.Within({clip.left - outer, clip.top - outer, clip.right + outer, clip.bottom + outer})) {
        // The drawing's clipper kept every piece of the outline, so its outline is the one to move.
        FT_Outline outline = glyph.clipped;
        const auto dx = static_cast<FT_Pos>((clip.left - frame.left) * 64);
        const auto dy = static_cast<FT_Pos>((frame.bottom - clip.bottom) * 64);
        FT_Outline_Translate(&outline, dx, dy);
        RenderRaster(outline);
        FT_Outline_Translate(&outline, -dx, -dy);
    } else {
        RasterizeWhole(glyph, frame, x, baseline);
    }
    // The underline adds its pixels beyond the frame, and within it those that are not ink already.
    const PixelBox shared = underline.Intersection(frame);
    LostSums lost = RectangleLost(underline, width, height);
    lost -= RectangleLost(shared, width, height);
    MarkRaster(shared);
    AddRasterInk(frame, Axis(width, 0), Axis(height, 0), lost);
    return lost.Saturated(false);
}

LostInk LostInkCounter::CountTiled(const GlyphInk& glyph, const PixelBox& box, const PixelBox& reach,
                                   const PixelBox& underline, int shift, int x, Wide baseline, int width,
                                   int height) {
    m_path.clear();
    Mapping map = glyph.map;
    map.dx = Wide{x} * kFixOne;
    map.dy = -baseline * kFixOne;
    RecordTarget target{&map, shift, &m_path};
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(glyph.outline), &kRecordFuncs, &target) != 0) {
        return RectangleLost(underline, width, height).Saturated(false);
    }
    int flags = glyph.outline->flags & ~FT_OUTLINE_OWNER;
    PixelBox line = underline;
    if (shift > 0) {
        // An estimate needs neither the finer grid nor the second pass for horizontal dropouts, which
        // take more than half the time. The underline covers the coarse pixels whose centres it covers.
        flags = (flags & ~FT_OUTLINE_HIGH_PRECISION) | FT_OUTLINE_SINGLE_PASS;
        const Wide scale = Wide{1} << shift;
        const auto centred = [&](Wide v) {
            return CeilDiv(2 * v - scale, 2 * scale);
        };
        line = {centred(line.left), centred(line.top), centred(line.right), centred(line.bottom)};
    }
    const Axis columns(width, shift);
    const Axis rows(height, shift);
    const PixelBox canvas{0, 0, width, height};
    const PixelBox coarse = Shrunk(box, shift);
    const PixelBox coarseReach = Shrunk(reach, shift);
    LostSums lost;
    for (Wide top = coarse.top; top < coarse.bottom; top += kTileSize) {
        for (Wide left = coarse.left; left < coarse.right; left += kTileSize) {
            const PixelBox tile{left, top, std::min<Wide>(left + kTileSize, coarse.right),
                                std::min<Wide>(top + kTileSize, coarse.bottom)};
            if (shift > 0 || !tile.Within(canvas)) {
                CountTile(tile, coarseReach, columns, rows, line, flags, lost);
            }
        }
    }
    return lost.Saturated(shift > 0);
}

void LostInkCounter::CountTile(const PixelBox& tile, const PixelBox& reach, const Axis& columns,
                               const Axis& rows, const PixelBox& underline, int flags, LostSums& lost) {
    const PixelBox line = underline.Intersection(tile);
    if (tile.Intersection(reach).Empty()) {
        AddRasterInk(line, columns, rows, lost, true);
        return;
    }
    const PixelBox raster{tile.left - kTileApron, tile.top - kTileApron, tile.right + kTileApron,
                          tile.bottom + kTileApron};
    StartRaster(raster);
    ClipPath(raster.left, raster.bottom, static_cast<int>(raster.right - raster.left),
             static_cast<int>(raster.bottom - raster.top));
    FT_Outline outline{};
    if (m_clipper.Finish(outline, flags)) {
        RenderRaster(outline);
    }
    MarkRaster(line);
    AddRasterInk(tile, columns, rows, lost);
}

void LostInkCounter::ClipPath(Wide left, Wide bottom, int width, int height) {
    // m_path's y axis points up from the canvas's top edge; the bitmap's from its bottom edge.
    const Wide dx = left * kFixOne;
    const Wide dy = bottom * kFixOne;
    const auto at = [&](const FixPoint& p) {
        return FixPoint{p.x - dx, p.y + dy};
    };
    m_clipper.Begin(width, height);
    for (const PathStep& step : m_path) {
        switch (step.degree) {
        case 0:
            m_clipper.MoveTo(at(step.p[0]));
            break;
        case 1:
            m_clipper.LineTo(at(step.p[0]));
            break;
        case 2:
            m_clipper.ConicTo(at(step.p[0]), at(step.p[1]));
            break;
        default:
            m_clipper.CubicTo(at(step.p[0]), at(step.p[1]), at(step.p[2]));
            break;
        }
    }
}

bool LostInkCounter::Render(FT_Outline& outline, int width, int height, int pitch, unsigned char* bits) {
    if (outline.n_points == 0) {
        return true;
    }
    FT_Bitmap mono{};
    mono.rows = static_cast<unsigned>(height);
    mono.width = static_cast<unsigned>(width);
    mono.pitch = pitch;
    mono.buffer = bits;
    mono.num_grays = 2;
    mono.pixel_mode = FT_PIXEL_MODE_MONO;
    return FT_Outline_Get_Bitmap(m_library, &outline, &mono) == 0;
}

void LostInkCounter::StartRaster(const PixelBox& box) {
    m_rasterBox = box;
    m_rasterPitch = static_cast<int>((box.right - box.left + 7) / 8);
    m_raster.assign(static_cast<std::size_t>(m_rasterPitch) * static_cast<std::size_t>(box.bottom - box.top),
                    0);
}

void LostInkCounter::RenderRaster(FT_Outline& outline) {
    if (!Render(outline, static_cast<int>(m_rasterBox.right - m_rasterBox.left),
                static_cast<int>(m_rasterBox.bottom - m_rasterBox.top), m_rasterPitch, m_raster.data())) {
        std::fill(m_raster.begin(), m_raster.end(), 0);
    }
}

void LostInkCounter::MarkRaster(const PixelBox& rect) {
    if (rect.Empty()) {
        return;
    }
    const int from = static_cast<int>(rect.left - m_rasterBox.left);
    const int to = static_cast<int>(rect.right - m_rasterBox.left);
    for (Wide row = rect.top; row < rect.bottom; ++row) {
        unsigned char* bits =
            m_raster.data() + static_cast<std::ptrdiff_t>(row - m_rasterBox.top) * m_rasterPitch;
        for (int bit = from; bit < to; ++bit) {
            bits[bit >> 3] = static_cast<unsigned char>(bits[bit >> 3] | (0x80u >> (bit & 7)));
        }
    }
}

void LostInkCounter::AddRasterInk(const PixelBox& part, const Axis& columns, const Axis& rows, LostSums& lost,
                                  bool full) const {
    if (part.Empty()) {
        return;
    }
    // Columns fall into four groups: left of the canvas, on it, the last one on it (at a coarser scale
    // partly beside it) and right of it; rows likewise into above, on, last and below.
    const auto column = [&](Wide v) {
        return static_cast<int>(detail::Clamp(v, part.left, part.right) -
                                (full ? part.left : m_rasterBox.left));
    };
    const int bounds[5] = {column(part.left), column(0), column(columns.cover - 1), column(columns.cover),
                           column(part.right)};
    std::int64_t counts[4][4] = {};
    for (Wide y = part.top; y < part.bottom; ++y) {
        const int row = y < 0 ? 0 : (y >= rows.cover ? 3 : (y == rows.cover - 1 ? 2 : 1));
        const unsigned char* bits =
            full ? nullptr
                 : m_raster.data() + static_cast<std::ptrdiff_t>(y - m_rasterBox.top) * m_rasterPitch;
        for (int group = 0; group < 4; ++group) {
            counts[row][group] +=
                full ? bounds[group + 1] - bounds[group] : CountBits(bits, bounds[group], bounds[group + 1]);
        }
    }
    // A coarse pixel stands for Scale² pixels: those beside the canvas are lost left or right, those
    // within its columns above or below it, those on it not at all.
    const Wide scale = columns.scale;
    const Wide lastRow = scale - rows.last;
    for (int row = 0; row < 4; ++row) {
        const std::int64_t* n = counts[row];
        lost.left += scale * scale * n[0];
        lost.right += scale * scale * n[3] + scale * (scale - columns.last) * n[2];
        const Wide within = scale * n[1] + columns.last * n[2];
        lost.top += row == 0 ? scale * within : 0;
        lost.bottom += row == 3 ? scale * within : (row == 2 ? lastRow * within : 0);
    }
}

} // namespace fonts::detail
