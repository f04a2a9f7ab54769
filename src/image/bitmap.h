// SPDX-License-Identifier: MIT
#pragma once

#include "image/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace image {

// Named limits of the image layer. A size beyond them is refused with "Bitmap image is not valid"
// before anything is allocated, whether it comes from a file header or from a caller.
inline constexpr int kMaxSide = 1 << 16;                    // pixels, either dimension
inline constexpr std::int64_t kMaxPixelBytes = 256ll << 20; // bytes of pixel rows in memory

class TBitmap;

// Whether a loaded file held every pixel of its image, or its pixel data ended early (the pixels it
// lacks are white).
enum class PixelData { Complete, EndedEarly };

struct TBrush {
    TColor Color = kWhite;
};

// The style set of a font: one byte, bold bit 0, italic bit 1, underline bit 2.
using TFontStyles = std::uint8_t;
inline constexpr TFontStyles fsBold = 1 << 0;
inline constexpr TFontStyles fsItalic = 1 << 1;
inline constexpr TFontStyles fsUnderline = 1 << 2;

// The font a canvas draws text with. Plain data: the text renderer (src/fonts) reads it.
struct TFont {
    std::string Name = "MS Sans Serif"; // a face name; fontconfig substitutes where no face has it
    std::int32_t Size = 8;              // points; the renderer turns them into pixels
    TFontStyles Style = 0;
    TColor Color = kBlack;
};

// The drawing surface of one bitmap. A canvas belongs to its bitmap and lives as long as it does.
class TCanvas {
public:
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;

    TBrush& Brush() { return m_brush; }
    const TBrush& Brush() const { return m_brush; }
    TFont& Font() { return m_font; }
    const TFont& Font() const { return m_font; }
    TBitmap& Bitmap() { return *m_bitmap; }
    const TBitmap& Bitmap() const { return *m_bitmap; }

    // The whole bitmap: (0, 0, Width, Height).
    TRect ClipRect() const;

    // Fills the part of rect that lies on the bitmap with the brush colour.
    void FillRect(const TRect& rect);

    // Copies source rectangle src of canvas from into rectangle dest of this canvas, scaling per
    // dimension: a dimension that grows repeats source pixels in order (every destination pixel takes
    // one source pixel, every source pixel is used); one that shrinks combines the neighbouring source
    // pixels that fall on one destination pixel by a bitwise AND of their colours, so black wins.
    // Source pixels outside the source bitmap count as white, which the AND ignores; destination
    // pixels outside this bitmap are clipped. An empty or inverted rectangle copies nothing. Into a
    // one-bit bitmap the colours convert by IsWhiteBit.
    void CopyRect(const TRect& dest, const TCanvas& from, const TRect& src);

    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

private:
    friend class TBitmap;
    explicit TCanvas(TBitmap& owner) : m_bitmap(&owner) {}

    TBitmap* m_bitmap;
    TBrush m_brush;
    TFont m_font;
};

// A bitmap in one of three pixel formats, stored top row first, each row padded to 4 bytes.
//
// A new bitmap is 0 × 0. It comes into being in its pixel format (the device format unless one was
// set), filled with its canvas brush colour, once it has both a width and a height. A size change keeps
// the pixel format and the pixels at the top-left and fills new area with the brush colour; setting the
// current size changes nothing. Copies are independent.
class TBitmap {
public:
    TBitmap();
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    TBitmap(TBitmap&& other) noexcept;
    TBitmap& operator=(TBitmap&& other) noexcept;
    ~TBitmap();

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }
    void SetWidth(int width);
    void SetHeight(int height);
    void SetSize(int width, int height);

    TPixelFormat PixelFormat() const { return m_format; }
    // Converts the pixels: between 24 bits and the device format exactly, to one bit by IsWhiteBit,
    // from one bit as black and white.
    void SetPixelFormat(TPixelFormat format);

    // The first byte of row (0 = top); rows are Stride() bytes apart. Only for 0 <= row < Height().
    std::uint8_t* ScanLine(int row);
    const std::uint8_t* ScanLine(int row) const;
    std::ptrdiff_t Stride() const { return m_stride; }

    TCanvas& Canvas() { return *m_canvas; }
    const TCanvas& Canvas() const { return *m_canvas; }

    // Colour of pixel (x, y), and setting it; outside the bitmap reads white and writes nothing.
    TColor Pixel(int x, int y) const;
    void SetPixel(int x, int y, TColor color);

    // Replaces this bitmap with the image of a BMP file; on failure the bitmap stays as it was.
    // A file of 0 bytes gives an empty bitmap. Says whether the file's pixel data ended early.
    PixelData LoadFromFile(const std::string& path);
    // Writes the bitmap as a BMP file, through a temporary file beside the target renamed over it.
    void SaveToFile(const std::string& path) const;

    // Takes over the size, format and pixels of other, keeping this bitmap's canvas and brush.
    void Assign(TBitmap&& other);

private:
    void Resize(int width, int height);
    void Allocate(TPixelFormat format, int width, int height, TColor fill);

    int m_width = 0;
    int m_height = 0;
    TPixelFormat m_format = TPixelFormat::pfDevice;
    std::ptrdiff_t m_stride = 0;
    std::vector<std::uint8_t> m_pixels;
    std::unique_ptr<TCanvas> m_canvas;
};

} // namespace image
