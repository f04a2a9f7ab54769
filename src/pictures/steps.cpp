// SPDX-License-Identifier: MIT
#include "pictures/steps.h"

#include "glyphs/rotate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <numeric>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <utility>

namespace pictures {

namespace {

using image::TBitmap;
using image::TColor;
using image::TPixelFormat;

// Bytes per pixel in a pf24bit row. The channels lie blue, green, red, which is why ComposeOver
// writes p.b to out[0] and Grey gives in[0] the small blue weight.
constexpr int kRgbBytes = 3;

// Position of a pixel in an unpadded row-by-row array. The casts come before the product so that
// it is worked out in size_t: 65535 · 65536 would overflow an int. With x = 0 it gives the start
// of row y.
std::size_t Index(int x, int y, int width) {
    return static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x);
}

// The bitmap itself when it is 24 bits, else a 24-bit copy held in spare.
const TBitmap& As24Bit(const TBitmap& bitmap, TBitmap& spare) {
    // The result refers either to bitmap or to spare, so both must outlive every use of it.
    // Callers keep spare as a local next to the reference.
    if (bitmap.PixelFormat() == TPixelFormat::pf24bit) {
        return bitmap;
    }
    // SetPixelFormat converts in place, so the copy has to come first to leave the caller's bitmap
    // as it was.
    spare = bitmap;
    spare.SetPixelFormat(TPixelFormat::pf24bit);
    return spare;
}

// The brush holds fill while SetSize makes the pixels and is put back to white before the bitmap
// is handed out. OneBitFrom, Trim and Scale draw just part of the area and count on fill in the
// rest, so the brush must be set before the size.
TBitmap NewBitmap(TPixelFormat format, int width, int height, TColor fill) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(format);
    bitmap.Canvas().Brush().Color = fill;
    bitmap.SetSize(width, height);
    bitmap.Canvas().Brush().Color = image::kWhite;
    return bitmap;
}

// One-bit rows: bit 7 of byte 0 is the leftmost pixel, a set bit white.
constexpr std::uint8_t BitOf(int x) {
    // For x = 10 the pixel is in byte 10 >> 3 = 1, and 10 & 7 = 2 gives 0x80 >> 2 = 0x20.
    return static_cast<std::uint8_t>(0x80U >> (x & 7));
}
bool IsInk(const std::uint8_t* row, int x) {
    return (row[x >> 3] & BitOf(x)) == 0;
}
// Clearing the bit leaves the other seven pixels of the byte alone, and doing it twice does no
// harm, unlike MarkInk.
void PutInk(std::uint8_t* row, int x) {
    row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] & ~BitOf(x));
}
// The same without a branch, for the dithers, whose ink falls unpredictably: a white pixel's bit is
// cleared when ink is true.
void MarkInk(std::uint8_t* row, int x, bool ink) {
    // The exclusive or toggles the bit, so each pixel may be marked at most once, on a row that is
    // still white; a second mark with ink would turn it white again. For x = 10 the shift is 7 − 2
    // = 5, which toggles 0x20.
    row[x >> 3] = static_cast<std::uint8_t>(row[x >> 3] ^ (static_cast<unsigned>(ink) << (7 - (x & 7))));
}

// A one-bit bitmap of the grey levels' size, white, with ink wherever isInk(x, y, value) says so.
template <class IsInkAt>
TBitmap OneBitFrom(const GreyLevels& grey, IsInkAt&& isInkAt) {
    TBitmap bitmap = NewBitmap(TPixelFormat::pf1bit, grey.width, grey.height, image::kWhite);
    for (int y = 0; y < grey.height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        // Grey values are packed with no gap between rows, so their rows are found by width, while
        // the rows of the bitmap are asked for through ScanLine.
        const std::uint8_t* values = grey.values.data() + Index(0, y, grey.width);
        for (int x = 0; x < grey.width; ++x) {
            if (isInkAt(x, y, values[x])) {
                PutInk(row, x);
            }
        }
    }
    return bitmap;
}

// --- Scaling -----------------------------------------------------------------------------------------

// Floor division, for offsets that may be negative.
std::int64_t FloorHalf(std::int64_t value) {
    // Plain division rounds towards zero, which would make −3 / 2 equal −1. Here −3 gives −((3 +
    // 1) / 2) = −2, so odd differences round the same way on both sides of zero.
    return value >= 0 ? value / 2 : -((-value + 1) / 2);
}

// n · target / limit rounded to the nearest, halves up; n, target and limit are positive.
std::int64_t RoundedShare(std::int64_t n, std::int64_t target, std::int64_t limit) {
    // Adding limit to the doubled product is adding a half before the division, without fractions:
    // n = 1, target = 5, limit = 2 is 2.5 and gives (10 + 2) / 4 = 3.
    return (2 * n * target + limit) / (2 * limit);
}

// The size the picture is scaled to before it is placed on the canvas. Filling can make it far larger
// than the canvas (a column of 65536 pixels filling a row of as many is 2³² tall), hence 64 bits.
struct Extent {
    std::int64_t width = 0;
    std::int64_t height = 0;
};

// Fit and Fill pin one side to the canvas and derive the other from the aspect. A 200 × 100
// picture on a 100 × 100 canvas has across = 10000 and down = 20000: Fit pins the width and gives
// 100 × 50, Fill pins the height and gives 200 × 100. All four lengths must be positive, since
// width and height become divisors.
Extent ScaledSize(std::int64_t width, std::int64_t height, std::int64_t canvasWidth,
                  std::int64_t canvasHeight, ScaleMode mode) {
    // Comparing canvasWidth / width with canvasHeight / height by cross products keeps the test
    // exact, so equal aspects are recognised as equal.
    const std::int64_t across = canvasWidth * height; // compares the two aspects
    const std::int64_t down = canvasHeight * width;
    switch (mode) {
    case ScaleMode::Stretch:
        return {canvasWidth, canvasHeight};
    case ScaleMode::None:
        return {width, height};
    case ScaleMode::Fit:
        if (across <= down) {
            // The lower bound matters for very thin pictures: 1000 × 1 fitted to a width of 100
            // has a height of 0.1, which rounds to 0 and would leave nothing to draw. It becomes 1
            // instead.
            return {canvasWidth,
                    std::clamp<std::int64_t>(RoundedShare(height, canvasWidth, width), 1, canvasHeight)};
        }
        return {std::clamp<std::int64_t>(RoundedShare(width, canvasHeight, height), 1, canvasWidth),
                canvasHeight};
    case ScaleMode::Fill:
        if (across >= down) {
            // Fill has to cover the whole canvas, so the derived side is not allowed below the
            // canvas side.
            return {canvasWidth, std::max(RoundedShare(height, canvasWidth, width), canvasHeight)};
        }
        return {std::max(RoundedShare(width, canvasHeight, height), canvasWidth), canvasHeight};
    }
    // Reached just by a value outside the enumerators, which is then treated as Stretch.
    return {canvasWidth, canvasHeight};
}

enum class Side { Start, Middle, End };

// Splits the nine alignments into one choice per axis, so that Offset can serve both. An alignment
// that names no horizontal side, such as Top, is in the middle here.
Side HorizontalSide(Align align) {
    switch (align) {
    case Align::TopLeft:
    case Align::Left:
    case Align::BottomLeft:
        return Side::Start;
    case Align::Top:
    case Align::Centre:
    case Align::Bottom:
        return Side::Middle;
    case Align::TopRight:
    case Align::Right:
    case Align::BottomRight:
        return Side::End;
    }
    return Side::Middle;
}

// The counterpart of HorizontalSide for the other axis: Left and Right name no vertical side and
// so count as the middle.
Side VerticalSide(Align align) {
    switch (align) {
    case Align::TopLeft:
    case Align::Top:
    case Align::TopRight:
        return Side::Start;
    case Align::Left:
    case Align::Centre:
    case Align::Right:
        return Side::Middle;
    case Align::BottomLeft:
    case Align::Bottom:
    case Align::BottomRight:
        return Side::End;
    }
    return Side::Middle;
}

// Where a scaled length starts on a canvas line; negative when it is cut at the start.
std::int64_t Offset(std::int64_t canvas, std::int64_t scaled, Side side) {
    // With a canvas of 100 and a scaled length of 150, Middle gives −25 and End −50. When the
    // difference is odd the start gets the smaller margin or the larger cut: 5 spare pixels split
    // 2 and 3, while 5 surplus pixels are cut 3 at the start and 2 at the end.
    switch (side) {
    case Side::Start:
        return 0;
    case Side::Middle:
        return FloorHalf(canvas - scaled);
    case Side::End:
        return canvas - scaled;
    }
    return 0;
}

// The source pixels each output pixel of one axis takes, with integer weights that sum to total for
// every output pixel. Output pixels run over a visible range of the scaled length only, so a picture
// filled far beyond the canvas costs no more than the canvas.
struct Taps {
    std::vector<int> first;          // per output pixel: its first source pixel
    std::vector<int> count;          // … how many it takes
    std::vector<std::size_t> offset; // … where its weights start in weights
    // The weights of all output pixels one after another; output k owns count[k] of them from
    // offset[k] on.
    std::vector<std::uint32_t> weights;
    // The divisor that turns a weighted sum back into a pixel value. It stays 1 for the
    // nearest-pixel case, where each output has a single weight of 1.
    std::uint32_t total = 1;
};

// Output pixels [from, to) of source length n scaled to s.
Taps AxisTaps(int n, std::int64_t s, std::int64_t from, std::int64_t to) {
    // Enlarging repeats source pixels and shrinking averages them. Equal lengths take the
    // averaging path, where g = n makes total 1 and gives each output its own source pixel with
    // weight 1, an exact copy.
    Taps taps;
    const auto outputs = static_cast<std::size_t>(to - from);
    taps.first.reserve(outputs);
    taps.count.reserve(outputs);
    taps.offset.reserve(outputs);
    if (s > n) {
        // Nearest: output i takes source floor((i + ½) · n / s).
        for (std::int64_t i = from; i < to; ++i) {
            // Doubling both sides keeps the half in integers. Two pixels scaled to five take
            // sources 0, 0, 1, 1, 1: output 2 gives 5 · 2 / 10 = 1. The numerator is 64 bits wide
            // because i can run far past the int range when filling.
            taps.first.push_back(static_cast<int>((2 * i + 1) * n / (2 * s)));
            taps.count.push_back(1);
            taps.offset.push_back(taps.weights.size());
            taps.weights.push_back(1);
        }
        return taps;
    }
    // Area: in units of 1/s of a source pixel, output i covers [i·n, (i + 1)·n) and source j covers
    // [j·s, (j + 1)·s); every boundary is a multiple of gcd(n, s), which divides the weights down.
    const std::int64_t g = std::gcd(std::int64_t{n}, s);
    // Each output covers n units, so its weights sum to n / g. Five pixels scaled to two have g =
    // 1 and total 5: output 0 covers [0, 5) and weighs sources 0, 1, 2 by 2, 2, 1; output 1 covers
    // [5, 10) and weighs sources 2, 3, 4 by 1, 2, 2.
    taps.total = static_cast<std::uint32_t>(n / g);
    for (std::int64_t i = from; i < to; ++i) {
        const std::int64_t begin = i * n;
        const std::int64_t end = begin + n;
        const std::int64_t firstSource = begin / s;
        // end is exclusive, hence the − 1. Without it an output that stops exactly on a source
        // boundary would take one more source pixel with weight 0, which past the last output
        // would lie outside the picture.
        const std::int64_t lastSource = (end - 1) / s;
        taps.first.push_back(static_cast<int>(firstSource));
        taps.count.push_back(static_cast<int>(lastSource - firstSource + 1));
        taps.offset.push_back(taps.weights.size());
        for (std::int64_t j = firstSource; j <= lastSource; ++j) {
            const std::int64_t overlap = std::min((j + 1) * s, end) - std::max(j * s, begin);
            taps.weights.push_back(static_cast<std::uint32_t>(overlap / g));
        }
    }
    return taps;
}

// One source row summed into the output columns, three channels each: Σ weight · value.
void SumRow(const std::uint8_t* source, const Taps& columns, std::uint32_t* sums) {
    // No sum exceeds columns.total · 255, and total is at most the source width, so 32 bits are
    // enough for widths up to 2²⁴. The result is left undivided; Resample divides once, after the
    // rows are weighed as well.
    const std::size_t outputs = columns.first.size();
    for (std::size_t k = 0; k < outputs; ++k) {
        const std::uint8_t* p = source + std::ptrdiff_t{kRgbBytes} * columns.first[k];
        const std::uint32_t* w = columns.weights.data() + columns.offset[k];
        const int count = columns.count[k];
        std::uint32_t b = 0;
        std::uint32_t g = 0;
        std::uint32_t r = 0;
        if (count > 2) {
            // The pixels inside an output pixel all weigh the same: add them, then weigh once.
            std::uint32_t innerB = 0;
            std::uint32_t innerG = 0;
            std::uint32_t innerR = 0;
            const std::uint8_t* q = p + kRgbBytes;
            for (int i = 1; i < count - 1; ++i, q += kRgbBytes) {
                innerB += q[0];
                innerG += q[1];
                innerR += q[2];
            }
            // Every source pixel between the first and the last lies wholly inside the output
            // pixel, so AxisTaps gave each the same weight s / g, and w[1] stands for them all.
            // This holds just for weights built that way, and w[1] is an inner weight only when
            // count is above 2.
            const std::uint32_t inner = w[1];
            b = innerB * inner;
            g = innerG * inner;
            r = innerR * inner;
        }
        b += w[0] * p[0];
        g += w[0] * p[1];
        r += w[0] * p[2];
        // With a single source pixel the first is also the last, and it must not be added twice.
        if (count > 1) {
            const std::uint8_t* last = p + std::ptrdiff_t{kRgbBytes} * (count - 1);
            const std::uint32_t lastWeight = w[count - 1];
            b += lastWeight * last[0];
            g += lastWeight * last[1];
            r += lastWeight * last[2];
        }
        sums[3 * k] = b;
        sums[3 * k + 1] = g;
        sums[3 * k + 2] = r;
    }
}

// Draws source, scaled to scaled, onto the part of canvas from (left, top) on that the canvas holds.
void Resample(const TBitmap& source, Extent scaled, std::int64_t left, std::int64_t top, TBitmap& canvas) {
    // Clips the scaled picture to the canvas. With left = −25 and a scaled width of 150 on a
    // canvas of 100, x0 is 0 and x1 is min(125, 100) = 100. Canvas pixels outside the clipped area
    // keep their background.
    const auto x0 = static_cast<int>(std::max<std::int64_t>(left, 0));
    const auto x1 = static_cast<int>(std::min<std::int64_t>(left + scaled.width, canvas.Width()));
    const auto y0 = static_cast<int>(std::max<std::int64_t>(top, 0));
    const auto y1 = static_cast<int>(std::min<std::int64_t>(top + scaled.height, canvas.Height()));
    if (x0 >= x1 || y0 >= y1) {
        return;
    }
    // Subtracting left and top turns canvas positions into positions in the scaled picture: in the
    // example above, canvas columns 0 to 100 are scaled columns 25 to 125. Both bitmaps must be 24
    // bits, since SumRow and the output loop step by kRgbBytes.
    const Taps columns = AxisTaps(source.Width(), scaled.width, x0 - left, x1 - left);
    const Taps rows = AxisTaps(source.Height(), scaled.height, y0 - top, y1 - top);
    // The weights multiply across the two axes, so the divisor is the product of both totals,
    // which can outgrow 32 bits.
    const std::uint64_t total = std::uint64_t{columns.total} * rows.total;

    const auto outputs = static_cast<std::size_t>(x1 - x0);
    std::vector<std::uint32_t> sums(3 * outputs);
    std::vector<std::uint64_t> accumulated(3 * outputs);
    // The sums of a row don't depend on its vertical weight, so they can be reused. That helps
    // when enlarging, where several output rows repeat one source row, and when shrinking, where a
    // source row on a boundary counts in two outputs. −1 matches no row, so the first one is
    // summed.
    int summedRow = -1; // the source row sums holds, kept for the next output row that shares it
    for (int y = y0; y < y1; ++y) {
        const auto k = static_cast<std::size_t>(y - y0);
        // The sums below are added up per output row, so what the previous row left must be
        // cleared first.
        std::fill(accumulated.begin(), accumulated.end(), 0);
        for (int i = 0; i < rows.count[k]; ++i) {
            const int sourceRow = rows.first[k] + i;
            if (sourceRow != summedRow) {
                SumRow(source.ScanLine(sourceRow), columns, sums.data());
                summedRow = sourceRow;
            }
            const std::uint64_t weight = rows.weights[rows.offset[k] + static_cast<std::size_t>(i)];
            for (std::size_t c = 0; c < 3 * outputs; ++c) {
                accumulated[c] += weight * sums[c];
            }
        }
        std::uint8_t* out = canvas.ScanLine(y) + std::ptrdiff_t{kRgbBytes} * x0;
        for (std::size_t c = 0; c < 3 * outputs; ++c) {
            // The one rounding of both axes together, so no error builds up between the passes.
            // Values 10 and 11 with equal weights and a total of 2 accumulate 21, and (42 + 2) / 4
            // = 11.
            out[c] = static_cast<std::uint8_t>((2 * accumulated[c] + total) / (2 * total)); // halves up
        }
    }
}

// --- Dithering ---------------------------------------------------------------------------------------

// The linear-light brightness of each stored grey value: the sRGB curve undone.
const std::array<float, 256>& LinearLight() {
    // Built on the first call and shared from then on, so pow runs once per grey value rather than
    // once per pixel. The table rises from 0 to 1, and half brightness falls between grey 187 and
    // 188, well above the middle value 128.
    static const std::array<float, 256> table = [] {
        std::array<float, 256> values{};
        for (int v = 0; v < 256; ++v) {
            const double c = v / 255.0;
            values[static_cast<std::size_t>(v)] =
                static_cast<float>(c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
        }
        return values;
    }();
    return table;
}

// Each pixel becomes ink (0) or white (1), whichever is nearer in linear light, and the error goes
// to four neighbours not yet visited. The shares 7, 3, 5 and 1 sixteenths add up to the whole, so
// average brightness is kept apart from what falls off the edges.
TBitmap FloydSteinberg(const GreyLevels& grey) {
    const std::array<float, 256>& light = LinearLight();
    // Errors of this row and the next, one spare cell at each end for what falls off the picture.
    const auto cells = static_cast<std::size_t>(grey.width) + 2;
    std::vector<float> errorsHere(cells, 0.0F);
    std::vector<float> errorsBelow(cells, 0.0F);
    TBitmap bitmap = NewBitmap(TPixelFormat::pf1bit, grey.width, grey.height, image::kWhite);
    for (int y = 0; y < grey.height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        const std::uint8_t* values = grey.values.data() + Index(0, y, grey.width);
        float* here = errorsHere.data() + 1; // here[-1] and here[width] are the spare cells
        float* below = errorsBelow.data() + 1;
        // Rows run alternately left to right and right to left, so that errors don't drift towards
        // one side in the whole picture. The neighbours below are addressed through step, which
        // mirrors the pattern along with the direction.
        const int step = y % 2 == 0 ? 1 : -1;
        int x = step > 0 ? 0 : grey.width - 1;
        float ahead = 0.0F; // the 7/16 the pixel before passed on, kept out of memory
        for (int done = 0; done < grey.width; ++done, x += step) {
            const float value = light[values[x]] + here[x] + ahead;
            const bool white = value >= 0.5F;
            MarkInk(row, x, !white);
            // Positive after ink, negative after white: a value of 0.6 turns white and passes on
            // −0.4, which makes its neighbours more likely to be ink.
            const float error = value - (white ? 1.0F : 0.0F);
            ahead = error * (7.0F / 16.0F);
            below[x - step] += error * (3.0F / 16.0F);
            below[x] += error * (5.0F / 16.0F);
            below[x + step] += error * (1.0F / 16.0F);
        }
        // What was gathered below becomes the current row, and the old row is cleared to gather
        // for the one after. The buffers trade places, so here and below have to be taken afresh
        // in each row, as the top of the loop does.
        std::swap(errorsHere, errorsBelow);
        std::fill(errorsBelow.begin(), errorsBelow.end(), 0.0F);
    }
    return bitmap;
}

// Spreads six eighths of the error and drops the other two, which gives stronger contrast than
// passing on all of it: a value of 0.4 becomes ink, six neighbours get 0.05 each and 0.1 is lost.
// All rows run left to right.
TBitmap Atkinson(const GreyLevels& grey) {
    const std::array<float, 256>& light = LinearLight();
    // Errors of this row and the two below; one spare cell before and two after each row.
    const auto cells = static_cast<std::size_t>(grey.width) + 3;
    std::array<std::vector<float>, 3> errors{std::vector<float>(cells, 0.0F), std::vector<float>(cells, 0.0F),
                                             std::vector<float>(cells, 0.0F)};
    TBitmap bitmap = NewBitmap(TPixelFormat::pf1bit, grey.width, grey.height, image::kWhite);
    for (int y = 0; y < grey.height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        const std::uint8_t* values = grey.values.data() + Index(0, y, grey.width);
        float* here = errors[0].data() + 1; // [-1] and [width], [width + 1] are the spare cells
        float* next = errors[1].data() + 1;
        float* after = errors[2].data() + 1;
        for (int x = 0; x < grey.width; ++x) {
            const float value = light[values[x]] + here[x];
            const bool white = value >= 0.5F;
            MarkInk(row, x, !white);
            const float eighth = (value - (white ? 1.0F : 0.0F)) / 8.0F;
            here[x + 1] += eighth;
            here[x + 2] += eighth;
            next[x - 1] += eighth;
            next[x] += eighth;
            next[x + 1] += eighth;
            after[x] += eighth;
        }
        // Moves both lower rows up by one and brings the used row to the end, where it is cleared
        // to serve as the new second row below. Without the clearing, old errors would count again
        // two rows later.
        std::rotate(errors.begin(), errors.begin() + 1, errors.end());
        std::fill(errors[2].begin(), errors[2].end(), 0.0F);
    }
    return bitmap;
}

// Compares each pixel with a threshold from a tiled matrix, so unlike the error-spreading dithers
// each pixel is decided on its own. n must be a power of two, for the mask below and for the size
// of BayerMatrix's result.
TBitmap Ordered(const GreyLevels& grey, int n) {
    // For every cell of the matrix the least grey value that is white there: the light table rises, so
    // comparing grey values is comparing brightness.
    const std::vector<int> matrix = BayerMatrix(n);
    const std::array<float, 256>& light = LinearLight();
    std::vector<int> leastWhite(matrix.size());
    for (std::size_t i = 0; i < matrix.size(); ++i) {
        // The half centres the limits between 0 and 1, both excluded, so grey 0 is ink and grey
        // 255 white in every cell. For n = 4, matrix value 0 gives 0.5 / 16 = 0.03125, first
        // exceeded by grey 50, and matrix value 15 gives 0.96875, first exceeded by grey 252.
        const double limit = (matrix[i] + 0.5) / static_cast<double>(n * n);
        int v = 0;
        while (v < 256 && !(static_cast<double>(light[static_cast<std::size_t>(v)]) > limit)) {
            ++v;
        }
        leastWhite[i] = v;
    }
    const int mask = n - 1;
    return OneBitFrom(grey, [&](int x, int y, std::uint8_t value) {
        // For a power of two, x & mask is x modulo n, which repeats the matrix across the picture.
        const int cell = (y & mask) * n + (x & mask);
        return value < leastWhite[static_cast<std::size_t>(cell)];
    });
}

// --- Parsing -----------------------------------------------------------------------------------------

template <class Value, std::size_t kCount>
std::optional<Value> Lookup(const std::string& text,
                            const std::array<std::pair<std::string_view, Value>, kCount>& names) {
    // The match is exact, so case and spaces count: "Fit" doesn't find "fit". The caller decides
    // what a missing name means.
    for (const auto& [name, value] : names) {
        if (text == name) {
            return value;
        }
    }
    return std::nullopt;
}

// A whole number of decimal digits only, no sign, within int.
std::optional<int> ParseWhole(std::string_view text) {
    // The digits are checked first because from_chars by itself would accept a leading minus and
    // would stop quietly at the first other character. Leading zeros pass: "007" is 7.
    if (text.empty() || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return std::nullopt;
    }
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // After the digit check this catches numbers too large for an int, such as 99999999999.
    if (error != std::errc() || stop != end) {
        return std::nullopt;
    }
    return value;
}

// Being marked as not returning lets the Parse functions end with a call to it and no return
// value. The typed text is quoted back in the message next to the accepted values.
[[noreturn]] void Refuse(const std::string& what, const std::string& text, const std::string& expected) {
    throw BadValue{"invalid " + what + " '" + text + "': " + expected + " is expected"};
}

} // namespace

// --- The steps ---------------------------------------------------------------------------------------

TColor ColourOf(Background background) {
    return background == Background::Black ? image::kBlack : image::kWhite;
}

TBitmap ComposeOver(const Picture& picture, Background background) {
    // Makes the same choice as ColourOf, as the value of one channel; black and white have equal
    // channels, so one number does for all three.
    const std::uint32_t under = background == Background::Black ? 0 : 255;
    TBitmap bitmap = NewBitmap(TPixelFormat::pf24bit, picture.width, picture.height, ColourOf(background));
    for (int y = 0; y < picture.height; ++y) {
        std::uint8_t* out = bitmap.ScanLine(y);
        const Rgba* in = picture.pixels.data() + Index(0, y, picture.width);
        for (int x = 0; x < picture.width; ++x, out += kRgbBytes) {
            const Rgba p = in[x];
            const std::uint32_t a = p.a;
            const std::uint32_t rest = (255 - a) * under;
            // Adding 127 before dividing by 255 rounds to the nearest. A channel of 200 with alpha
            // 128 over white gives (25600 + 32385 + 127) / 255 = 227. Alpha 255 returns the
            // channel unchanged and alpha 0 the background, and the result can't pass 255.
            out[0] = static_cast<std::uint8_t>((p.b * a + rest + 127) / 255);
            out[1] = static_cast<std::uint8_t>((p.g * a + rest + 127) / 255);
            out[2] = static_cast<std::uint8_t>((p.r * a + rest + 127) / 255);
        }
    }
    return bitmap;
}

// The result is a 24-bit canvas of exactly width × height whatever the format of the input, so a
// one-bit picture has to be made one-bit again afterwards if that is wanted.
TBitmap Scale(const TBitmap& bitmap, int width, int height, ScaleMode mode, Align align, TColor background) {
    TBitmap canvas = NewBitmap(TPixelFormat::pf24bit, width, height, background);
    // An empty picture yields the bare background. Returning here also keeps zero lengths away
    // from ScaledSize and AxisTaps, which divide by them.
    if (bitmap.Empty() || canvas.Empty()) {
        return canvas;
    }
    TBitmap spare;
    const TBitmap& source = As24Bit(bitmap, spare);
    const Extent scaled = ScaledSize(source.Width(), source.Height(), width, height, mode);
    Resample(source, scaled, Offset(width, scaled.width, HorizontalSide(align)),
             Offset(height, scaled.height, VerticalSide(align)), canvas);
    return canvas;
}

// Works in place and takes just the four listed angles: −90 and 360 throw rather than being
// brought into range.
void Rotate(TBitmap& bitmap, int degrees) {
    switch (degrees) {
    case 0:
        return;
    case 90:
    case 180:
    case 270:
        glyphs::RotateBitmap(bitmap, image::kWhite, degrees);
        return;
    default:
        throw std::invalid_argument("Rotate takes 0, 90, 180 or 270 degrees");
    }
}

void Flip(TBitmap& bitmap, FlipAxis axis) {
    const int width = bitmap.Width();
    const int height = bitmap.Height();
    if (axis == FlipAxis::V) {
        // Turning top to bottom moves whole rows, so it works on bytes for any pixel format. With
        // an odd height the middle row stays where it is.
        const auto bytes = static_cast<std::size_t>(bitmap.Stride());
        for (int top = 0, bottom = height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(bitmap.ScanLine(top), bitmap.ScanLine(top) + bytes, bitmap.ScanLine(bottom));
        }
        return;
    }
    if (bitmap.PixelFormat() == TPixelFormat::pf1bit) {
        for (int y = 0; y < height; ++y) {
            std::uint8_t* row = bitmap.ScanLine(y);
            for (int left = 0, right = width - 1; left < right; ++left, --right) {
                // Both pixels are read before either is written, since the first write would
                // destroy the value the second needs. Each write changes one bit of the byte as it
                // then stands, so the swap also works when left and right share a byte.
                const bool inkLeft = IsInk(row, left);
                const bool inkRight = IsInk(row, right);
                row[left >> 3] = static_cast<std::uint8_t>(inkRight ? row[left >> 3] & ~BitOf(left)
                                                                    : row[left >> 3] | BitOf(left));
                row[right >> 3] = static_cast<std::uint8_t>(inkLeft ? row[right >> 3] & ~BitOf(right)
                                                                    : row[right >> 3] | BitOf(right));
            }
        }
        return;
    }
    // One-bit bitmaps have left by now; for them this division would give 0. What remains is
    // swapped as groups of whole bytes, 3 for a 24-bit pixel.
    const int bytes = image::BitsPerPixel(bitmap.PixelFormat()) / 8;
    for (int y = 0; y < height; ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int left = 0, right = width - 1; left < right; ++left, --right) {
            std::swap_ranges(row + std::ptrdiff_t{bytes} * left, row + std::ptrdiff_t{bytes} * (left + 1),
                             row + std::ptrdiff_t{bytes} * right);
        }
    }
}

// Weighs the channels as stored, without undoing the sRGB curve; the dithers do that later through
// LinearLight, while Threshold and OtsuThreshold work on these values directly.
GreyLevels Grey(const TBitmap& bitmap) {
    TBitmap spare;
    const TBitmap& source = As24Bit(bitmap, spare);
    GreyLevels grey{source.Width(), source.Height(), {}};
    grey.values.resize(static_cast<std::size_t>(grey.width) * static_cast<std::size_t>(grey.height));
    for (int y = 0; y < grey.height; ++y) {
        const std::uint8_t* in = source.ScanLine(y);
        std::uint8_t* out = grey.values.data() + Index(0, y, grey.width);
        for (int x = 0; x < grey.width; ++x, in += kRgbBytes) {
            // The weights are for blue, green and red in that order and add up to 10000, so white
            // stays 255. Pure green gives 7152 · 255 = 1823760, which rounds to 182.
            const std::uint32_t luma = 722U * in[0] + 7152U * in[1] + 2126U * in[2];
            out[x] = static_cast<std::uint8_t>((luma + 5000) / 10000);
        }
    }
    return grey;
}

// Values below n turn to ink and n itself is white, the meaning OtsuThreshold's result relies on.
// With n = 0 the whole picture is white; with n = 255 just the pixels of value 255 are.
TBitmap Threshold(const GreyLevels& grey, int n) {
    return OneBitFrom(grey, [n](int, int, std::uint8_t value) { return value < n; });
}

// Tries each split of the histogram into darker and lighter pixels and keeps the one whose two
// means lie furthest apart, weighted by the sizes of the groups. Equal scores keep the lowest
// split.
int OtsuThreshold(const GreyLevels& grey) {
    std::array<std::uint64_t, 256> histogram{};
    for (const std::uint8_t value : grey.values) {
        ++histogram[value];
    }
    const auto count = static_cast<long double>(grey.values.size());
    long double sum = 0;
    for (int v = 0; v < 256; ++v) {
        sum += static_cast<long double>(v) * static_cast<long double>(histogram[static_cast<std::size_t>(v)]);
    }
    // Only a threshold just above a used value makes a new split; it holds until the next used value.
    int best = 128;
    long double bestScore = -1;
    long double below = 0;    // pixels below t
    long double belowSum = 0; // their grey values summed
    for (int t = 1; t < 256; ++t) {
        const auto used = static_cast<long double>(histogram[static_cast<std::size_t>(t - 1)]);
        if (used == 0) {
            continue;
        }
        below += used;
        belowSum += static_cast<long double>(t - 1) * used;
        const long double above = count - below;
        // All pixels are below t, so there is no second group; going on would divide by zero.
        if (above == 0) {
            break;
        }
        // w0 · w1 · (μ0 − μ1)² = (N · S0 − n0 · S)² / (N² · n0 · n1); N² is the same for every split.
        const long double lead = count * belowSum - below * sum;
        const long double score = lead * lead / (below * above);
        if (score > bestScore) {
            bestScore = score;
            int next = t;
            // Ends inside the histogram because above is not 0: at least one pixel has a value of
            // t or more.
            while (histogram[static_cast<std::size_t>(next)] == 0) {
                ++next;
            }
            // Any threshold from t to next splits the pixels alike, so the middle is taken to stay
            // clear of both groups. With just the values 10 and 200 in use, t = 11 and next = 200
            // give 105.
            best = (t + next) / 2;
        }
    }
    return best;
}

// Starts from the single cell 0 and doubles the side until it reaches n. The result is row by row
// and holds each number from 0 to side² − 1 once. Side 2 is 0 2 / 3 1, and the top row for side 4
// is 0 8 2 10. An n that is no power of two gives the next larger power.
std::vector<int> BayerMatrix(int n) {
    std::vector<int> matrix{0};
    for (int side = 1; side < n; side *= 2) {
        const int bigger = 2 * side;
        std::vector<int> next(static_cast<std::size_t>(bigger * bigger));
        // The quarters: 4M top-left, 4M + 2 top-right, 4M + 3 bottom-left, 4M + 1 bottom-right.
        constexpr std::array<int, 4> kAdd{0, 2, 3, 1};
        for (int y = 0; y < bigger; ++y) {
            for (int x = 0; x < bigger; ++x) {
                const int quarter = (y / side) * 2 + x / side;
                const int at = y * bigger + x;
                // The position within the quarter, which picks the cell of the smaller matrix that
                // all four quarters repeat.
                const int inner = (y % side) * side + x % side;
                next[static_cast<std::size_t>(at)] =
                    4 * matrix[static_cast<std::size_t>(inner)] + kAdd[static_cast<std::size_t>(quarter)];
            }
        }
        matrix = std::move(next);
    }
    return matrix;
}

TBitmap Dither(const GreyLevels& grey, DitherMethod method) {
    switch (method) {
    case DitherMethod::FloydSteinberg:
        return FloydSteinberg(grey);
    case DitherMethod::Atkinson:
        return Atkinson(grey);
    case DitherMethod::Bayer4:
        return Ordered(grey, 4);
    case DitherMethod::Bayer8:
        return Ordered(grey, 8);
    }
    // Reached just by a value outside the enumerators, which gets Floyd–Steinberg.
    return FloydSteinberg(grey);
}

void Invert(TBitmap& bitmap) {
    // The bitmap is one-bit from here on, whatever it was before; the byte work below depends on
    // it.
    bitmap.SetPixelFormat(TPixelFormat::pf1bit);
    const int width = bitmap.Width();
    const int wholeBytes = width / 8;
    // For a width of 10, 0xFF00 >> 2 is 0x3FC0, and its low byte 0xC0 covers the two leftmost
    // pixels. The unused bits at the end of the row are thus left as they were.
    const auto lastBits = static_cast<std::uint8_t>(0xFF00U >> (width % 8)); // the pixels of a part byte
    for (int y = 0; y < bitmap.Height(); ++y) {
        std::uint8_t* row = bitmap.ScanLine(y);
        for (int i = 0; i < wholeBytes; ++i) {
            row[i] = static_cast<std::uint8_t>(~row[i]);
        }
        if (width % 8 != 0) {
            row[wholeBytes] ^= lastBits;
        }
    }
}

// Finds the smallest rectangle holding all ink, then copies it. Other formats are judged on a
// one-bit copy, and the result is one-bit in every case.
TBitmap Trim(const TBitmap& bitmap) {
    TBitmap spare;
    const TBitmap* source = &bitmap;
    if (bitmap.PixelFormat() != TPixelFormat::pf1bit) {
        spare = bitmap;
        spare.SetPixelFormat(TPixelFormat::pf1bit);
        source = &spare;
    }
    // The bounds start inside out, so the first ink pixel sets all four. right and bottom are
    // exclusive: a lone pixel at (3, 5) gives 3 to 4 and 5 to 6, a 1 × 1 result.
    int left = source->Width();
    int right = 0;
    int top = source->Height();
    int bottom = 0;
    for (int y = 0; y < source->Height(); ++y) {
        const std::uint8_t* row = source->ScanLine(y);
        for (int x = 0; x < source->Width(); ++x) {
            if (IsInk(row, x)) {
                left = std::min(left, x);
                right = std::max(right, x + 1);
                top = std::min(top, y);
                bottom = std::max(bottom, y + 1);
            }
        }
    }
    // The bounds are still inside out when no ink was found, also for an empty bitmap. One white
    // pixel is returned so that the result has a size.
    if (left >= right) {
        return NewBitmap(TPixelFormat::pf1bit, 1, 1, image::kWhite);
    }
    TBitmap trimmed = NewBitmap(TPixelFormat::pf1bit, right - left, bottom - top, image::kWhite);
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* row = source->ScanLine(y);
        std::uint8_t* out = trimmed.ScanLine(y - top);
        for (int x = left; x < right; ++x) {
            if (IsInk(row, x)) {
                // Pixels are moved one at a time because left need not be a multiple of 8, so
                // source and result bits may sit at different places in their bytes.
                PutInk(out, x - left);
            }
        }
    }
    return trimmed;
}

// --- The values users type ---------------------------------------------------------------------------

Background ParseBackground(const std::string& text) {
    static constexpr std::array<std::pair<std::string_view, Background>, 2> kNames{
        {{"white", Background::White}, {"black", Background::Black}}};
    if (const std::optional<Background> value = Lookup(text, kNames)) {
        return *value;
    }
    Refuse("background", text, "white or black");
}

ScaleMode ParseScale(const std::string& text) {
    static constexpr std::array<std::pair<std::string_view, ScaleMode>, 4> kNames{
        {{"fit", ScaleMode::Fit},
         {"fill", ScaleMode::Fill},
         {"stretch", ScaleMode::Stretch},
         {"none", ScaleMode::None}}};
    if (const std::optional<ScaleMode> value = Lookup(text, kNames)) {
        return *value;
    }
    Refuse("scale", text, "fit, fill, stretch or none");
}

Align ParseAlign(const std::string& text) {
    // Ten names for nine alignments, as both spellings of centre are accepted.
    static constexpr std::array<std::pair<std::string_view, Align>, 10> kNames{
        {{"top-left", Align::TopLeft},
         {"top", Align::Top},
         {"top-right", Align::TopRight},
         {"left", Align::Left},
         {"center", Align::Centre},
         {"centre", Align::Centre},
         {"right", Align::Right},
         {"bottom-left", Align::BottomLeft},
         {"bottom", Align::Bottom},
         {"bottom-right", Align::BottomRight}}};
    if (const std::optional<Align> value = Lookup(text, kNames)) {
        return *value;
    }
    Refuse("alignment", text,
           "top-left, top, top-right, left, center, right, bottom-left, bottom or bottom-right");
}

FlipAxis ParseFlip(const std::string& text) {
    static constexpr std::array<std::pair<std::string_view, FlipAxis>, 2> kNames{
        {{"h", FlipAxis::H}, {"v", FlipAxis::V}}};
    if (const std::optional<FlipAxis> value = Lookup(text, kNames)) {
        return *value;
    }
    Refuse("flip", text, "h (left to right) or v (top to bottom)");
}

DitherMethod ParseDither(const std::string& text) {
    static constexpr std::array<std::pair<std::string_view, DitherMethod>, 4> kNames{
        {{"floyd-steinberg", DitherMethod::FloydSteinberg},
         {"atkinson", DitherMethod::Atkinson},
         {"bayer4", DitherMethod::Bayer4},
         {"bayer8", DitherMethod::Bayer8}}};
    if (const std::optional<DitherMethod> value = Lookup(text, kNames)) {
        return *value;
    }
    Refuse("dither", text, "floyd-steinberg, atkinson, bayer4 or bayer8");
}

ThresholdChoice ParseThreshold(const std::string& text) {
    if (text == "auto") {
        // The level beside the automatic choice is the same 128 that OtsuThreshold falls back on.
        return {true, 128};
    }
    const std::optional<int> level = ParseWhole(text);
    // There is no test for values below 0 because ParseWhole accepts no sign.
    if (!level || *level > 255) {
        Refuse("threshold", text, "auto or a whole number from 0 to 255");
    }
    return {false, *level};
}

Size ParseSize(const std::string& text) {
    // Splits at the first x. In "1x2x3" the height part is "2x3", which ParseWhole turns down;
    // without an x both sides stay unset and are refused below.
    const std::size_t x = text.find('x');
    std::optional<int> width;
    std::optional<int> height;
    if (x != std::string::npos) {
        width = ParseWhole(std::string_view(text).substr(0, x));
        height = ParseWhole(std::string_view(text).substr(x + 1));
    }
    const auto within = [](const std::optional<int>& side) {
        return side && *side >= 1 && *side <= kMaxSide;
    };
    if (!within(width) || !within(height)) {
        Refuse("size", text, "WxH, each from 1 to " + std::to_string(kMaxSide) + ", such as 128x64");
    }
    return {*width, *height};
}

} // namespace pictures
