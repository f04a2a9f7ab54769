// SPDX-License-Identifier: MIT
#include "glyphs/formats/xbm_image.h"

#include "base/failure.h"
#include "glyphs/formats/common.h"

#include <algorithm>
#include <utility>

namespace glyphs {

namespace {

// Turns a set of named pictures into the text of one C header. The packer converts each picture as
// it is added and gathers the results in a single data object, which Finish moves out; the writer
// then builds the whole text from that object alone. The one-call functions run the same steps in
// that order, so both routes refuse the same input. The text below goes to PackPicture with each
// picture and opens the message for an empty set.
constexpr const char* kFormat = "An XBM image";

// The widest and highest picture u8g2 draws with its 8-bit coordinates.
constexpr int kEightBitSide = 255;

} // namespace

XbmImagePacker::XbmImagePacker(const std::string& name, PictureNote note) {
    m_data.name = name;
    m_data.note = std::move(note);
}

void XbmImagePacker::Add(const NamedPicture& picture) {
    // PackPicture runs before push_back changes the vector, so it sees just the pictures added
    // earlier, and a picture it refuses by throwing leaves the set as it was.
    m_data.pictures.push_back(
        PackPicture(picture, LeftmostBit::Lsb, m_data.pictures, kMaxXbmImageSide, kFormat));
}

XbmImageData XbmImagePacker::Finish() {
    // The writer takes the first picture's name for its usage example without checking, so an
    // empty set has to be stopped here.
    if (m_data.pictures.empty()) {
        throw base::Failure(std::string(kFormat) + " needs a picture");
    }
    // The set is moved out rather than copied, which is why Finish is called once, after the last
    // Add.
    return std::move(m_data);
}

XbmImageData PackXbmImage(std::span<const NamedPicture> pictures, const std::string& name,
                          const PictureNote& note) {
    XbmImagePacker packer(name, note);
    for (const NamedPicture& picture : pictures) {
        packer.Add(picture);
    }
    return packer.Finish();
}

std::string WriteXbmImage(const XbmImageData& data) {
    // Named apart from the GFX arrays' names (_bitmap, _WIDTH, _bitmaps, _COUNT) so that both headers
    // can be included together; the tables' names are those of no picture's array or macro.
    const std::string prefix = MacroPrefix(data.name);
    const std::string guard = prefix + "_XBM_IMAGES_H";
    // front() needs at least one picture, which Finish guarantees; data filled in by hand must
    // keep to the same rule.
    const std::string firstName = data.name + "_" + data.pictures.front().name;
    const bool table = data.pictures.size() > 1;
    // One side over the limit is enough: 255 × 255 adds no note to the comment, 256 × 10 does.
    const bool large = std::any_of(data.pictures.begin(), data.pictures.end(), [](const PackedPicture& p) {
        return p.width > kEightBitSide || p.height > kEightBitSide;
    });

    std::string text =
        PictureOpening(data.note, data.pictures.size(), " as XBM bitmaps, for u8g2's drawXBMP");
    text += " * Each picture is held row by row, top first, a row in whole bytes, the leftmost pixel in\n"
            " * the least significant bit. A set bit is ink, drawn in the draw colour.\n";
    if (large) {
        text += " * Pictures wider or higher than 255 pixels need u8g2's 16-bit coordinates (U8G2_16BIT).\n";
    }
    text += " *\n";
    text += " * Include it after U8g2lib.h (or u8g2.h) and draw a picture with\n";
    text += " *     u8g2.drawXBMP(x, y, " + firstName + "_width, " + firstName + "_height, " + firstName +
            "_bits);\n";
    if (table) {
        text += " * or the n-th of the " + prefix +
                "_XBM_COUNT in order (animation frames, a set of icons) with\n";
        text += " *     u8g2.drawXBMP(x, y, " + data.name + "_xbm_widths[n], " + data.name +
                "_xbm_heights[n], " + data.name + "_xbms[n]);\n";
    }
    text += " */\n\n";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
    text += "#ifndef U8X8_PROGMEM\n#if defined(__AVR__)\n#include <avr/pgmspace.h>\n"
            "#define U8X8_PROGMEM PROGMEM\n#else\n#define U8X8_PROGMEM\n#endif\n#endif\n\n";
    // The arrays and size macros come before the tables because the tables' initializers name
    // them, and C needs an array declared before its address is taken.
    for (const PackedPicture& picture : data.pictures) {
        const std::string name = data.name + "_" + picture.name;
        text += "#define " + name + "_width " + std::to_string(picture.width) + "\n";
        text += "#define " + name + "_height " + std::to_string(picture.height) + "\n";
        text += "static const unsigned char " + name + "_bits[] U8X8_PROGMEM = {\n";
        AddPictureRows(text, picture);
        text += "};\n\n";
    }
    if (table) {
        // The tables list names instead of numbers, so each size is written in one place: picture
        // home of set icons gives icons_home_bits, icons_home_width and icons_home_height.
        std::vector<std::string> bits;
        std::vector<std::string> widths;
        std::vector<std::string> heights;
        for (const PackedPicture& picture : data.pictures) {
            const std::string name = data.name + "_" + picture.name;
            bits.push_back(name + "_bits");
            widths.push_back(name + "_width");
            heights.push_back(name + "_height");
        }
        const std::string count = prefix + "_XBM_COUNT";
        text += "/* The pictures in order; the tables are in RAM, the bits where they were placed. */\n";
        text += "#define " + count + " " + std::to_string(data.pictures.size()) + "\n";
        // Without U8X8_PROGMEM on the table itself, the plain index in the usage example also
        // works on an AVR, where program memory needs special reads.
        text += "static const unsigned char *const " + data.name + "_xbms[" + count + "] = {\n";
        AddList(text, bits, 1);
        text += "};\n";
        // uint16_t holds every size the packer lets through, since kMaxXbmImageSide is 65535.
        text += "static const uint16_t " + data.name + "_xbm_widths[" + count + "] = {\n";
        AddList(text, widths, 1);
        text += "};\n";
        text += "static const uint16_t " + data.name + "_xbm_heights[" + count + "] = {\n";
        AddList(text, heights, 1);
        text += "};\n\n";
    }
    text += "#endif\n";
    return text;
}

std::string XbmImage(std::span<const NamedPicture> pictures, const std::string& name,
                     const PictureNote& note) {
    return WriteXbmImage(PackXbmImage(pictures, name, note));
}

} // namespace glyphs
