#include "text_renderer.h"

#include "face_cache.h"
#include "outline_clipper.h"
#include "wide.h"

#include <fontconfig/fontconfig.h>

#include FT_BITMAP_H
#include FT_DRIVER_H
#include FT_MODULE_H
#include FT_RENDER_H

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <unordered_map>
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
using detail::Strike;
using detail::Wide;

namespace {

// The unhinted path works on design coordinates scaled up by 2^kDesignShift, so that emboldening,
// which FreeType rounds to whole units, stays fine-grained at any size.
constexpr int kDesignShift = 8;
// Design coordinates beyond this come from a broken font; such a glyph is not drawn.
constexpr FT_Pos kMaxDesignCoordinate = FT_Pos{1} << 20;
// The pixels the drawing rasterizes around a glyph's control box (rounded outward), to spare.
constexpr int kDrawMargin = 2;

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

// Lost pixels per side while they are counted, in 128 bits.
struct LostSums {
    Wide Left = 0;
    Wide Top = 0;
    Wide Right = 0;
    Wide Bottom = 0;

    LostSums& operator-=(const LostSums& other) {
        Left -= other.Left;
        Top -= other.Top;
        Right -= other.Right;
        Bottom -= other.Bottom;
        return *this;
    }
    TLostInk Saturated(bool estimated) const {
        TLostInk ink;
        ink.estimated = estimated;
        const auto saturate = [&](Wide v, std::uint64_t& count, std::uint8_t side) {
            count = static_cast<std::uint64_t>(std::min<Wide>(v, std::numeric_limits<std::uint64_t>::max()));
            if (v > detail::BeyondLimit(estimated)) {
                ink.beyond |= side;
            }
        };
        saturate(Left, ink.left, TLostInk::kLeft);
        saturate(Top, ink.top, TLostInk::kTop);
        saturate(Right, ink.right, TLostInk::kRight);
        saturate(Bottom, ink.bottom, TLostInk::kBottom);
        return ink;
    }
};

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

// What DrawGlyph drew. Outline (valid until the next glyph is loaded) is null when the glyph has no ink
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

// One piece of an outline at the counting scale, in fixed-point pixels, y up, (0, 0) at the canvas's
// top-left corner. Degree 0 starts a contour at P[0]; otherwise P[Degree − 1] is the end point.
struct PathStep {
    int Degree = 0;
    FixPoint P[3];
};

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

// Floor and ceiling of v ÷ 2^shift.
Wide ShiftFloor(Wide v, int shift) {
    return v >> shift;
}
Wide ShiftCeil(Wide v, int shift) {
    return -((-v) >> shift);
}

PixelBox Shrunk(const PixelBox& box, int shift) {
    return {ShiftFloor(box.Left, shift), ShiftFloor(box.Top, shift), ShiftCeil(box.Right, shift),
            ShiftCeil(box.Bottom, shift)};
}

bool WithinBudget(const PixelBox& box, Wide budget) {
    const Wide width = box.Right - box.Left;
    const Wide height = box.Bottom - box.Top;
    return width <= budget && height <= budget && width * height <= budget;
}

// How the canvas's pixels split across the coarse columns (or rows) of the counting scale: each coarse
// column is Scale pixels wide, columns 0 … Cover − 1 touch the canvas, the last of them with Last of
// its pixels.
struct Axis {
    Wide Scale;
    Wide Cover;
    Wide Last;

    Axis(Wide extent, int shift)
        : Scale(Wide{1} << shift), Cover(ShiftCeil(extent, shift)), Last(extent - (Cover - 1) * Scale) {}
};

// Gathers, for the pieces of an outline that reach Limit or beyond it (below it, or above it when
// Above) in one coordinate, the span of the other coordinate they do so over (lines exactly, curves by
// their control points) and how often they can cross a line across that span. Coordinates are 26.6;
// Swap makes x the other coordinate.
struct BeyondEdge {
    struct Reach {
        FT_Pos Low;
        FT_Pos High;
        int Crossings;
    };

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

// A hinted glyph as it is drawn (emboldened and slanted as its face choice asks), kept so that drawing
// it again skips loading and hinting, which take a good part of a small glyph's time.
struct HintedGlyph {
    FT_Library Library = nullptr;
    FT_Outline Outline{};
    Wide Advance = 0;

    HintedGlyph() = default;
    HintedGlyph(const HintedGlyph&) = delete;
    HintedGlyph& operator=(const HintedGlyph&) = delete;
    ~HintedGlyph() {
        if (Library != nullptr) {
            FT_Outline_Done(Library, &Outline);
        }
    }
};

struct HintedKey {
    const FaceChoice* Choice;
    std::int64_t Em;
    FT_UInt Index;
    bool operator==(const HintedKey&) const = default;
};

struct HintedKeyHash {
    std::size_t operator()(const HintedKey& key) const {
        const std::size_t choice = std::hash<const void*>()(key.Choice);
        return choice ^ (std::hash<std::int64_t>()(key.Em) * 31 + key.Index) * 0x9E3779B97F4A7C15u;
    }
};

// A glyph of a bitmap strike as its pixels: Width × Height, one byte each (non-zero for ink), row by row;
// its top-left pixel lies Left columns right of the pen and Top rows below the baseline (negative:
// above it).
struct StrikeGlyph {
    std::vector<unsigned char> Ink;
    int Width = 0;
    int Height = 0;
    Wide Left = 0;
    Wide Top = 0;
    Wide Advance = 0;

    bool At(int column, int row) const {
        return Ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(Width) +
                   static_cast<std::size_t>(column)] != 0;
    }
};

struct TextRenderer::Impl {
    int Dpi = kDefaultDpi;
    std::int64_t DefaultHeight = -1;
    FT_Library Library = nullptr;
    std::unique_ptr<detail::FaceCache> Faces;
    detail::OutlineClipper Clipper;
    std::vector<unsigned char> Mono;
    // Counting lost ink: the outline at the counting scale, the raster being counted (the pixels of
    // RasterBox, RasterPitch bytes a row) and DropoutsBeyond's findings.
    std::vector<PathStep> Path;
    std::vector<unsigned char> Raster;
    PixelBox RasterBox;
    int RasterPitch = 0;
    std::vector<BeyondEdge::Reach> Reaches;

    // Hinted glyphs drawn before, valid for one generation of the face cache (whose choices they point
    // at); at most kMaxHintedGlyphs, then it starts afresh.
    static constexpr std::size_t kMaxHintedGlyphs = 512;
    std::unordered_map<HintedKey, HintedGlyph, HintedKeyHash> Hinted;
    std::uint64_t HintedGeneration = 0;

    // The last lookup, by the canvas font's own name: a row of cells asks for the same face ten times.
    std::string LastName;
    image::TFontStyles LastStyle = 0;
    const FaceChoice* Last = nullptr;

    ~Impl() {
        Hinted.clear(); // their outlines belong to the library
        Faces.reset();
        if (Library != nullptr) {
            FT_Done_FreeType(Library);
        }
    }

    const FaceChoice& Choose(const image::TFont& font);
    // The strike of a bitmap face that draws a size in points: the one whose pixel height lies nearest
    // StrikePixelsForSize, the smaller of two as near.
    const Strike& StrikeFor(const FaceChoice& choice, std::int32_t size) const;
    // Loads ch's glyph from the strike; false when the face has no glyph for it or it cannot be loaded.
    bool LoadStrikeGlyph(const Strike& strike, char32_t ch, StrikeGlyph& glyph);
    // The underline of a strike glyph of that advance, the pen at column x and the baseline under row
    // baseline − 1.
    static PixelBox StrikeUnderline(const Strike& strike, Wide x, Wide baseline, Wide advance);
    // DrawCharacter and Measure for a bitmap face: its pixels as they are, each lost one counted.
    TLostInk DrawStrike(image::TBitmap& bitmap, const image::TFont& font, const FaceChoice& choice, int x,
                        int y, char32_t ch);
    TGlyphBox MeasureStrike(const image::TFont& font, const FaceChoice& choice, char32_t ch);
    // The em and the ascent in pixels at which file draws a size in points (0: the default height).
    struct Scale {
        Wide Em;
        Wide Ascent;
    };
    Scale ScaleOf(const FaceFile& file, std::int32_t size) const;
    // The underline's pixels under a glyph of that advance, the pen at column x and the baseline under
    // row baseline − 1: the face's position and thickness, at least one pixel.
    static PixelBox UnderlineStroke(const FaceFile& file, Wide em, Wide x, Wide baseline, Wide advance);
    // The hinted glyph index at em (at most kMaxHintedEm) as choice draws it; null when FreeType cannot
    // load it as an outline.
    const HintedGlyph* FindHinted(const FaceChoice& choice, Wide em, FT_UInt index);
    // Draws the glyph and returns its advance in pixels (0 when it cannot be loaded); ink tells what
    // was drawn.
    Wide DrawGlyph(image::TBitmap& bitmap, const FaceChoice& choice, Wide em, Wide ascent, int x, int y,
                   char32_t ch, image::TColor color, GlyphInk& ink);
    void Rasterize(image::TBitmap& bitmap, const FT_Outline& source, const Mapping& map, int x, int y,
                   Wide ascent, image::TColor color, GlyphInk& ink);
    // The ink of the glyph and of the underline rectangle (empty without one) that lies outside a
    // canvas of width × height pixels, the pen at column x and the baseline under row baseline − 1.
    TLostInk CountLost(const GlyphInk& glyph, const PixelBox& underline, int x, Wide baseline, int width,
                       int height);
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
    TLostInk CountWhole(const GlyphInk& glyph, const PixelBox& frame, const PixelBox& underline, int x,
                        Wide baseline, int width, int height);
    // Counts the glyph at the counting scale 2^shift, a tile of its box at a time.
    TLostInk CountTiled(const GlyphInk& glyph, const PixelBox& box, const PixelBox& reach,
                        const PixelBox& underline, int shift, int x, Wide baseline, int width, int height);
    // Rasterizes a tile of Path (whose ink lies within reach), sets the underline's pixels in it and adds
    // its pixels outside the canvas to lost, all at the counting scale.
    void CountTile(const PixelBox& tile, const PixelBox& reach, const Axis& columns, const Axis& rows,
                   const PixelBox& underline, int flags, LostSums& lost);
    // Starts Clipper on a bitmap of width × height pixels whose first column is column left and whose
    // last row lies above row bottom (at the counting scale, y down), and feeds it Path.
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

const Strike& TextRenderer::Impl::StrikeFor(const FaceChoice& choice, std::int32_t size) const {
    const Wide pixels = StrikePixelsForSize(size, Dpi);
    const Strike* nearest = &choice.Strikes.front();
    const auto distance = [pixels](const Strike& strike) {
        const Wide d = Wide{strike.Pixels} - pixels;
        return d < 0 ? -d : d;
    };
    for (const Strike& strike : choice.Strikes) {
        if (distance(strike) < distance(*nearest)) {
            nearest = &strike;
        }
    }
    return *nearest;
}

bool TextRenderer::Impl::LoadStrikeGlyph(const Strike& strike, char32_t ch, StrikeGlyph& glyph) {
    FaceFile& file = *strike.File;
    FT_Face face = file.Face;
    const FT_UInt index = GlyphIndex(face, ch);
    if (index == 0) {
        return false;
    }
    if (file.SelectedStrike != strike.Index) {
        file.SelectedStrike = -1;
        if (FT_Select_Size(face, strike.Index) != 0) {
            return false;
        }
        file.SelectedStrike = strike.Index;
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0 || face->glyph->format != FT_GLYPH_FORMAT_BITMAP) {
        return false;
    }
    const FT_GlyphSlotRec* slot = face->glyph;
    // Grey levels (deeper BDF fonts, sfnt strikes) are ink from half their range up; packed ones are
    // unpacked to a byte a pixel first.
    FT_Bitmap converted;
    FT_Bitmap_Init(&converted);
    const FT_Bitmap* source = &slot->bitmap;
    if (source->pixel_mode == FT_PIXEL_MODE_GRAY2 || source->pixel_mode == FT_PIXEL_MODE_GRAY4) {
        if (FT_Bitmap_Convert(Library, source, &converted, 1) != 0) {
            FT_Bitmap_Done(Library, &converted);
            return false;
        }
        source = &converted;
    }
    const int width = static_cast<int>(source->width);
    const int height = static_cast<int>(source->rows);
    glyph.Width = width;
    glyph.Height = height;
    glyph.Ink.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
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
            glyph.Ink[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)] = ink ? 1 : 0;
        }
    }
    FT_Bitmap_Done(Library, &converted);
    glyph.Left = slot->bitmap_left;
    glyph.Top = -Wide{slot->bitmap_top};
    glyph.Advance = RoundDiv(Wide{slot->advance.x}, 64);
    return true;
}

PixelBox TextRenderer::Impl::StrikeUnderline(const Strike& strike, Wide x, Wide baseline, Wide advance) {
    const Wide top = baseline + strike.UnderlineTop;
    return {x, top, x + advance, top + strike.UnderlineThickness};
}

TLostInk TextRenderer::Impl::DrawStrike(image::TBitmap& bitmap, const image::TFont& font,
                                        const FaceChoice& choice, int x, int y, char32_t ch) {
    const Strike& strike = StrikeFor(choice, font.Size);
    StrikeGlyph glyph;
    if (!LoadStrikeGlyph(strike, ch, glyph)) {
        return {};
    }
    const Wide baseline = Wide{y} + strike.Ascent;
    const Wide width = bitmap.Width();
    const Wide height = bitmap.Height();
    const PixelBox stroke = (font.Style & image::fsUnderline) != 0 && glyph.Advance > 0
                                ? StrikeUnderline(strike, x, baseline, glyph.Advance)
                                : PixelBox{};
    const auto onCanvas = [&](Wide column, Wide row) {
        return column >= 0 && column < width && row >= 0 && row < height;
    };
    // The underline's pixels, and the glyph's that it does not cover already.
    LostSums lost = RectangleLost(stroke, width, height);
    for (int row = 0; row < glyph.Height; ++row) {
        for (int column = 0; column < glyph.Width; ++column) {
            if (!glyph.At(column, row)) {
                continue;
            }
            const Wide px = Wide{x} + glyph.Left + column;
            const Wide py = baseline + glyph.Top + row;
            if (onCanvas(px, py)) {
                bitmap.SetPixel(static_cast<int>(px), static_cast<int>(py), font.Color);
            } else if (px < stroke.Left || px >= stroke.Right || py < stroke.Top || py >= stroke.Bottom) {
                const LostSums one = RectangleLost({px, py, px + 1, py + 1}, width, height);
                lost.Left += one.Left;
                lost.Top += one.Top;
                lost.Right += one.Right;
                lost.Bottom += one.Bottom;
            }
        }
    }
    const PixelBox shown = stroke.Intersection({0, 0, width, height});
    for (Wide row = shown.Top; row < shown.Bottom; ++row) {
        for (Wide column = shown.Left; column < shown.Right; ++column) {
            bitmap.SetPixel(static_cast<int>(column), static_cast<int>(row), font.Color);
        }
    }
    return lost.Saturated(false);
}

TGlyphBox TextRenderer::Impl::MeasureStrike(const image::TFont& font, const FaceChoice& choice, char32_t ch) {
    const Strike& strike = StrikeFor(choice, font.Size);
    StrikeGlyph glyph;
    if (!LoadStrikeGlyph(strike, ch, glyph)) {
        return {0, 0, 0, 0, strike.Ascent, 0};
    }
    const Wide baseline = strike.Ascent;
    PixelBox box{0, 0, 0, 0};
    for (int row = 0; row < glyph.Height; ++row) {
        for (int column = 0; column < glyph.Width; ++column) {
            if (!glyph.At(column, row)) {
                continue;
            }
            const PixelBox pixel{glyph.Left + column, baseline + glyph.Top + row, glyph.Left + column + 1,
                                 baseline + glyph.Top + row + 1};
            box = box.Empty()
                      ? pixel
                      : PixelBox{std::min(box.Left, pixel.Left), std::min(box.Top, pixel.Top),
                                 std::max(box.Right, pixel.Right), std::max(box.Bottom, pixel.Bottom)};
        }
    }
    if ((font.Style & image::fsUnderline) != 0 && glyph.Advance > 0) {
        const PixelBox stroke = StrikeUnderline(strike, 0, baseline, glyph.Advance);
        box = box.Empty() ? stroke
                          : PixelBox{std::min(box.Left, stroke.Left), std::min(box.Top, stroke.Top),
                                     std::max(box.Right, stroke.Right), std::max(box.Bottom, stroke.Bottom)};
    }
    if (box.Empty()) {
        box = {};
    }
    return {detail::Saturate64(box.Left),   detail::Saturate64(box.Top),  detail::Saturate64(box.Right),
            detail::Saturate64(box.Bottom), detail::Saturate64(baseline), detail::Saturate64(glyph.Advance)};
}

TextRenderer::Impl::Scale TextRenderer::Impl::ScaleOf(const FaceFile& file, std::int32_t size) const {
    std::int64_t height = HeightForSize(size, Dpi);
    if (height == 0) {
        height = DefaultHeight;
    }
    const Wide em = EmForHeight(file, height);
    return {em, RoundDiv(Wide{file.Ascent} * em, file.UnitsPerEm)};
}

PixelBox TextRenderer::Impl::UnderlineStroke(const FaceFile& file, Wide em, Wide x, Wide baseline,
                                             Wide advance) {
    const Wide thickness = std::max<Wide>(RoundDiv(Wide{file.UnderlineThickness} * em, file.UnitsPerEm), 1);
    const Wide top = baseline + RoundDiv(-Wide{file.UnderlineTop} * em, file.UnitsPerEm);
    return {x, top, x + advance, top + thickness};
}

const HintedGlyph* TextRenderer::Impl::FindHinted(const FaceChoice& choice, Wide em, FT_UInt index) {
    if (HintedGeneration != Faces->Generation() || Hinted.size() >= kMaxHintedGlyphs) {
        Hinted.clear();
        HintedGeneration = Faces->Generation();
    }
    const HintedKey key{&choice, static_cast<std::int64_t>(em), index};
    if (const auto found = Hinted.find(key); found != Hinted.end()) {
        return &found->second;
    }
    FaceFile& file = *choice.File;
    FT_Face face = file.Face;
    if (file.SizedEm != em) {
        file.SizedEm = 0;
        if (FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(em)) != 0) {
            return nullptr;
        }
        file.SizedEm = static_cast<std::int64_t>(em);
    }
    if (FT_Load_Glyph(face, index, FT_LOAD_TARGET_MONO | FT_LOAD_NO_BITMAP | FT_LOAD_NO_AUTOHINT) != 0 ||
        face->glyph->format != FT_GLYPH_FORMAT_OUTLINE) {
        return nullptr;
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
    FT_Outline copy{};
    if (FT_Outline_New(Library, static_cast<FT_UInt>(outline.n_points), outline.n_contours, &copy) != 0) {
        throw std::bad_alloc();
    }
    FT_Outline_Copy(&outline, &copy);
    HintedGlyph& glyph = Hinted[key];
    glyph.Library = Library;
    glyph.Outline = copy;
    glyph.Advance = RoundDiv(Wide{face->glyph->metrics.horiAdvance} + strength, 64);
    return &glyph;
}

Wide TextRenderer::Impl::DrawGlyph(image::TBitmap& bitmap, const FaceChoice& choice, Wide em, Wide ascent,
                                   int x, int y, char32_t ch, image::TColor color, GlyphInk& ink) {
    FaceFile& file = *choice.File;
    FT_Face face = file.Face;
    const FT_UInt index = GlyphIndex(face, ch);
    if (index == 0) {
        return 0; // the missing-glyph box is not the character: the cell stays blank and says so
    }
    Mapping map;
    Wide advance = 0;
    if (em <= kMaxHintedEm) {
        const HintedGlyph* glyph = FindHinted(choice, em, index);
        if (glyph == nullptr) {
            return 0;
        }
        map.Num = kFixOne >> 6;
        Rasterize(bitmap, glyph->Outline, map, x, y, ascent, color, ink);
        return glyph->Advance;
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
    Rasterize(bitmap, face->glyph->outline, map, x, y, ascent, color, ink);
    return advance;
}

void TextRenderer::Impl::Rasterize(image::TBitmap& bitmap, const FT_Outline& source, const Mapping& glyphMap,
                                   int x, int y, Wide ascent, image::TColor color, GlyphInk& ink) {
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
    ink.Outline = &source;
    ink.Map = glyphMap;
    ink.Low = low;
    ink.High = high;
    const Wide baseline = Wide{y} + ascent;
    const Wide left = std::max<Wide>(Wide{x} + FloorDiv(low.X, kFixOne) - kDrawMargin, 0);
    const Wide right = std::min<Wide>(Wide{x} + CeilDiv(high.X, kFixOne) + kDrawMargin, bitmap.Width());
    const Wide top = std::max<Wide>(baseline - CeilDiv(high.Y, kFixOne) - kDrawMargin, 0);
    const Wide bottom = std::min<Wide>(baseline - FloorDiv(low.Y, kFixOne) + kDrawMargin, bitmap.Height());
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
    ink.Clipped = outline;
    ink.ClipBox = {left, top, right, bottom};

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

TLostInk TextRenderer::Impl::CountLost(const GlyphInk& glyph, const PixelBox& underline, int x, Wide baseline,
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

bool TextRenderer::Impl::InkMayLeave(const GlyphInk& glyph, const PixelBox& reach, const PixelBox& extent,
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

bool TextRenderer::Impl::DropoutsBeyond(const GlyphInk& glyph, int side, int width, int height) {
    // A dropout's pixel lies beside the span it stands for, on the span's line through pixel middles:
    // beyond an edge only when both ends of the span lie within half a pixel of it (and a 64th more for
    // the rasterizer's rounding). In the clipped outline's coordinates, pixel middles lie at 32 + 64k.
    const auto columnEdge = static_cast<FT_Pos>(((side == 0 ? 0 : Wide{width}) - glyph.ClipBox.Left) * 64);
    const auto rowEdge = static_cast<FT_Pos>((glyph.ClipBox.Bottom - (side == 2 ? 0 : Wide{height})) * 64);
    const BeyondEdge edges[4] = {
        {columnEdge + 33, false, false, &Reaches},
        {columnEdge - 33, true, false, &Reaches},
        {rowEdge - 33, true, true, &Reaches},
        {rowEdge + 33, false, true, &Reaches},
    };
    BeyondEdge edge = edges[side];
    Reaches.clear();
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(&glyph.Clipped), &kBeyondFuncs, &edge) != 0) {
        return true;
    }
    const auto middleWithin = [](FT_Pos low, FT_Pos high) {
        return FloorDiv(Wide{high} - 32, 64) >= CeilDiv(Wide{low} - 32, 64);
    };
    for (std::size_t i = 0; i < Reaches.size(); ++i) {
        const BeyondEdge::Reach& a = Reaches[i];
        if (a.Crossings > 1 && middleWithin(a.Low, a.High)) {
            return true;
        }
        for (std::size_t j = i + 1; j < Reaches.size(); ++j) {
            const BeyondEdge::Reach& b = Reaches[j];
            if (middleWithin(std::max(a.Low, b.Low), std::min(a.High, b.High))) {
                return true;
            }
        }
    }
    return false;
}

void TextRenderer::Impl::RasterizeWhole(const GlyphInk& glyph, const PixelBox& frame, int x, Wide baseline) {
    Mapping map = glyph.Map;
    map.Dx = (Wide{x} - frame.Left) * kFixOne;
    map.Dy = (frame.Bottom - baseline) * kFixOne;
    Clipper.Begin(static_cast<int>(frame.Right - frame.Left), static_cast<int>(frame.Bottom - frame.Top));
    DecomposeTarget target{&map, &Clipper};
    FT_Outline outline{};
    if (FT_Outline_Decompose(const_cast<FT_Outline*>(glyph.Outline), &kDecomposeFuncs, &target) == 0 &&
        Clipper.Finish(outline, glyph.Outline->flags & ~FT_OUTLINE_OWNER)) {
        RenderRaster(outline);
    }
}

PixelBox TextRenderer::Impl::Around(const PixelBox& extent, int margin) {
    const auto clamp = [](Wide v) {
        return detail::Clamp(v, -kMaxBoxCoordinate, kMaxBoxCoordinate);
    };
    return PixelBox{clamp(ShiftFloor(extent.Left, kFixBits) - margin),
                    clamp(ShiftFloor(extent.Top, kFixBits) - margin),
                    clamp(ShiftCeil(extent.Right, kFixBits) + margin),
                    clamp(ShiftCeil(extent.Bottom, kFixBits) + margin)};
}

PixelBox TextRenderer::Impl::RasterInkBox() const {
    const int width = static_cast<int>(RasterBox.Right - RasterBox.Left);
    const int height = static_cast<int>(RasterBox.Bottom - RasterBox.Top);
    PixelBox box{RasterBox.Right, RasterBox.Bottom, RasterBox.Left, RasterBox.Top};
    for (int row = 0; row < height; ++row) {
        const unsigned char* bits = Raster.data() + static_cast<std::ptrdiff_t>(row) * RasterPitch;
        if (std::all_of(bits, bits + RasterPitch, [](unsigned char b) { return b == 0; })) {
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
        box.Left = std::min(box.Left, RasterBox.Left + first);
        box.Right = std::max(box.Right, RasterBox.Left + last + 1);
        box.Top = std::min(box.Top, RasterBox.Top + row);
        box.Bottom = std::max(box.Bottom, RasterBox.Top + row + 1);
    }
    return box;
}

TLostInk TextRenderer::Impl::CountWhole(const GlyphInk& glyph, const PixelBox& frame,
                                        const PixelBox& underline, int x, Wide baseline, int width,
                                        int height) {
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

TLostInk TextRenderer::Impl::CountTiled(const GlyphInk& glyph, const PixelBox& box, const PixelBox& reach,
                                        const PixelBox& underline, int shift, int x, Wide baseline, int width,
                                        int height) {
    Path.clear();
    Mapping map = glyph.Map;
    map.Dx = Wide{x} * kFixOne;
    map.Dy = -baseline * kFixOne;
    RecordTarget target{&map, shift, &Path};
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

void TextRenderer::Impl::CountTile(const PixelBox& tile, const PixelBox& reach, const Axis& columns,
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
    if (Clipper.Finish(outline, flags)) {
        RenderRaster(outline);
    }
    MarkRaster(line);
    AddRasterInk(tile, columns, rows, lost);
}

void TextRenderer::Impl::ClipPath(Wide left, Wide bottom, int width, int height) {
    // Path's y axis points up from the canvas's top edge; the bitmap's from its bottom edge.
    const Wide dx = left * kFixOne;
    const Wide dy = bottom * kFixOne;
    const auto at = [&](const FixPoint& p) {
        return FixPoint{p.X - dx, p.Y + dy};
    };
    Clipper.Begin(width, height);
    for (const PathStep& step : Path) {
        switch (step.Degree) {
        case 0:
            Clipper.MoveTo(at(step.P[0]));
            break;
        case 1:
            Clipper.LineTo(at(step.P[0]));
            break;
        case 2:
            Clipper.ConicTo(at(step.P[0]), at(step.P[1]));
            break;
        default:
            Clipper.CubicTo(at(step.P[0]), at(step.P[1]), at(step.P[2]));
            break;
        }
    }
}

bool TextRenderer::Impl::Render(FT_Outline& outline, int width, int height, int pitch, unsigned char* bits) {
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
    return FT_Outline_Get_Bitmap(Library, &outline, &mono) == 0;
}

void TextRenderer::Impl::StartRaster(const PixelBox& box) {
    RasterBox = box;
    RasterPitch = static_cast<int>((box.Right - box.Left + 7) / 8);
    Raster.assign(static_cast<std::size_t>(RasterPitch) * static_cast<std::size_t>(box.Bottom - box.Top), 0);
}

void TextRenderer::Impl::RenderRaster(FT_Outline& outline) {
    if (!Render(outline, static_cast<int>(RasterBox.Right - RasterBox.Left),
                static_cast<int>(RasterBox.Bottom - RasterBox.Top), RasterPitch, Raster.data())) {
        std::fill(Raster.begin(), Raster.end(), 0);
    }
}

void TextRenderer::Impl::MarkRaster(const PixelBox& rect) {
    if (rect.Empty()) {
        return;
    }
    const int from = static_cast<int>(rect.Left - RasterBox.Left);
    const int to = static_cast<int>(rect.Right - RasterBox.Left);
    for (Wide row = rect.Top; row < rect.Bottom; ++row) {
        unsigned char* bits = Raster.data() + static_cast<std::ptrdiff_t>(row - RasterBox.Top) * RasterPitch;
        for (int bit = from; bit < to; ++bit) {
            bits[bit >> 3] = static_cast<unsigned char>(bits[bit >> 3] | (0x80u >> (bit & 7)));
        }
    }
}

void TextRenderer::Impl::AddRasterInk(const PixelBox& part, const Axis& columns, const Axis& rows,
                                      LostSums& lost, bool full) const {
    if (part.Empty()) {
        return;
    }
    // Columns fall into four groups: left of the canvas, on it, the last one on it (at a coarser scale
    // partly beside it) and right of it; rows likewise into above, on, last and below.
    const auto column = [&](Wide v) {
        return static_cast<int>(detail::Clamp(v, part.Left, part.Right) -
                                (full ? part.Left : RasterBox.Left));
    };
    const int bounds[5] = {column(part.Left), column(0), column(columns.Cover - 1), column(columns.Cover),
                           column(part.Right)};
    std::int64_t counts[4][4] = {};
    for (Wide y = part.Top; y < part.Bottom; ++y) {
        const int row = y < 0 ? 0 : (y >= rows.Cover ? 3 : (y == rows.Cover - 1 ? 2 : 1));
        const unsigned char* bits =
            full ? nullptr : Raster.data() + static_cast<std::ptrdiff_t>(y - RasterBox.Top) * RasterPitch;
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

TextRenderer::TextRenderer(int dpi) : m_impl(std::make_unique<Impl>()) {
    SetDpi(dpi);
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

void TextRenderer::SetDpi(int dpi) {
    m_impl->Dpi = dpi < 1 ? kDefaultDpi : std::min(dpi, kMaxDpi);
    m_impl->DefaultHeight = HeightForSize(kDefaultPoints, m_impl->Dpi);
    if (m_impl->DefaultHeight == 0) {
        m_impl->DefaultHeight = -1;
    }
}

TLostInk TextRenderer::DrawCharacter(image::TCanvas& canvas, int x, int y, char32_t ch) {
    image::TBitmap& bitmap = canvas.Bitmap();
    if (bitmap.Empty()) {
        return {};
    }
    const image::TFont& font = canvas.Font();
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.File == nullptr) {
        return {};
    }
    if (!choice.Strikes.empty()) {
        return m_impl->DrawStrike(bitmap, font, choice, x, y, ch);
    }
    const FaceFile& file = *choice.File;
    const auto [em, ascent] = m_impl->ScaleOf(file, font.Size);
    GlyphInk ink;
    const Wide advance = m_impl->DrawGlyph(bitmap, choice, em, ascent, x, y, ch, font.Color, ink);
    const Wide baseline = Wide{y} + ascent;

    if ((font.Style & image::fsUnderline) == 0 || advance <= 0) {
        return m_impl->CountLost(ink, PixelBox{}, x, baseline, bitmap.Width(), bitmap.Height());
    }
    const PixelBox stroke = Impl::UnderlineStroke(file, em, x, baseline, advance);
    const Wide top = std::max<Wide>(stroke.Top, 0);
    const Wide bottom = std::min<Wide>(stroke.Bottom, bitmap.Height());
    const Wide left = std::max<Wide>(x, 0);
    const Wide right = std::min<Wide>(stroke.Right, bitmap.Width());
    for (Wide row = top; row < bottom; ++row) {
        for (Wide column = left; column < right; ++column) {
            bitmap.SetPixel(static_cast<int>(column), static_cast<int>(row), font.Color);
        }
    }
    return m_impl->CountLost(ink, stroke, x, baseline, bitmap.Width(), bitmap.Height());
}

TGlyphBox TextRenderer::Measure(const image::TFont& font, char32_t ch) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.File == nullptr) {
        return {};
    }
    if (!choice.Strikes.empty()) {
        return m_impl->MeasureStrike(font, choice, ch);
    }
    const FaceFile& file = *choice.File;
    const auto [em, ascent] = m_impl->ScaleOf(file, font.Size);
    // An empty bitmap: the glyph is loaded and placed, and nothing is drawn.
    image::TBitmap nowhere;
    GlyphInk ink;
    const Wide advance = m_impl->DrawGlyph(nowhere, choice, em, ascent, 0, 0, ch, font.Color, ink);
    PixelBox box{0, 0, 0, 0};
    if (ink.Outline != nullptr) {
        const PixelBox extent{ink.Low.X, ascent * kFixOne - ink.High.Y, ink.High.X,
                              ascent * kFixOne - ink.Low.Y};
        const PixelBox frame = Impl::Around(extent, kDrawMargin);
        if (WithinBudget(frame, kMaxCountedPixels) &&
            (frame.Right - frame.Left + 7) / 8 * (frame.Bottom - frame.Top) <= kMaxRasterBytes) {
            m_impl->StartRaster(frame);
            m_impl->RasterizeWhole(ink, frame, 0, ascent);
            box = m_impl->RasterInkBox();
        } else {
            box = Impl::Around(extent, kInkReach);
        }
    }
    if ((font.Style & image::fsUnderline) != 0 && advance > 0) {
        const PixelBox stroke = Impl::UnderlineStroke(file, em, 0, ascent, advance);
        box = box.Empty() ? stroke
                          : PixelBox{std::min(box.Left, stroke.Left), std::min(box.Top, stroke.Top),
                                     std::max(box.Right, stroke.Right), std::max(box.Bottom, stroke.Bottom)};
    }
    if (box.Empty()) {
        box = {};
    }
    const auto narrow = [](Wide v) {
        return detail::Saturate64(v);
    };
    return {narrow(box.Left),   narrow(box.Top), narrow(box.Right),
            narrow(box.Bottom), narrow(ascent),  narrow(advance)};
}

bool TextRenderer::HasGlyph(const image::TFont& font, char32_t ch) {
    const FaceChoice& choice = m_impl->Choose(font);
    if (choice.File == nullptr) {
        return false;
    }
    const FaceFile& file = choice.Strikes.empty() ? *choice.File : *m_impl->StrikeFor(choice, font.Size).File;
    return GlyphIndex(file.Face, ch) != 0;
}

std::vector<std::int64_t> TextRenderer::BitmapSizes(const image::TFont& font) {
    std::vector<std::int64_t> sizes;
    for (const Strike& strike : m_impl->Choose(font).Strikes) {
        sizes.push_back(strike.Pixels);
    }
    return sizes;
}

void TextRenderer::DropCachedFaces() {
    m_impl->Last = nullptr;
    m_impl->Hinted.clear();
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
