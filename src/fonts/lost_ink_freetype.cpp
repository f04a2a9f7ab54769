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
    const Mapping* Map;
    int Shift;
    std::vector<PathStep>* Steps;

    FixPoint At(const FT_Vector& v) const {
        const FixPoint p = Map->Map(v);
        return {p.X >> Shift, p.Y >> Shift};
    }
};

int RecordMoveTo(const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->Steps->push_back({0, {t->At(*to), {}, {}}});
    return 0;
}

int RecordLineTo(const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->Steps->push_back({1, {t->At(*to), {}, {}}});
    return 0;
}

int RecordConicTo(const FT_Vector* control, const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->Steps->push_back({2, {t->At(*control), t->At(*to), {}}});
    return 0;
}

int RecordCubicTo(const FT_Vector* control1, const FT_Vector* control2, const FT_Vector* to, void* user) {
    auto* t = static_cast<RecordTarget*>(user);
    t->Steps->push_back({3, {t->At(*control1), t->At(*control2), t->At(*to)}});
    return 0;
}

constexpr FT_Outline_Funcs kRecordFuncs = {RecordMoveTo, RecordLineTo, RecordConicTo, RecordCubicTo, 0, 0};

PixelBox Shrunk(const PixelBox& box, int shift) {
    return {ShiftFloor(box.Left, shift), ShiftFloor(box.Top, shift), ShiftCeil(box.Right, shift),
            ShiftCeil(box.Bottom, shift)};
}

bool WithinBudget(const PixelBox& box, Wide budget) {
    const Wide width = box.Right - box.Left;
    const Wide height = box.Bottom - box.Top;
    return width <= budget && height <= budget && width * height <= budget;
}

// Gathers, for the pieces of an outline that reach Limit or beyond it (below it, or above it when
// Above) in one coordinate, the span of the other coordinate they do so over (lines exactly, curves by
// their control points) and how often they can cross a line across that span. Coordinates are 26.6;
// Swap makes x the other coordinate.
struct BeyondEdge {
    using Reach = EdgeReach;

    FT_Pos Limit;
    bool Above;
    bool Swap;
    std::vector<Reach>* Reaches;
    FT_Vector Pen{};

    FT_Vector Oriented(const FT_Vector& v) const { return Swap ? FT_Vector{v.y, v.x} : v; }
    bool Beyond(FT_Pos v) const { return Above ? v >= Limit : v <= Limit; }
    void Line(FT_Vector to) {
        to = Oriented(to);
        const bool from = Beyond(Pen.x);
        if (from || Beyond(to.x)) {
            FT_Pos low = from ? Pen.y : to.y;
            FT_Pos high = low;
            if (from && Beyond(to.x)) {
                low = std::min(Pen.y, to.y);
                high = std::max(Pen.y, to.y);
            } else {
                // Where the line crosses Limit, rounded both ways.
                const std::int64_t dy = std::int64_t{to.y} - Pen.y;
                const std::int64_t dx = std::int64_t{to.x} - Pen.x;
                const auto y = static_cast<FT_Pos>(Pen.y + (std::int64_t{Limit} - Pen.x) * dy / dx);
                low = std::min(low, y - 1);
                high = std::max(high, y + 1);
            }
            Reaches->push_back({low, high, 1});
        }
        Pen = to;
    }
    void Curve(std::initializer_list<FT_Vector> points) {
        FT_Pos low = Pen.y;
        FT_Pos high = Pen.y;
        bool beyond = Beyond(Pen.x);
        // A curve whose control points climb (or fall) all the way crosses each line at most once.
        bool up = true;
        bool down = true;
        FT_Pos last = Pen.y;
        for (const FT_Vector& point : points) {
            const FT_Vector p = Oriented(point);
            low = std::min(low, p.y);
            high = std::max(high, p.y);
            beyond = beyond || Beyond(p.x);
            up = up && p.y >= last;
            down = down && p.y <= last;
            last = p.y;
            Pen = p;
        }
        if (beyond) {
            Reaches->push_back({low, high, up || down ? 1 : static_cast<int>(points.size())});
        }
    }
};

int BeyondMoveTo(const FT_Vector* to, void* user) {
    auto* t = static_cast<BeyondEdge*>(user);
    t->Pen = t->Oriented(*to);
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
    const Wide rows = rect.Bottom - rect.Top;
    const Wide columnsOn = span(std::max<Wide>(rect.Left, 0), std::min(rect.Right, width));
    return {span(rect.Left, std::min<Wide>(rect.Right, 0)) * rows,
            columnsOn * span(rect.Top, std::min<Wide>(rect.Bottom, 0)),
            span(std::max(rect.Left, width), rect.Right) * rows,
            columnsOn * span(std::max(rect.Top, height), rect.Bottom)};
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
    : Scale(Wide{1} << shift), Cover(ShiftCeil(extent, shift)), Last(extent - (Cover - 1) * Scale) {
}

PixelBox LostInkCounter::InkBox(const GlyphInk& glyph, Wide baseline) {
    const PixelBox extent{glyph.Low.X, baseline * kFixOne - glyph.High.Y, glyph.High.X,
                          baseline * kFixOne - glyph.Low.Y};
    const PixelBox frame = Around(extent, kDrawMargin);
    if (WithinBudget(frame, kMaxCountedPixels) &&
        (frame.Right - frame.Left + 7) / 8 * (frame.Bottom - frame.Top) <= kMaxRasterBytes) {
        StartRaster(frame);
        RasterizeWhole(glyph, frame, 0, baseline);
        return RasterInkBox();
    }
    return Around(extent, kInkReach);
}

LostInk LostInkCounter::Count(const GlyphInk& glyph, const PixelBox& underline, int x, Wide baseline,
                              int width, int height) {
    const PixelBox canvas{0, 0, width, height};
    const auto clamp = [](Wide v) {
        return detail::Clamp(v, -kMaxBoxCoordinate, kMaxBoxCoordinate);
    };
    const PixelBox line = underline.Empty() ? PixelBox{}
                                            : PixelBox{clamp(underline.Left), clamp(underline.Top),
                                                       clamp(underline.Right), clamp(underline.Bottom)};
    if (glyph.Outline == nullptr) {
        return RectangleLost(line, width, height).Saturated(false);
    }
    // The outline's extent in canvas pixels (fixed point, y down), the pixels its ink can reach and the
    // drawing's frame around it.
    const PixelBox extent{Wide{x} * kFixOne + glyph.Low.X, baseline * kFixOne - glyph.High.Y,
                          Wide{x} * kFixOne + glyph.High.X, baseline * kFixOne - glyph.Low.Y};
    const auto around = [&](int margin) {
        return PixelBox{clamp(ShiftFloor(extent.Left, kFixBits) - margin),
                        clamp(ShiftFloor(extent.Top, kFixBits) - margin),
                        clamp(ShiftCeil(extent.Right, kFixBits) + margin),
                        clamp(ShiftCeil(extent.Bottom, kFixBits) + margin)};
    };
    const PixelBox reach = around(kInkReach);
    if (reach.Within(canvas) || !InkMayLeave(glyph, reach, extent, width, height)) {
        return RectangleLost(line, width, height).Saturated(false);
    }
    const PixelBox frame = around(kDrawMargin);
    PixelBox box = frame;
    if (!line.Empty()) {
        box = {std::min(box.Left, line.Left), std::min(box.Top, line.Top), std::max(box.Right, line.Right),
               std::max(box.Bottom, line.Bottom)};
    }
    int shift = 0;
    if (!WithinBudget(box, kMaxCountedPixels)) {
        while (!WithinBudget(Shrunk(box, shift), kEstimatedPixels)) {
            ++shift;
        }
    }
    if (shift == 0 && (frame.Right - frame.Left + 7) / 8 * (frame.Bottom - frame.Top) <= kMaxRasterBytes) {
        return CountWhole(glyph, frame, line, x, baseline, width, height);
    }
    return CountTiled(glyph, box, reach, line, shift, x, baseline, width, height);
}

bool LostInkCounter::InkMayLeave(const GlyphInk& glyph, const PixelBox& reach, const PixelBox& extent,
                                 int width, int height) {
    if (glyph.Clipped.n_points == 0) {
        return true;
    }
    // Beyond an edge that the outline (the clipper's rounding added) stays half a pixel inside of, no
    // pixel's middle lies in the outline, and no line through pixel middles that crosses it ends beyond
    // it: only a dropout's pixel can lie there.
    const Wide margin = kFixOne / 64;
    const Wide half = kFixOne / 2;
    const bool beyond[4] = {(reach.Left < 0), (reach.Right > width), (reach.Top < 0),
                            (reach.Bottom > height)};
    const bool within[4] = {
        (extent.Left - margin > -half), (extent.Right + margin < Wide{width} * kFixOne + half),
        (extent.Top - margin > -half), (extent.Bottom + margin < Wide{height} * kFixOne + half)};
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
    const auto columnEdge = static_cast<FT_Pos>(((side == 0 ? 0 : Wide{width}) - glyph.ClipBox.Left) * 64);
    const auto rowEdge = static_cast<FT_Pos>((glyph.ClipBox.Bottom - (side == 2 ? 0 : Wide{height})) * 64);
    const BeyondEdge edges[4] = {
        {columnEdge + 33, false, false, &m_reaches},
        {columnEdge - 33, true, false, &m_reaches},
        {rowEdge - 33, true, true, &m_reaches},
        {rowEdge + 33, false, true, &m_reaches},
    };
    BeyondEdge edge = edges[side];
    m_reaches.clear();
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(&glyph.Clipped), &kBeyondFuncs, &edge) != 0) {
        return true;
    }
    const auto middleWithin = [](FT_Pos low, FT_Pos high) {
        return FloorDiv(Wide{high} - 32, 64) >= CeilDiv(Wide{low} - 32, 64);
    };
    for (std::size_t i = 0; i < m_reaches.size(); ++i) {
        const BeyondEdge::Reach& a = m_reaches[i];
        if (a.Crossings > 1 && middleWithin(a.Low, a.High)) {
            return true;
        }
        for (std::size_t j = i + 1; j < m_reaches.size(); ++j) {
            const BeyondEdge::Reach& b = m_reaches[j];
            if (middleWithin(std::max(a.Low, b.Low), std::min(a.High, b.High))) {
                return true;
            }
        }
    }
    return false;
}

void LostInkCounter::RasterizeWhole(const GlyphInk& glyph, const PixelBox& frame, int x, Wide baseline) {
    Mapping map = glyph.Map;
    map.Dx = (Wide{x} - frame.Left) * kFixOne;
    map.Dy = (frame.Bottom - baseline) * kFixOne;
    m_clipper.Begin(static_cast<int>(frame.Right - frame.Left), static_cast<int>(frame.Bottom - frame.Top));
    FT_Outline outline{};
    if (DecomposeInto(m_clipper, *glyph.Outline, map) &&
        m_clipper.Finish(outline, glyph.Outline->flags & ~FT_OUTLINE_OWNER)) {
        RenderRaster(outline);
    }
}

PixelBox LostInkCounter::Around(const PixelBox& extent, int margin) {
    const auto clamp = [](Wide v) {
        return detail::Clamp(v, -kMaxBoxCoordinate, kMaxBoxCoordinate);
    };
    return PixelBox{clamp(ShiftFloor(extent.Left, kFixBits) - margin),
                    clamp(ShiftFloor(extent.Top, kFixBits) - margin),
                    clamp(ShiftCeil(extent.Right, kFixBits) + margin),
                    clamp(ShiftCeil(extent.Bottom, kFixBits) + margin)};
}

PixelBox LostInkCounter::RasterInkBox() const {
    const int width = static_cast<int>(m_rasterBox.Right - m_rasterBox.Left);
    const int height = static_cast<int>(m_rasterBox.Bottom - m_rasterBox.Top);
    PixelBox box{m_rasterBox.Right, m_rasterBox.Bottom, m_rasterBox.Left, m_rasterBox.Top};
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
        box.Left = std::min(box.Left, m_rasterBox.Left + first);
        box.Right = std::max(box.Right, m_rasterBox.Left + last + 1);
        box.Top = std::min(box.Top, m_rasterBox.Top + row);
        box.Bottom = std::max(box.Bottom, m_rasterBox.Top + row + 1);
    }
    return box;
}

LostInk LostInkCounter::CountWhole(const GlyphInk& glyph, const PixelBox& frame, const PixelBox& underline,
                                   int x, Wide baseline, int width, int height) {
    StartRaster(frame);
    const Wide outer = detail::OutlineClipper::kOuterMargin;
    const PixelBox& clip = glyph.ClipBox;
    if (glyph.Clipped.n_points > 0 &&
        frame.Within({clip.Left - outer, clip.Top - outer, clip.Right + outer, clip.Bottom + outer})) {
        // The drawing's clipper kept every piece of the outline, so its outline is the one to move.
        FT_Outline outline = glyph.Clipped;
        const auto dx = static_cast<FT_Pos>((clip.Left - frame.Left) * 64);
        const auto dy = static_cast<FT_Pos>((frame.Bottom - clip.Bottom) * 64);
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
    Mapping map = glyph.Map;
    map.Dx = Wide{x} * kFixOne;
    map.Dy = -baseline * kFixOne;
    RecordTarget target{&map, shift, &m_path};
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(glyph.Outline), &kRecordFuncs, &target) != 0) {
        return RectangleLost(underline, width, height).Saturated(false);
    }
    int flags = glyph.Outline->flags & ~FT_OUTLINE_OWNER;
    PixelBox line = underline;
    if (shift > 0) {
        // An estimate needs neither the finer grid nor the second pass for horizontal dropouts, which
        // take more than half the time. The underline covers the coarse pixels whose centres it covers.
        flags = (flags & ~FT_OUTLINE_HIGH_PRECISION) | FT_OUTLINE_SINGLE_PASS;
        const Wide scale = Wide{1} << shift;
        const auto centred = [&](Wide v) {
            return CeilDiv(2 * v - scale, 2 * scale);
        };
        line = {centred(line.Left), centred(line.Top), centred(line.Right), centred(line.Bottom)};
    }
    const Axis columns(width, shift);
    const Axis rows(height, shift);
    const PixelBox canvas{0, 0, width, height};
    const PixelBox coarse = Shrunk(box, shift);
    const PixelBox coarseReach = Shrunk(reach, shift);
    LostSums lost;
    for (Wide top = coarse.Top; top < coarse.Bottom; top += kTileSize) {
        for (Wide left = coarse.Left; left < coarse.Right; left += kTileSize) {
            const PixelBox tile{left, top, std::min<Wide>(left + kTileSize, coarse.Right),
                                std::min<Wide>(top + kTileSize, coarse.Bottom)};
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
    const PixelBox raster{tile.Left - kTileApron, tile.Top - kTileApron, tile.Right + kTileApron,
                          tile.Bottom + kTileApron};
    StartRaster(raster);
    ClipPath(raster.Left, raster.Bottom, static_cast<int>(raster.Right - raster.Left),
             static_cast<int>(raster.Bottom - raster.Top));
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
        return FixPoint{p.X - dx, p.Y + dy};
    };
    m_clipper.Begin(width, height);
    for (const PathStep& step : m_path) {
        switch (step.Degree) {
        case 0:
            m_clipper.MoveTo(at(step.P[0]));
            break;
        case 1:
            m_clipper.LineTo(at(step.P[0]));
            break;
        case 2:
            m_clipper.ConicTo(at(step.P[0]), at(step.P[1]));
            break;
        default:
            m_clipper.CubicTo(at(step.P[0]), at(step.P[1]), at(step.P[2]));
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
    m_rasterPitch = static_cast<int>((box.Right - box.Left + 7) / 8);
    m_raster.assign(static_cast<std::size_t>(m_rasterPitch) * static_cast<std::size_t>(box.Bottom - box.Top),
                    0);
}

void LostInkCounter::RenderRaster(FT_Outline& outline) {
    if (!Render(outline, static_cast<int>(m_rasterBox.Right - m_rasterBox.Left),
                static_cast<int>(m_rasterBox.Bottom - m_rasterBox.Top), m_rasterPitch, m_raster.data())) {
        std::fill(m_raster.begin(), m_raster.end(), 0);
    }
}

void LostInkCounter::MarkRaster(const PixelBox& rect) {
    if (rect.Empty()) {
        return;
    }
    const int from = static_cast<int>(rect.Left - m_rasterBox.Left);
    const int to = static_cast<int>(rect.Right - m_rasterBox.Left);
    for (Wide row = rect.Top; row < rect.Bottom; ++row) {
        unsigned char* bits =
            m_raster.data() + static_cast<std::ptrdiff_t>(row - m_rasterBox.Top) * m_rasterPitch;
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
        return static_cast<int>(detail::Clamp(v, part.Left, part.Right) -
                                (full ? part.Left : m_rasterBox.Left));
    };
    const int bounds[5] = {column(part.Left), column(0), column(columns.Cover - 1), column(columns.Cover),
                           column(part.Right)};
    std::int64_t counts[4][4] = {};
    for (Wide y = part.Top; y < part.Bottom; ++y) {
        const int row = y < 0 ? 0 : (y >= rows.Cover ? 3 : (y == rows.Cover - 1 ? 2 : 1));
        const unsigned char* bits =
            full ? nullptr
                 : m_raster.data() + static_cast<std::ptrdiff_t>(y - m_rasterBox.Top) * m_rasterPitch;
        for (int group = 0; group < 4; ++group) {
            counts[row][group] +=
                full ? bounds[group + 1] - bounds[group] : CountBits(bits, bounds[group], bounds[group + 1]);
        }
    }
    // A coarse pixel stands for Scale² pixels: those beside the canvas are lost left or right, those
    // within its columns above or below it, those on it not at all.
    const Wide scale = columns.Scale;
    const Wide lastRow = scale - rows.Last;
    for (int row = 0; row < 4; ++row) {
        const std::int64_t* n = counts[row];
        lost.Left += scale * scale * n[0];
        lost.Right += scale * scale * n[3] + scale * (scale - columns.Last) * n[2];
        const Wide within = scale * n[1] + columns.Last * n[2];
        lost.Top += row == 0 ? scale * within : 0;
        lost.Bottom += row == 3 ? scale * within : (row == 2 ? lastRow * within : 0);
    }
}

} // namespace fonts::detail
