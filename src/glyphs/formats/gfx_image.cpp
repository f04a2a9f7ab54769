// SPDX-License-Identifier: MIT
#include "glyphs/formats/gfx_image.h"

#include "base/failure.h"
#include "glyphs/formats/common.h"

#include <utility>

namespace glyphs {

namespace {

// Turns a set of named pictures into the text of a C header for drawBitmap, in two stages.
// GfxImagePacker gathers the packed pictures in the order they are added, and Finish hands them
// over as one GfxImageData; WriteGfxImage then only formats that data. PackGfxImage runs the
// packer over a whole span, and GfxImage joins both stages. Refusals come from the packing stage,
// so the writer relies on a set that has at least one picture.
constexpr const char* kFormat = "An Adafruit GFX bitmap";

} // namespace

GfxImagePacker::GfxImagePacker(const std::string& name, PictureNote note) {
    m_data.name = name;
    m_data.note = std::move(note);
}

void GfxImagePacker::Add(const NamedPicture& picture) {
    // The pictures packed so far go in as well, so that a name already taken can be refused. When
    // PackPicture throws, push_back is not reached and the set stays as it was.
    m_data.pictures.push_back(
        PackPicture(picture, LeftmostBit::Msb, m_data.pictures, kMaxGfxImageSide, kFormat));
}

GfxImageData GfxImagePacker::Finish() {
    // WriteGfxImage takes the first picture without looking, so an empty set has to stop here.
    if (m_data.pictures.empty()) {
        throw base::Failure(std::string(kFormat) + " needs a picture");
    }
    // A member is not moved by a plain return, which would copy every bitmap. The move leaves the
    // packer without its data, hence a single Finish.
    return std::move(m_data);
}

GfxImageData PackGfxImage(std::span<const NamedPicture> pictures, const std::string& name,
                          const PictureNote& note) {
    GfxImagePacker packer(name, note);
    for (const NamedPicture& picture : pictures) {
        packer.Add(picture);
    }
    return packer.Finish();
}

std::string WriteGfxImage(const GfxImageData& data) {
    // Named apart from the GFX font's names; the tables' names end in "s", which no picture's array or
    // macro does.
    const std::string prefix = MacroPrefix(data.name);
    const std::string storage = prefix + "_GFX_IMAGE_STORAGE";
    const std::string guard = prefix + "_GFX_IMAGES_H";
    // Serves only the usage example in the opening comment; front() needs a set that is not empty.
    const PackedPicture& first = data.pictures.front();
    const std::string firstName = data.name + "_" + first.name;
    const std::string firstMacro = MacroPrefix(firstName);
    // A single picture gets neither the count macro nor the tables: its own names are enough.
    const bool table = data.pictures.size() > 1;

    std::string text = PictureOpening(data.note, data.pictures.size(), " for Adafruit GFX's drawBitmap");
    text += " * Each picture is held row by row, top first, a row in whole bytes, the leftmost pixel in\n"
            " * the most significant bit. A set bit is ink, drawn in the colour given to drawBitmap; a\n"
            " * clear bit leaves the display as it was.\n";
    text += " *\n";
    text += " * Include it after Adafruit_GFX.h and draw a picture with\n";
    text += " *     display.drawBitmap(x, y, " + firstName + "_bitmap, " + firstMacro + "_WIDTH, " +
            firstMacro + "_HEIGHT, colour);\n";
    if (table) {
        text +=
            " * or the n-th of the " + prefix + "_COUNT in order (animation frames, a set of icons) with\n";
        text += " *     display.drawBitmap(x, y, " + data.name + "_bitmaps[n], " + data.name +
                "_widths[n], " + data.name + "_heights[n], colour);\n";
    }
    text += " */\n\n";
    text += "#ifndef " + guard + "\n#define " + guard + "\n\n#include <stdint.h>\n\n";
    text += "#if defined(__AVR__)\n#include <avr/pgmspace.h>\n#endif\n";
    // The generated macro stands for PROGMEM where that is defined and for nothing elsewhere, so
    // the same arrays compile on either kind of platform.
    text +=
        "#if defined(PROGMEM)\n#define " + storage + " PROGMEM\n#else\n#define " + storage + "\n#endif\n\n";
    // The arrays and size macros come before the tables, whose initialisers name them.
    for (const PackedPicture& picture : data.pictures) {
        const std::string name = data.name + "_" + picture.name;
        const std::string macro = MacroPrefix(name);
        text += "#define " + macro + "_WIDTH " + std::to_string(picture.width) + "\n";
        text += "#define " + macro + "_HEIGHT " + std::to_string(picture.height) + "\n";
        text += "static const uint8_t " + name + "_bitmap[] " + storage + " = {\n";
        AddPictureRows(text, picture);
        text += "};\n\n";
    }
    // The three lists are filled in one pass, so index n means the same picture in each. With 3
    // pictures the count is 3 and n runs from 0 to 2.
    if (table) {
        std::vector<std::string> bitmaps;
        std::vector<std::string> widths;
        std::vector<std::string> heights;
        for (const PackedPicture& picture : data.pictures) {
            const std::string macro = MacroPrefix(data.name + "_" + picture.name);
            bitmaps.push_back(data.name + "_" + picture.name + "_bitmap");
            widths.push_back(macro + "_WIDTH");
            heights.push_back(macro + "_HEIGHT");
        }
        const std::string count = prefix + "_COUNT";
        text += "/* The pictures in order; the tables are in RAM, the bitmaps where they were placed. */\n";
        text += "#define " + count + " " + std::to_string(data.pictures.size()) + "\n";
        text += "static const uint8_t *const " + data.name + "_bitmaps[" + count + "] = {\n";
        AddList(text, bitmaps, 1);
        text += "};\n";
        // int16_t holds every side, since packing refuses one above kMaxGfxImageSide, 32767.
        text += "static const int16_t " + data.name + "_widths[" + count + "] = {\n";
        AddList(text, widths, 1);
        text += "};\n";
        text += "static const int16_t " + data.name + "_heights[" + count + "] = {\n";
        AddList(text, heights, 1);
        text += "};\n\n";
    }
    text += "#endif\n";
    return text;
}

std::string GfxImage(std::span<const NamedPicture> pictures, const std::string& name,
                     const PictureNote& note) {
    return WriteGfxImage(PackGfxImage(pictures, name, note));
}

} // namespace glyphs
