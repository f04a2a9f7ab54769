// SPDX-License-Identifier: MIT
#include "glyphs/formats/lvgl_image.h"

#include "base/failure.h"
#include "glyphs/formats/common.h"

#include <utility>

namespace glyphs {

namespace {

// Turns named one-bit pictures into C source holding LVGL image descriptors. Each picture goes
// through Add, which packs it and checks its name against the pictures already held, and Finish
// then hands the whole set over, refusing an empty one. WriteLvglImage works on that finished data
// alone and makes text of it without further checks, so the data has to come from a packer or keep
// the same rules. LvglImage runs the two stages one after the other.
constexpr const char* kFormat = "An LVGL image";
// Counted into data_size by LvglImageDataSize, so it has to match the two palette lines of four
// bytes each that WriteLvglImage puts before the rows.
constexpr std::size_t kPaletteBytes = 8; // two lv_color32_t

} // namespace

LvglImagePacker::LvglImagePacker(const std::string& name, PictureNote note) {
    m_data.name = name;
    m_data.note = std::move(note);
}

void LvglImagePacker::Add(const NamedPicture& picture) {
    // The new picture is kept apart until both this call and the loop below have accepted it, so a
    // refusal leaves the set as it was.
    PackedPicture packed =
        PackPicture(picture, LeftmostBit::Msb, m_data.pictures, kMaxLvglImageSide, kFormat);
    for (const PackedPicture& other : m_data.pictures) {
        // Tested both ways round, as the pictures may come in either order. With the set named ui,
        // picture a has its bytes in ui_a_map, which is also the descriptor's name for a picture
        // a_map, so the C source would define one name twice.
        const bool mapOfOther = other.name + "_map" == packed.name;
        if (mapOfOther || packed.name + "_map" == other.name) {
            const std::string& shorter = mapOfOther ? other.name : packed.name;
            throw base::Failure(std::string(kFormat) + " cannot hold pictures named " + shorter + " and " +
                                shorter + "_map: the first one's bytes are named as the second");
        }
    }
    m_data.pictures.push_back(std::move(packed));
}

LvglImageData LvglImagePacker::Finish() {
    if (m_data.pictures.empty()) {
        throw base::Failure(std::string(kFormat) + " needs a picture");
    }
    // A member is not moved by a plain return, which would copy every picture's bytes. The
    // packer's data is given up here, hence one call.
    return std::move(m_data);
}

LvglImageData PackLvglImage(std::span<const NamedPicture> pictures, const std::string& name,
                            const PictureNote& note) {
    LvglImagePacker packer(name, note);
    for (const NamedPicture& picture : pictures) {
        packer.Add(picture);
    }
    return packer.Finish();
}

// A picture of 10 x 3 has 2 bytes a row, so 6 bytes of rows and 14 in all.
std::size_t LvglImageDataSize(const PackedPicture& picture) {
    return kPaletteBytes + picture.bytes.size();
}

std::string WriteLvglImage(const LvglImageData& data) {
    // front() needs at least one picture, which Finish sees to. The first picture's full C name
    // serves as the example in the usage lines.
    const std::string first = data.name + "_" + data.pictures.front().name;
    // PictureOpening leaves the C comment open. The lines up to the closing mark below continue
    // it, so each has to start with " * ".
    std::string text = PictureOpening(data.note, data.pictures.size(), " as LVGL image descriptors");
    text += " * Each picture is an indexed image of one bit a pixel: its palette (index 0 white, the\n"
            " * background, index 1 black, the ink), then its rows, top first, a row in whole bytes, the\n"
            " * leftmost pixel in the most significant bit.\n";
    text += " *\n";
    text += " * Build it into an LVGL 9 project and show a picture with\n";
    text += " *     LV_IMAGE_DECLARE(" + first + ");\n";
    text += " *     lv_image_set_src(image, &" + first + ");\n";
    text += " * or into an LVGL 8 project with\n";
    text += " *     LV_IMG_DECLARE(" + first + ");\n";
    text += " *     lv_img_set_src(image, &" + first + ");\n";
    text += " */\n\n";
    text +=
        "#ifdef LV_LVGL_H_INCLUDE_SIMPLE\n#include \"lvgl.h\"\n#else\n#include \"lvgl/lvgl.h\"\n#endif\n\n";
    text += "#ifndef LV_ATTRIBUTE_MEM_ALIGN\n#define LV_ATTRIBUTE_MEM_ALIGN\n#endif\n";
    text += "#ifndef LV_ATTRIBUTE_LARGE_CONST\n#define LV_ATTRIBUTE_LARGE_CONST\n#endif\n\n";
    // The byte array comes before the version test, as both descriptors point to the same one and
    // C needs it declared before its use.
    for (const PackedPicture& picture : data.pictures) {
        const std::string name = data.name + "_" + picture.name;
        const std::string width = std::to_string(picture.width);
        const std::string height = std::to_string(picture.height);
        const std::string size = std::to_string(LvglImageDataSize(picture));
        text +=
            "static LV_ATTRIBUTE_MEM_ALIGN LV_ATTRIBUTE_LARGE_CONST const uint8_t " + name + "_map[] = {\n";
        text += "    0xff, 0xff, 0xff, 0xff, /* index 0: white, the background */\n";
        text += "    0x00, 0x00, 0x00, 0xff, /* index 1: black, the ink */\n";
        AddPictureRows(text, picture);
        text += "};\n\n";
        text += "#if LVGL_VERSION_MAJOR >= 9\n";
        text += "const lv_image_dsc_t " + name + " = {\n";
        text += "    .header.magic = LV_IMAGE_HEADER_MAGIC,\n";
        text += "    .header.cf = LV_COLOR_FORMAT_I1,\n";
        text += "    .header.flags = 0,\n";
        text += "    .header.w = " + width + ",\n";
        text += "    .header.h = " + height + ",\n";
        // The bytes from one row to the next, which has to agree with how PackPicture padded the
        // rows: a width of 10 gives 2. The LVGL 8 branch has no such field.
        text += "    .header.stride = " + std::to_string(RowBytes(picture.width)) + ",\n";
        text += "    .data_size = " + size + ",\n";
        text += "    .data = " + name + "_map,\n";
        text += "};\n#else\n";
        text += "const lv_img_dsc_t " + name + " = {\n";
        text += "    .header.cf = LV_IMG_CF_INDEXED_1BIT,\n";
        text += "    .header.always_zero = 0,\n";
        text += "    .header.reserved = 0,\n";
        text += "    .header.w = " + width + ",\n";
        text += "    .header.h = " + height + ",\n";
        text += "    .data_size = " + size + ",\n";
        text += "    .data = " + name + "_map,\n";
        text += "};\n#endif\n\n";
    }
    // Each picture's text ends in a blank line. Dropping one newline lets the file end with a
    // single line break.
    text.pop_back();
    return text;
}

std::string LvglImage(std::span<const NamedPicture> pictures, const std::string& name,
                      const PictureNote& note) {
    return WriteLvglImage(PackLvglImage(pictures, name, note));
}

} // namespace glyphs
