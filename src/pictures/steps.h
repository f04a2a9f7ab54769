// SPDX-License-Identifier: MIT
#pragma once

// The steps that turn a decoded picture into a one-bit bitmap, in the order the image verb runs them,
// each optional: compose alpha over a background, scale to the size asked, rotate and flip, grey by
// luminance, threshold or dither, invert, trim. Each is a small function of its own, defined exactly
// below, so that each can be tested by itself. A one-bit result holds ink as black (image::kBlack) and
// everything else as white, like a glyph's cell.

#include "image/bitmap.h"
#include "pictures/picture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace pictures {

// A value the user typed that a step cannot take; the message names what is expected. The command line
// turns it into a usage error.
struct BadValue {
    std::string message;
};

// --- Alpha -------------------------------------------------------------------------------------------

enum class Background { White, Black };

// The picture as a 24-bit bitmap of the same size, every pixel composed over the background with its
// straight alpha a: each channel becomes (c·a + bg·(255 − a)) / 255 rounded to the nearest whole number
// (never a tie: 255 is odd). Opaque pixels keep their colour; a fully transparent one is the background.
// A picture larger than the image layer holds is refused with "Bitmap image is not valid".
image::TBitmap ComposeOver(const Picture& picture, Background background);

// The colour the background stands for.
image::TColor ColourOf(Background background);

// --- Size --------------------------------------------------------------------------------------------

// How the picture is brought to the size asked. The canvas is always exactly width × height; what the
// picture does not cover is the background colour.
//   Fit:     the whole picture inside, its aspect kept (the side that limits is exact, the other rounded
//            to the nearest pixel, at least 1); spare room is background.
//   Fill:    the picture covers the canvas, its aspect kept (the other side rounded likewise); the part
//            beyond the canvas is cut off.
//   Stretch: the picture scaled to exactly width × height.
//   None:    the picture at its own size, padded with background or cut off.
enum class ScaleMode { Fit, Fill, Stretch, None };

// Where the picture sits in the spare room (Fit, None) or which part of it is kept (Fill, None). A
// centred picture with an odd number of pixels to spare or to cut leans to the top and left: it is placed
// at floor((canvas − picture) / 2).
enum class Align { TopLeft, Top, TopRight, Left, Centre, Right, BottomLeft, Bottom, BottomRight };

// The bitmap brought to width × height (24 bits) as mode and align say.
// Shrinking (along each axis by itself) is by area averaging: every output pixel is the exact
// area-weighted mean of the source pixels it covers, per channel, halves rounded up, so a fine pattern
// becomes its mean grey and a photo does not alias. Enlarging is nearest neighbour: output pixel i of s
// takes source pixel floor((i + ½) · n / s), so each source pixel of an icon or pixel art becomes a
// crisp block (at a whole ratio, of equal blocks) instead of a blurred edge that a threshold would turn
// into a ragged one. An axis may shrink while the other grows. width and height are at least 1.
image::TBitmap Scale(const image::TBitmap& bitmap, int width, int height, ScaleMode mode, Align align,
                     image::TColor background);

// --- Orientation -------------------------------------------------------------------------------------

// Turns the bitmap clockwise by 90, 180 or 270 degrees (0 leaves it as it is) through glyphs::RotateBitmap,
// the turn the strips use; the result is 24 bits. Any other angle is refused with std::invalid_argument:
// the command line offers only these.
void Rotate(image::TBitmap& bitmap, int degrees);

// H mirrors left to right (each row reversed), V top to bottom (the rows in reverse order). The pixel
// format stays.
enum class FlipAxis { H, V };
void Flip(image::TBitmap& bitmap, FlipAxis axis);

// --- Grey --------------------------------------------------------------------------------------------

// A picture's grey values, row by row: 0 black … 255 white.
struct GreyLevels {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> values; // width × height
    std::uint8_t At(int x, int y) const {
        return values[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)];
    }
};

// The luma of every pixel from its stored (not linearised) values with the Rec. 709 weights, those of
// sRGB's primaries: (2126 R + 7152 G + 722 B) / 10000, rounded to the nearest, halves up.
GreyLevels Grey(const image::TBitmap& bitmap);

// --- One bit -----------------------------------------------------------------------------------------

// One bit, ink where the grey value as stored is below n (0 … 255): n = 0 gives no ink, n = 128 inks
// 0 … 127.
image::TBitmap Threshold(const GreyLevels& grey, int n);

// Otsu's threshold for Threshold: over the 256-bin histogram, the t in 1 … 255 that splits the values
// into ink (below t) and white (t and above) with the greatest between-class variance
// w0 · w1 · (μ0 − μ1)². Thresholds between the same two used grey values split alike; of the best split
// the middle of that run is taken (rounded down), so values 0 and 255 alone give 128. When two different
// splits score exactly alike, the lower one wins. A picture with fewer than two grey values has no split:
// 128.
int OtsuThreshold(const GreyLevels& grey);

enum class DitherMethod { FloydSteinberg, Atkinson, Bayer4, Bayer8 };

// One bit by dithering. Every method works on the linear-light brightness of the grey value (the sRGB
// curve undone, 0 … 1), so that the share of white pixels in an even area is the share of light the
// area gives off: a dot pattern shows its average light, and light adds linearly, so a stored mid grey
// (128, 22 % of white's light) gets 78 % ink; dithering the stored values would make every mid tone too
// light. Threshold, by contrast, compares stored values, as its users read them. In one line, for --help:
// "dithering keeps the picture's brightness: the share of ink follows the light a grey gives off, so a
// mid grey (128) gets about 78 % ink".
//   FloydSteinberg: error diffusion in serpentine order (even rows left to right, odd rows right to
//     left, the weights mirrored with the direction), so no diagonal streaks follow the scan; a pixel
//     becomes white when its brightness plus the error it received is at least ½, and passes on
//     7/16 ahead, 3/16 behind-below, 5/16 below, 1/16 ahead-below; error that would leave the picture
//     is dropped.
//   Atkinson: left to right on every row, the same rule for white; 1/8 of the error to each of the next
//     two pixels on the row, the pixel behind-below, below and ahead-below, and the one two rows below;
//     the other 2/8 are dropped, which keeps highlights and shadows clean and darkens the darker tones
//     further (grey 128 gets about 85 % ink).
//   Bayer4, Bayer8: ordered dithering with the recursive index matrix M (M1 = [0 2; 3 1],
//     M2n = [4M, 4M + 2; 4M + 3, 4M + 1]) of N × N (4 or 8) laid from the top-left corner; a pixel is
//     white when its brightness exceeds (M[y mod N][x mod N] + ½) / N².
image::TBitmap Dither(const GreyLevels& grey, DitherMethod method);

// The ordered-dithering index matrix of side n (a power of two), row by row.
std::vector<int> BayerMatrix(int n);

// --- Finishing ---------------------------------------------------------------------------------------

// Ink becomes white and white ink; the result is one bit (another format is made one bit first).
void Invert(image::TBitmap& bitmap);

// The bitmap cut to the bounding box of its ink, one bit. A bitmap without ink becomes a single white
// pixel, 1 × 1, so that every output still holds a picture each format can write.
image::TBitmap Trim(const image::TBitmap& bitmap);

// --- The values users type ---------------------------------------------------------------------------

// The largest side ParseSize takes: beyond any display the formats serve.
inline constexpr int kMaxSide = 4096;

struct Size {
    int width = 0;
    int height = 0;
    friend bool operator==(const Size&, const Size&) = default;
};

// Each reads one option value and throws BadValue for anything else.
Background ParseBackground(const std::string& text); // white, black
ScaleMode ParseScale(const std::string& text);       // fit, fill, stretch, none
Align ParseAlign(const std::string& text);           // top-left, top, top-right, left, center (or centre),
                                                     // right, bottom-left, bottom, bottom-right
FlipAxis ParseFlip(const std::string& text);         // h, v
DitherMethod ParseDither(const std::string& text);   // floyd-steinberg, atkinson, bayer4, bayer8
Size ParseSize(const std::string& text);             // WxH, each 1 … kMaxSide

// auto (Otsu's) or a whole number 0 … 255.
struct ThresholdChoice {
    bool automatic = false;
    int level = 128;
    friend bool operator==(const ThresholdChoice&, const ThresholdChoice&) = default;
};
ThresholdChoice ParseThreshold(const std::string& text);

} // namespace pictures
