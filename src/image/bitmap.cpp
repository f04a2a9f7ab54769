// SPDX-License-Identifier: MIT
#include "image/bitmap.h"

#include "base/failure.h"
#include "base/file_io.h"
#include "image/bmp_reader.h"
#include "image/bmp_writer.h"
#include "image/pixel_codec.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace image {

namespace detail {

// Fills pixels x0 up to but not including x1 of one row. The range is not clipped here, so the
// caller must keep it within the row.
void FillRow(TPixelFormat format, std::uint8_t* row, int x0, int x1, TColor c) {
    if (x0 >= x1) {
        return;
    }
    switch (format) {
    case TPixelFormat::pf1bit: {
        const bool white = IsWhiteBit(c);
        int x = x0;
        // Single pixels up to the next byte boundary, then whole bytes, then the rest. For x0 = 3,
        // x1 = 21 the head writes 3 … 7, memset covers byte 1 (8 … 15) and the tail writes 16 …
        // 20, so neighbouring bits outside the range survive.
        for (; x < x1 && (x & 7) != 0; ++x) {
            WritePixel(format, row, x, c);
        }
        const int wholeBytes = (x1 - x) / 8;
        std::memset(row + x / 8, white ? 0xFF : 0x00, static_cast<std::size_t>(wholeBytes));
        for (x += wholeBytes * 8; x < x1; ++x) {
            WritePixel(format, row, x, c);
        }
        return;
    }
    case TPixelFormat::pf24bit:
    case TPixelFormat::pfDevice: {
        const int bytes = BitsPerPixel(format) / 8;
        // The fourth byte, used in the device format alone, is 0. That is why white there is not a
        // uniform byte pattern and takes the doubling path below.
        std::uint8_t pixel[4] = {BlueOf(c), GreenOf(c), RedOf(c), 0};
        std::uint8_t* p = row + static_cast<std::ptrdiff_t>(x0) * bytes;
        if (pixel[0] == pixel[1] && pixel[1] == pixel[2] && (bytes == 3 || pixel[0] == 0)) {
            // Grey in 24 bits, black in 32: every byte alike, one memset does it.
            std::memset(p, pixel[0], static_cast<std::size_t>(x1 - x0) * bytes);
            return;
        }
        // One pixel, then the filled part copied onto the rest, doubling each time.
        const std::size_t total = static_cast<std::size_t>(x1 - x0) * static_cast<std::size_t>(bytes);
        std::memcpy(p, pixel, static_cast<std::size_t>(bytes));
        // The copy length never exceeds the part already filled, so source and destination do not
        // overlap. Five 24-bit pixels (15 bytes) grow from 3 to 6 to 12 bytes, and the last copy
        // is cut to 3.
        for (std::size_t done = static_cast<std::size_t>(bytes); done < total; done *= 2) {
            std::memcpy(p + done, p, std::min(done, total - done));
        }
        return;
    }
    }
}

} // namespace detail

namespace {

// Refuses sizes the layer will not create, before anything is allocated.
std::ptrdiff_t CheckedStride(TPixelFormat format, int width, int height) {
    if (width < 0 || height < 0 || width > kMaxSide || height > kMaxSide) {
        base::ThrowInvalidBitmap();
    }
    // With both sides already bounded, the 64-bit product cannot overflow. The side check alone is
    // not enough: 65536 × 65536 at one bit needs 8192 · 65536 bytes = 512 MiB, twice the limit.
    const std::int64_t stride = RowStride(width, BitsPerPixel(format));
    if (stride * height > kMaxPixelBytes) {
        base::ThrowInvalidBitmap();
    }
    return static_cast<std::ptrdiff_t>(stride);
}

// Running out of memory is reported as the same failure as a refused size, so callers handle one
// kind of error. The bytes start at zero, which also sets the row padding that FillRow does not
// touch.
std::vector<std::uint8_t> AllocatePixels(std::size_t bytes) {
    try {
        return std::vector<std::uint8_t>(bytes);
    } catch (const std::bad_alloc&) {
        base::ThrowInvalidBitmap();
    }
}

} // namespace

TBitmap::TBitmap() : m_canvas(new TCanvas(*this)) {
}

// The canvas points back at its bitmap, so the copy gets one of its own and takes over just the
// brush and font.
TBitmap::TBitmap(const TBitmap& other)
    : m_width(other.m_width), m_height(other.m_height), m_format(other.m_format), m_stride(other.m_stride),
      m_pixels(other.m_pixels), m_canvas(new TCanvas(*this)) {
    m_canvas->m_brush = other.m_canvas->m_brush;
    m_canvas->m_font = other.m_canvas->m_font;
}

TBitmap& TBitmap::operator=(const TBitmap& other) {
    if (this != &other) {
        // The copy is made before anything here changes, so a failed allocation leaves this bitmap
        // as it was.
        TBitmap copy(other);
        *this = std::move(copy);
    }
    return *this;
}

TBitmap::TBitmap(TBitmap&& other) noexcept : m_canvas(new TCanvas(*this)) {
    *this = std::move(other);
}

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
    if (this != &other) {
        // Assign leaves the canvas alone, so a full move has to carry brush and font over itself.
        m_canvas->m_brush = other.m_canvas->m_brush;
        m_canvas->m_font = other.m_canvas->m_font;
        Assign(std::move(other));
    }
    return *this;
}

TBitmap::~TBitmap() = default;

void TBitmap::Assign(TBitmap&& other) {
    if (this == &other) {
        return;
    }
    m_width = other.m_width;
    m_height = other.m_height;
    m_format = other.m_format;
    m_stride = other.m_stride;
    m_pixels = std::move(other.m_pixels);
    // The source ends as a valid 0 × 0 bitmap with its format and canvas intact. Resize relies on
    // this when it moves its own pixels out and then allocates again.
    other.m_width = other.m_height = 0;
    other.m_stride = 0;
    other.m_pixels.clear();
}

// On a new bitmap this just records the width, as no pixels exist until the height is set too; the
// later SetHeight then allocates and fills them.
void TBitmap::SetWidth(int width) {
    if (width != m_width) {
        Resize(width, m_height);
    }
}

void TBitmap::SetHeight(int height) {
    if (height != m_height) {
        Resize(m_width, height);
    }
}

void TBitmap::SetSize(int width, int height) {
    if (width != m_width || height != m_height) {
        Resize(width, height);
    }
}

// Replaces the pixels without keeping old ones. The members are set last, after every step that
// can throw, so a failure leaves the bitmap unchanged.
void TBitmap::Allocate(TPixelFormat format, int width, int height, TColor fill) {
    const std::ptrdiff_t stride = CheckedStride(format, width, height);
    std::vector<std::uint8_t> pixels;
    if (width > 0 && height > 0) {
        pixels = AllocatePixels(static_cast<std::size_t>(stride) * static_cast<std::size_t>(height));
        for (int y = 0; y < height; ++y) {
            detail::FillRow(format, pixels.data() + stride * y, 0, width, fill);
        }
    }
    m_format = format;
    m_width = width;
    m_height = height;
    m_stride = stride;
    m_pixels = std::move(pixels);
}

void TBitmap::Resize(int width, int height) {
    if (Empty()) {
        Allocate(m_format, width, height, m_canvas->m_brush.Color);
        return;
    }
    TBitmap old;
    old.Assign(std::move(*this)); // the pixels only: this bitmap keeps its canvas
    try {
        Allocate(old.m_format, width, height, m_canvas->m_brush.Color);
    } catch (...) {
        // The old pixels were moved out above, so they must be put back before the failure goes on
        // to the caller.
        Assign(std::move(old));
        throw;
    }
    // The new area already holds the brush colour; copying the overlap back over it leaves that
    // colour in the added columns and rows.
    const int keepWidth = std::min(width, old.m_width);
    const int keepHeight = std::min(height, old.m_height);
    for (int y = 0; y < keepHeight; ++y) {
        const std::uint8_t* from = old.ScanLine(y);
        std::uint8_t* to = ScanLine(y);
        if (m_format == TPixelFormat::pf1bit) {
            // Whole bytes are copied at once, the rest bit by bit. With 13 pixels kept, one byte
            // is copied and pixels 8 … 12 follow singly, so the last three bits of the second byte
            // keep the fill.
            std::memcpy(to, from, static_cast<std::size_t>(keepWidth / 8));
            for (int x = keepWidth / 8 * 8; x < keepWidth; ++x) {
                detail::WritePixel(m_format, to, x, detail::ReadPixel(m_format, from, x));
            }
        } else {
            std::memcpy(to, from, static_cast<std::size_t>(keepWidth) * (BitsPerPixel(m_format) / 8));
        }
    }
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
    if (format == m_format) {
        return;
    }
    if (Empty()) {
        m_format = format;
        // An empty bitmap may still have a width, so its stride has to follow the new format.
        m_stride = CheckedStride(format, m_width, m_height);
        return;
    }
    TBitmap converted;
    converted.Allocate(format, m_width, m_height, kBlack);
    for (int y = 0; y < m_height; ++y) {
        const std::uint8_t* from = ScanLine(y);
        std::uint8_t* to = converted.ScanLine(y);
        if (m_format != TPixelFormat::pf1bit && format != TPixelFormat::pf1bit) {
            // Between 24 and 32 bits only the byte layout changes.
            const int fromBytes = BitsPerPixel(m_format) / 8;
            const int toBytes = BitsPerPixel(format) / 8;
            for (int x = 0; x < m_width; ++x, from += fromBytes, to += toBytes) {
                // Going to 32 bits, the fourth byte keeps the 0 of the black fill, so the fill
                // colour above matters here.
                std::memcpy(to, from, 3);
            }
        } else {
            for (int x = 0; x < m_width; ++x) {
                detail::WritePixel(format, to, x, detail::ReadPixel(m_format, from, x));
            }
        }
    }
    // The conversion was built apart, so a failure before this point leaves the pixels untouched.
    // The canvas stays too.
    Assign(std::move(converted));
}

// The row is not checked. The pointer goes stale once a size change, format conversion or Assign
// replaces the pixels.
std::uint8_t* TBitmap::ScanLine(int row) {
    return m_pixels.data() + m_stride * row;
}

const std::uint8_t* TBitmap::ScanLine(int row) const {
    return m_pixels.data() + m_stride * row;
}

TColor TBitmap::Pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return kWhite;
    }
    return detail::ReadPixel(m_format, ScanLine(y), x);
}

void TBitmap::SetPixel(int x, int y, TColor color) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) {
        return;
    }
    detail::WritePixel(m_format, ScanLine(y), x, color);
}

PixelData TBitmap::LoadFromFile(const std::string& path) {
    const std::vector<std::uint8_t> bytes = base::ReadWholeFile(path, kMaxBmpFileBytes);
    PixelData pixelData = PixelData::Complete;
    // Decoding finishes before Assign takes the result, which is what keeps the old image on
    // failure. The pixel format becomes that of the decoded image, while brush and font stay.
    base::NamingFile(path, [&] { Assign(DecodeBmp(bytes, {}, &pixelData)); });
    return pixelData;
}

void TBitmap::SaveToFile(const std::string& path) const {
    // The whole file is encoded in memory first, so a failure in encoding comes before the target
    // is touched.
    base::WriteFileReplacing(path, EncodeBmp(*this));
}

} // namespace image
