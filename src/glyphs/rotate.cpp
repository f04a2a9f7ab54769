// SPDX-License-Identifier: MIT
#include "glyphs/rotate.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numbers>
#include <vector>

namespace glyphs {

namespace {

using image::TBitmap;
using image::TColor;
using image::TPoint;
using image::TRect;

constexpr int kBytesPerPixel = 3;

// Degrees to radians for RotateRect, with the digits the corner turn was designed with.
constexpr long double kDegToRad = 0.017453292519943295769L;

// The right-angle path walks the output in square tiles so that the column-wise reads from the copy
// stay within a few hundred source rows at a time instead of striding through the whole image.
constexpr int kTile = 64;

// Nearest integer, halves to the even neighbour (the default rounding mode). Products are handed in at
// extended precision so that a position just beside a half is not pulled onto it.
long long Round(long double value) {
    return std::llrint(value);
}

void CopyPixel(std::uint8_t* dest, const std::uint8_t* source) {
    dest[0] = source[0];
    dest[1] = source[1];
    dest[2] = source[2];
}

enum class Path { Nothing, RightAngle, HalfTurn, General };

Path ChoosePath(double angle) {
    // A non-finite angle has no integer part to convert; it leaves the pixels as they are, like 0.
    if (!std::isfinite(angle)) {
        return Path::Nothing;
    }
    double whole = 0;
    if (std::modf(angle, &whole) != 0) {
        return Path::General;
    }
    // A whole number beyond 64 bits is none of the fast-path angles; converting it would be undefined.
    constexpr double kInt64Limit = 9223372036854775808.0; // 2^63
    if (!(whole > -kInt64Limit && whole < kInt64Limit)) {
        return Path::General;
    }
    switch (static_cast<std::int64_t>(whole)) {
    case 0:
    case 360:
    case 720:
    case -360:
        return Path::Nothing;
    case 90:
    case 270:
        return Path::RightAngle;
    case 180:
        return Path::HalfTurn;
    default:
        return Path::General;
    }
}

// 90 turns a quarter clockwise, anything else that reaches here (270) a quarter counter-clockwise.
// Output pixel (x, y) is pixel |columnOrigin − y| of copy row |rowOrigin − x|.
void TurnRightAngle(TBitmap& bitmap, const TBitmap& copy, double angle) {
    const int width = copy.Width();
    const int height = copy.Height();
    // Both sides at once: width first, then height, would pass through an H × H image that can exceed
    // the layer's size limit although the turned image itself is well within it. Every pixel of the
    // result is written below, so the two orders give the same image.
    bitmap.SetSize(height, width); // NOLINT(readability-suspicious-call-argument): the sides swap

    const int lastRow = height - 1;
    const int lastCol = width - 1;
    const bool clockwise = angle == 90;
    const int rowOrigin = clockwise ? lastRow : 0;
    const int colOrigin = clockwise ? 0 : lastCol;

    std::vector<const std::uint8_t*> rows(static_cast<std::size_t>(height));
    for (int i = 0; i <= lastRow; ++i) {
        rows[static_cast<std::size_t>(i)] = copy.ScanLine(std::abs(rowOrigin - i));
    }

    // Output rows are source columns and output columns are source rows; a tile of kTile × kTile
    // output pixels reads kTile source rows over a short run of columns.
    for (int tileY = 0; tileY <= lastCol; tileY += kTile) {
        const int endY = std::min(tileY + kTile, width);
        for (int tileX = 0; tileX <= lastRow; tileX += kTile) {
            const int endX = std::min(tileX + kTile, height);
            for (int y = tileY; y < endY; ++y) {
                std::uint8_t* dest = bitmap.ScanLine(y);
                const std::ptrdiff_t sourceOffset = std::ptrdiff_t{kBytesPerPixel} * std::abs(colOrigin - y);
                for (int x = tileX; x < endX; ++x) {
                    CopyPixel(dest + std::ptrdiff_t{kBytesPerPixel} * x,
                              rows[static_cast<std::size_t>(x)] + sourceOffset);
                }
            }
        }
    }
}

// Output row r is copy row LastRow − r read from right to left.
void TurnHalf(TBitmap& bitmap, const TBitmap& copy) {
    bitmap.SetSize(copy.Width(), copy.Height());
    const int width = copy.Width();
    const int lastRow = copy.Height() - 1;
    const int lastCol = width - 1;
    for (int r = 0; r <= lastRow; ++r) {
        std::uint8_t* dest = bitmap.ScanLine(r);
        const std::uint8_t* source = copy.ScanLine(lastRow - r);
        for (int x = 0; x < width; ++x) {
            CopyPixel(dest + std::ptrdiff_t{kBytesPerPixel} * x,
                      source + std::ptrdiff_t{kBytesPerPixel} * (lastCol - x));
        }
    }
}

// Nearest-neighbour turn about the top-left corner: every output pixel looks up the source pixel that
// the opposite turn brings it to. The result is sized from the turned corners of the pixel rectangle.
void TurnGeneral(TBitmap& bitmap, const TBitmap& copy, TColor backColor, double angle) {
    const int width = copy.Width();
    const int height = copy.Height();

    double sine = 0;
    double cosine = 0;
    SinCos(static_cast<double>(-static_cast<long double>(angle) * std::numbers::pi_v<long double> / 180.0f),
           sine, cosine);

    const TRect box = BoundsOfCorners(RotateRect(TRect{0, 0, width, height}, TPoint{0, 0}, angle));
    bitmap.SetWidth(box.Right - box.Left);
    bitmap.SetHeight(box.Bottom - box.Top);
    bitmap.Canvas().Brush().Color = backColor;
    bitmap.Canvas().FillRect(bitmap.Canvas().ClipRect());

    const long double s = sine;
    const long double c = cosine;
    const int outWidth = bitmap.Width();
    const int outHeight = bitmap.Height();
    for (int y = 0; y < outHeight; ++y) {
        std::uint8_t* dest = bitmap.ScanLine(y);
        const long double t = static_cast<long double>(y) + box.Top;
        for (int x = 0; x < outWidth; ++x) {
            const long double u = static_cast<long double>(x) + box.Left;
            const long long sx = Round(u * c - t * s);
            const long long sy = Round(u * s + t * c);
            if (sx >= 0 && sx < width && sy >= 0 && sy < height) {
                CopyPixel(dest + std::ptrdiff_t{kBytesPerPixel} * x,
                          copy.ScanLine(static_cast<int>(sy)) + kBytesPerPixel * sx);
            }
        }
    }
}

} // namespace

void SinCos(double angle, double& sine, double& cosine) {
    sine = std::sin(angle);
    cosine = std::cos(angle);
}

// Corner coordinates are those of bitmaps, far inside the int range; the sums are formed in 64 bits.
Corners RotateRect(const TRect& rect, TPoint centre, double angle) {
    double sine = 0;
    double cosine = 0;
    SinCos(static_cast<double>(angle * kDegToRad), sine, cosine);
    const long double s = sine;
    const long double c = cosine;

    Corners corners{
        {{rect.Left, rect.Top}, {rect.Right, rect.Top}, {rect.Right, rect.Bottom}, {rect.Left, rect.Bottom}}};
    for (TPoint& corner : corners) {
        const long double dx = static_cast<long double>(corner.X) - centre.X;
        const long double dy = static_cast<long double>(corner.Y) - centre.Y;
        corner = TPoint{static_cast<int>(Round(dx * c - dy * s) + centre.X),
                        static_cast<int>(Round(dx * s + dy * c) + centre.Y)};
    }
    return corners;
}

TRect BoundsOfCorners(const Corners& corners) {
    TRect box{corners[0].X, corners[0].Y, corners[0].X, corners[0].Y};
    for (const TPoint& corner : corners) {
        box.Left = std::min(box.Left, corner.X);
        box.Top = std::min(box.Top, corner.Y);
        box.Right = std::max(box.Right, corner.X);
        box.Bottom = std::max(box.Bottom, corner.Y);
    }
    return box;
}

void RotateBitmap(TBitmap& bitmap, TColor backColor, double angle) {
    // Every result is a 24-bit image, also when the pixels stay where they are.
    bitmap.SetPixelFormat(image::TPixelFormat::pf24bit);
    const Path path = ChoosePath(angle);
    if (path == Path::Nothing) {
        return;
    }
    // All reads come from the copy. It takes the pixels over rather than duplicating them, since every
    // path below writes the whole of a freshly sized bitmap; the bitmap gets them back if a step fails,
    // and the copy goes away with the call either way.
    TBitmap copy;
    copy.Assign(std::move(bitmap));
    try {
        switch (path) {
        case Path::Nothing:
            break;
        case Path::RightAngle:
            TurnRightAngle(bitmap, copy, angle);
            break;
        case Path::HalfTurn:
            TurnHalf(bitmap, copy);
            break;
        case Path::General:
            TurnGeneral(bitmap, copy, backColor, angle);
            break;
        }
    } catch (...) {
        bitmap.Assign(std::move(copy));
        throw;
    }
}

} // namespace glyphs
