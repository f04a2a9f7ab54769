// SPDX-License-Identifier: MIT
#include "glyphs/formats/picture_set.h"

#include "base/failure.h"
#include "glyphs/byte_layouts.h"
#include "glyphs/characters.h"
#include "glyphs/formats/common.h"

#include <algorithm>

namespace glyphs {

namespace {

// Checks and packs single pictures for the picture formats, and writes the parts of their files
// that are the same for each. PackPicture tests the name, then the size, then a clash with the
// pictures packed before, and makes bytes once all three hold. AddPictureRows later cuts those
// bytes into rows again by RowBytes, so the two have to agree on the padding. PictureOpening
// starts a C comment that its caller has to close.
bool IdentifierPart(const std::string& name) {
    // all_of holds for an empty range, so the empty name needs its own test. The ranges are spelt
    // out to keep to ASCII whatever the locale. A digit may come first, as the name is part of a
    // longer one.
    return !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
    });
}

// Lines of the opening comment under a heading ("From:   "), the next ones lined up under the first.
void AddLines(std::string& text, const std::string& heading, const std::vector<std::string>& lines) {
    for (std::size_t n = 0; n < lines.size(); ++n) {
        // The heading stands before the first line, and the others get as many spaces as it has
        // characters, 7 for "From:  ".
        text += " * " + (n == 0 ? heading : std::string(heading.size(), ' ')) + CommentSafe(lines[n]) + "\n";
    }
}

} // namespace

std::string PictureOpening(const PictureNote& note, std::size_t count, const std::string& holds) {
    std::string text = "/* " +
                       (count == 1 ? std::string("One picture") : std::to_string(count) + " pictures") +
                       holds + ", made by digitstrip-cli.\n";
    if (!note.sources.empty() || !note.steps.empty()) {
        text += " *\n";
        AddLines(text, "From:  ", note.sources);
        AddLines(text, "Steps: ", note.steps);
    }
    text += " *\n";
    // The comment is still open here, so that the caller can add lines of its own.
    return text;
}

PackedPicture PackPicture(const NamedPicture& picture, LeftmostBit leftmost,
                          std::span<const PackedPicture> before, int most, const std::string& format) {
    const int width = picture.bitmap.Width();
    const int height = picture.bitmap.Height();
    // Tested first, because the messages below put the name in as it is, while this one has to
    // make it printable.
    if (!IdentifierPart(picture.name)) {
        throw base::Failure(format + " names its pictures with letters, digits and '_' only, not \"" +
                            PrintableText(picture.name) + "\"");
    }
    const std::string what = format + " cannot hold picture " + picture.name;
    if (width <= 0 || height <= 0) {
        throw base::Failure(what + ": it has no pixels");
    }
    if (width > most || height > most) {
        throw base::Failure(what + " of " + std::to_string(width) + " x " + std::to_string(height) +
                            " pixels: at most " + std::to_string(most) + " either way");
    }
    // The macro forms are compared, not the names, so two names that differ in case alone clash
    // too. The message then gives both, and gives one when they are equal.
    const std::string macro = MacroPrefix(picture.name);
    for (const PackedPicture& other : before) {
        if (MacroPrefix(other.name) == macro) {
            throw base::Failure(format + " cannot hold two pictures named " + other.name +
                                (other.name == picture.name ? "" : " and " + picture.name) +
                                ": their names would be the same");
        }
    }
    PackedPicture packed;
    packed.name = picture.name;
    packed.width = width;
    packed.height = height;
    // The whole picture is packed as one cell of its own size.
    packed.bytes = CellBytes(picture.bitmap, {width, height},
                             leftmost == LeftmostBit::Msb ? ByteLayout::RowMsb : ByteLayout::RowLsb);
    return packed;
}

void AddPictureRows(std::string& text, const PackedPicture& picture) {
    const std::size_t row = RowBytes(picture.width);
    const std::span<const std::uint8_t> bytes = picture.bytes;
    // Rows of 13 bytes (100 pixels wide) come out as lines of 12 and 1, and the next row starts a
    // new line. The width has to be above 0 when there are bytes, or the step would be 0.
    for (std::size_t at = 0; at < bytes.size(); at += row) {
        AddBytes(text, bytes.subspan(at, std::min(row, bytes.size() - at)), 12);
    }
}

std::size_t RowBytes(int width) {
    // Rounds up: 8 pixels give 15 / 8 = 1 byte, 9 give 16 / 8 = 2. Widening before the addition
    // keeps it from overflowing an int.
    return (static_cast<std::size_t>(width) + 7) / 8;
}

} // namespace glyphs
