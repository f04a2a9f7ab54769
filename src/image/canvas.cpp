// SPDX-License-Identifier: MIT
#include "image/bitmap.h"
#include "image/pixel_codec.h"

#include <algorithm>
#include <cstdint>

namespace image {

namespace {

// Which source pixels fall on destination pixel i when count source pixels are spread over size
// destination pixels: [First, Last). Growing repeats each source pixel in order; shrinking gives each
// destination pixel a run of neighbours, the runs together covering every source pixel once.
struct SourceSpan {
    std::int64_t first;
    std::int64_t last;
};

// Rectangle sides reach 2^32, so their products need more than 64 bits.
__extension__ typedef __int128 Wide;

SourceSpan SpanOf(std::int64_t i, std::int64_t count, std::int64_t size) {
    const auto first = static_cast<std::int64_t>(Wide{i} * count / size);
    const auto next = static_cast<std::int64_t>(Wide{i + 1} * count / size);
    return {first, std::max(first + 1, next)};
}

// One row of an unscaled copy, the two formats fixed so that reading and writing a pixel come to a few
// instructions: destination columns [x0, x1), source column = destination column + shift, white where
// that lies outside [0, srcWidth) or there is no source row.
template <TPixelFormat Source, TPixelFormat Dest>
void CopyRow(const std::uint8_t* srcRow, std::uint8_t* destRow, std::int64_t x0, std::int64_t x1,
             std::int64_t shift, std::int64_t srcWidth) {
    for (std::int64_t x = x0; x < x1; ++x) {
        const std::int64_t sx = x + shift;
        const bool inside = srcRow != nullptr && sx >= 0 && sx < srcWidth;
        detail::WritePixel(Dest, destRow, static_cast<int>(x),
                           inside ? detail::ReadPixel(Source, srcRow, static_cast<int>(sx)) : kWhite);
    }
}

using RowCopier = void (*)(const std::uint8_t*, std::uint8_t*, std::int64_t, std::int64_t, std::int64_t,
                           std::int64_t);

template <TPixelFormat Source>
RowCopier CopierTo(TPixelFormat dest) {
    switch (dest) {
    case TPixelFormat::pf1bit:
        return &CopyRow<Source, TPixelFormat::pf1bit>;
    case TPixelFormat::pf24bit:
        return &CopyRow<Source, TPixelFormat::pf24bit>;
    case TPixelFormat::pfDevice:
        break;
    }
    return &CopyRow<Source, TPixelFormat::pfDevice>;
}

RowCopier CopierFor(TPixelFormat source, TPixelFormat dest) {
    switch (source) {
    case TPixelFormat::pf1bit:
        return CopierTo<TPixelFormat::pf1bit>(dest);
    case TPixelFormat::pf24bit:
        return CopierTo<TPixelFormat::pf24bit>(dest);
    case TPixelFormat::pfDevice:
        break;
    }
    return CopierTo<TPixelFormat::pfDevice>(dest);
}

} // namespace

TRect TCanvas::ClipRect() const {
    return {0, 0, m_bitmap->Width(), m_bitmap->Height()};
}

void TCanvas::FillRect(const TRect& rect) {
    const int left = std::max(rect.Left, 0);
    const int top = std::max(rect.Top, 0);
    const int right = std::min(rect.Right, m_bitmap->Width());
    const int bottom = std::min(rect.Bottom, m_bitmap->Height());
    if (left >= right || top >= bottom) {
        return;
    }
    for (int y = top; y < bottom; ++y) {
        detail::FillRow(m_bitmap->PixelFormat(), m_bitmap->ScanLine(y), left, right, m_brush.Color);
    }
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& from, const TRect& src) {
    const std::int64_t destWidth = std::int64_t{dest.Right} - dest.Left;
    const std::int64_t destHeight = std::int64_t{dest.Bottom} - dest.Top;
    const std::int64_t srcWidth = std::int64_t{src.Right} - src.Left;
    const std::int64_t srcHeight = std::int64_t{src.Bottom} - src.Top;
    if (destWidth <= 0 || destHeight <= 0 || srcWidth <= 0 || srcHeight <= 0) {
        return;
    }
    // A copy within one bitmap reads from a snapshot, so overlapping rectangles do not feed on their
    // own output.
    TBitmap snapshot;
    const TBitmap* source = from.m_bitmap;
    if (source == m_bitmap) {
        snapshot = *source;
        source = &snapshot;
    }

    const std::int64_t x0 = std::max<std::int64_t>(dest.Left, 0);
    const std::int64_t x1 = std::min<std::int64_t>(dest.Right, m_bitmap->Width());
    const std::int64_t y0 = std::max<std::int64_t>(dest.Top, 0);
    const std::int64_t y1 = std::min<std::int64_t>(dest.Bottom, m_bitmap->Height());
    const TPixelFormat srcFormat = source->PixelFormat();
    const TPixelFormat destFormat = m_bitmap->PixelFormat();

    if (srcWidth == destWidth && srcHeight == destHeight) {
        // Unscaled, as every copy the program makes: each destination pixel takes the source pixel under
        // it, white where that lies outside the source.
        const RowCopier copyRow = CopierFor(srcFormat, destFormat);
        for (std::int64_t y = y0; y < y1; ++y) {
            const std::int64_t sy = y - dest.Top + src.Top;
            const std::uint8_t* srcRow =
                sy >= 0 && sy < source->Height() ? source->ScanLine(static_cast<int>(sy)) : nullptr;
            copyRow(srcRow, m_bitmap->ScanLine(static_cast<int>(y)), x0, x1,
                    src.Left - std::int64_t{dest.Left}, source->Width());
        }
        return;
    }

    for (std::int64_t y = y0; y < y1; ++y) {
        SourceSpan rows = SpanOf(y - dest.Top, srcHeight, destHeight);
        rows.first = std::max<std::int64_t>(rows.first + src.Top, 0);
        rows.last = std::min<std::int64_t>(rows.last + src.Top, source->Height());
        std::uint8_t* destRow = m_bitmap->ScanLine(static_cast<int>(y));
        for (std::int64_t x = x0; x < x1; ++x) {
            SourceSpan cols = SpanOf(x - dest.Left, srcWidth, destWidth);
            cols.first = std::max<std::int64_t>(cols.first + src.Left, 0);
            cols.last = std::min<std::int64_t>(cols.last + src.Left, source->Width());
            // Outside the source reads as white, which the AND leaves alone.
            TColor colour = kWhite;
            for (std::int64_t sy = rows.first; sy < rows.last; ++sy) {
                const std::uint8_t* srcRow = source->ScanLine(static_cast<int>(sy));
                for (std::int64_t sx = cols.first; sx < cols.last; ++sx) {
                    colour &= detail::ReadPixel(srcFormat, srcRow, static_cast<int>(sx));
                }
            }
            detail::WritePixel(destFormat, destRow, static_cast<int>(x), colour);
        }
    }
}

TColor TCanvas::Pixel(int x, int y) const {
    return m_bitmap->Pixel(x, y);
}

void TCanvas::SetPixel(int x, int y, TColor color) {
    m_bitmap->SetPixel(x, y, color);
}

} // namespace image
