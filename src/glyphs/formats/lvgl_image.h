// SPDX-License-Identifier: MIT
#pragma once

#include "glyphs/formats/picture_set.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace glyphs {

// The widest and highest picture the file holds: LVGL 8's image header has 11 bits for each (LVGL 9's
// has 16).
inline constexpr int kMaxLvglImageSide = 2047;

// Pictures packed for LVGL's indexed images of one bit a pixel: each row by row, ⌈width ÷ 8⌉ bytes a
// row, the leftmost pixel in the most significant bit, a set bit ink (palette index 1). The palette
// before the rows is the writer's.
struct LvglImageData {
    PictureNote note;
    std::string name; // the start of the C names; a C identifier
    std::vector<PackedPicture> pictures;
};

// Takes the pictures one at a time, in the set's order; Finish once. Throws base::Failure (as
// PackPicture says) for a picture with no pixels, wider or higher than kMaxLvglImageSide, or named as
// no C name can be or as another picture is, for a picture whose name is another's with "_map" after
// it (the other's bytes have that name), and in Finish for a set without a picture.
class LvglImagePacker {
public:
    LvglImagePacker(const std::string& name, PictureNote note);
    void Add(const NamedPicture& picture);
    LvglImageData Finish();

private:
    LvglImageData m_data;
};
LvglImageData PackLvglImage(std::span<const NamedPicture> pictures, const std::string& name,
                            const PictureNote& note);

// The bytes an image's data holds: the palette's two colours of 4 bytes, then the rows.
std::size_t LvglImageDataSize(const PackedPicture& picture);

// C source for LVGL 8 and 9 (chosen by LVGL_VERSION_MAJOR, lvgl.h included as LVGL's fonts include
// it): for each picture PICT, const lv_image_dsc_t NAME_PICT (LVGL 9, LV_COLOR_FORMAT_I1) or const
// lv_img_dsc_t NAME_PICT (LVGL 8, LV_IMG_CF_INDEXED_1BIT), its data NAME_PICT_map: index 0 white, the
// background, index 1 black, the ink, each as lv_color32_t holds it (blue, green, red, alpha), then
// the rows. A project declares it with LV_IMAGE_DECLARE (LV_IMG_DECLARE) and shows it with
// lv_image_set_src (lv_img_set_src).
std::string WriteLvglImage(const LvglImageData& data);
std::string LvglImage(std::span<const NamedPicture> pictures, const std::string& name,
                      const PictureNote& note);

} // namespace glyphs
