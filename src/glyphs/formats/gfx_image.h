// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/formats/picture_set.h"

#include <span>
#include <string>
#include <vector>

namespace glyphs {

// The widest and highest picture drawBitmap takes: its width and height are 16-bit signed.
inline constexpr int kMaxGfxImageSide = 32767;

// Pictures packed for Adafruit GFX's drawBitmap: each row by row, ⌈width ÷ 8⌉ bytes a row, the
// leftmost pixel in the most significant bit, a set bit ink.
struct GfxImageData {
    PictureNote note;
    std::string name; // the start of the C names; a C identifier
    std::vector<PackedPicture> pictures;
};

// Takes the pictures one at a time, in the set's order; Finish once. Throws base::Failure (as
// PackPicture says) for a picture with no pixels, wider or higher than kMaxGfxImageSide, or named as
// no C name can be or as another picture is, and in Finish for a set without a picture.
class GfxImagePacker {
public:
    GfxImagePacker(const std::string& name, PictureNote note);
    void Add(const NamedPicture& picture);
    GfxImageData Finish();

private:
    GfxImageData m_data;
};
GfxImageData PackGfxImage(std::span<const NamedPicture> pictures, const std::string& name,
                          const PictureNote& note);

// A header to include after Adafruit_GFX.h: for each picture PICT, static const uint8_t
// NAME_PICT_bitmap[] (placed with PROGMEM where the platform defines it) and the macros NAME_PICT_WIDTH
// and NAME_PICT_HEIGHT; with several pictures also NAME_COUNT and the tables NAME_bitmaps,
// NAME_widths and NAME_heights, in the set's order (animation frames, a set of icons).
std::string WriteGfxImage(const GfxImageData& data);
std::string GfxImage(std::span<const NamedPicture> pictures, const std::string& name,
                     const PictureNote& note);

} // namespace glyphs
