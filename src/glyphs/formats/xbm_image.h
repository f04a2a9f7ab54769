// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/formats/picture_set.h"

#include <span>
#include <string>
#include <vector>

namespace glyphs {

// The widest and highest picture u8g2 draws: its coordinates are 16 bits at most (8 without
// U8G2_16BIT, which the file's comment then tells).
inline constexpr int kMaxXbmImageSide = 65535;

// Pictures packed as XBM bitmaps: each row by row, ⌈width ÷ 8⌉ bytes a row, the leftmost pixel in the
// least significant bit, a set bit ink.
struct XbmImageData {
    PictureNote note;
    std::string name; // the start of the C names; a C identifier
    std::vector<PackedPicture> pictures;
};

// Takes the pictures one at a time, in the set's order; Finish once. Throws base::Failure (as
// PackPicture says) for a picture with no pixels, wider or higher than kMaxXbmImageSide, or named as no
// C name can be or as another picture is, and in Finish for a set without a picture.
class XbmImagePacker {
public:
    XbmImagePacker(const std::string& name, PictureNote note);
    void Add(const NamedPicture& picture);
    XbmImageData Finish();

private:
    XbmImageData m_data;
};
XbmImageData PackXbmImage(std::span<const NamedPicture> pictures, const std::string& name,
                          const PictureNote& note);

// A header for u8g2's drawXBMP, to include after U8g2lib.h (or u8g2.h): for each picture PICT the
// macros NAME_PICT_width and NAME_PICT_height and static const unsigned char NAME_PICT_bits[]
// U8X8_PROGMEM (the macro defined, PROGMEM on an AVR and empty elsewhere, when the library's header
// has not defined it); with several pictures also NAME_XBM_COUNT and the tables NAME_xbms,
// NAME_xbm_widths and NAME_xbm_heights, in the set's order.
std::string WriteXbmImage(const XbmImageData& data);
std::string XbmImage(std::span<const NamedPicture> pictures, const std::string& name,
                     const PictureNote& note);

} // namespace glyphs
