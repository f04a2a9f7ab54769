// SPDX-License-Identifier: MIT
#pragma once

// What the picture formats share (gfx_image, xbm_image, lvgl_image): a set of one-bit pictures, each
// with a name, and the note that opens the file made of them. Each format is a file pair of the shape
// common.h describes, its packer taking the pictures one at a time.

#include "image/bitmap.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace glyphs {

// One picture of a set.
struct NamedPicture {
    std::string name;      // a C identifier part (letters, digits, '_'), e.g. the file's stem made one
    image::TBitmap bitmap; // one bit, black (image::kBlack) ink, read through InkOf
};

// What the opening comment tells of how the pictures were made, as the caller words it: the files they
// came from and the steps applied, a line each (made printable and safe in a comment as it is written).
struct PictureNote {
    std::vector<std::string> sources;
    std::vector<std::string> steps;
};

// A picture as a format holds it: its rows of bytes, each row padded to a whole byte.
struct PackedPicture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes; // height × ⌈width ÷ 8⌉
};

// The first lines of a picture file's comment, up to a blank line: how many pictures, what the file
// holds them as (holds, such as " for Adafruit GFX's drawBitmap"), the sources and the steps.
std::string PictureOpening(const PictureNote& note, std::size_t count, const std::string& holds);

// The picture packed row by row, a set bit ink, the leftmost pixel in the most significant bit
// (LeftmostBit::Msb) or the least (Lsb). Throws base::Failure, naming the format ("An XBM image"), for
// a picture with no pixels or wider or higher than most, a name that is not a C identifier part, or a
// name that another picture of the set (before, those packed ahead of it) has too, in upper case as
// the macros have it.
enum class LeftmostBit { Msb, Lsb };
PackedPicture PackPicture(const NamedPicture& picture, LeftmostBit leftmost,
                          std::span<const PackedPicture> before, int most, const std::string& format);

// The picture's bytes as lines of a C array, a row to a line (rows of more than 12 bytes over several).
void AddPictureRows(std::string& text, const PackedPicture& picture);

// The bytes in a row of a picture that wide.
std::size_t RowBytes(int width);

} // namespace glyphs
