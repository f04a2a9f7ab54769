// SPDX-License-Identifier: MIT
#include "glyphs/export.h"

#include "base/file_io.h"
#include "base/utf.h"
#include "glyphs/characters.h"
#include "glyphs/ink.h"
#include "image/bmp_writer.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string_view>
#include <system_error>

namespace glyphs {

namespace {

using image::TBitmap;

// CellGeometry::Pages rounds the height up by the same eight, and kStripWidth holds one column per
// bit, so the three have to agree.
constexpr int kBandRows = 8; // cell rows per band, one bit each

} // namespace

std::string SafeFaceName(const std::string& faceName) {
    std::string safe;
    safe.reserve(faceName.size());
    for (std::size_t i = 0; i < faceName.size();) {
        const std::optional<base::Utf8Character> one = base::DecodeUtf8At(faceName, i);
        // A byte that decodes to no character counts as one byte long, so the walk moves on and
        // each such byte gives its own "_".
        const std::size_t length = one ? one->length : 1;
        // The forbidden characters are searched only for a one-byte character; a longer one is
        // judged by IsPrintable alone and copied whole, so its bytes are not split.
        if (!one || !IsPrintable(one->character) ||
            (length == 1 && base::CharactersNotInFileNames().find(faceName[i]) != std::string_view::npos)) {
            safe += '_';
        } else {
            safe.append(faceName, i, length);
        }
        i += length;
    }
    return safe;
}

std::string DestinationPrefix(const std::string& destination) {
    // With the error code a failed lookup does not throw; it reads as no directory, and the text
    // stays a plain prefix.
    std::error_code ec;
    if (!destination.empty() && base::FolderSeparators().find(destination.back()) == std::string_view::npos &&
        std::filesystem::is_directory(base::PathOf(destination), ec)) {
        return destination + '/';
    }
    return destination;
}

std::string CharacterTag(char32_t character) {
    if (character >= U'0' && character <= U'9') {
        return std::string(1, static_cast<char>(character));
    }
    // Room for "u", the eight hex digits a 32-bit value can need and the closing zero; U+1F600
    // gives "u1F600".
    char text[16];
    std::snprintf(text, sizeof text, "u%04X", static_cast<unsigned>(character));
    return text;
}

std::string PlainFileName(const std::string& destination, const std::string& faceName, char32_t character) {
    // The "_" keeps a cell's file apart from the strip of the same face and character in one
    // folder.
    return DestinationPrefix(destination) + SafeFaceName(faceName) + "_" + CharacterTag(character) + ".bmp";
}

std::string StripFileName(const std::string& destination, const std::string& faceName, char32_t character) {
    return DestinationPrefix(destination) + SafeFaceName(faceName) + CharacterTag(character) + ".bmp";
}

TBitmap StripOf(const TBitmap& cell, const CellGeometry& geometry) {
    TBitmap strip;
    // Set before the sizing, whose new pixels take the brush colour.
    strip.Canvas().Brush().Color = image::kWhite;
    strip.SetPixelFormat(image::TPixelFormat::pf1bit);
    strip.SetSize(kStripWidth, StripHeight(geometry));
    // Only ink is written: the strip starts white.
    const Ink ink = InkOf(cell, geometry);
    // With a height of 12 the second page has cell rows 8 to 11 in columns 7 to 4; its columns 3
    // to 0 stay white.
    for (int y = 0; y < geometry.height; ++y) {
        // Cell pixel (3, 10) of an 18-wide cell: page 1, column 7 − 2 = 5, strip row 18 · 1 + 3 =
        // 21, so bit 2 of that row's byte.
        const int page = y / kBandRows;
        const int column = kBandRows - 1 - y % kBandRows;
        for (int x = 0; x < geometry.width; ++x) {
            if (ink.At(x, y)) {
                strip.SetPixel(column, geometry.width * page + x, image::kBlack);
            }
        }
    }
    return strip;
}

// The window's export makes the files the command line makes, and writes them one by one as they are
// made: a failure stops at the failing file, the earlier ones kept.
void ExportPlain(const Cells& cells, const std::string& destination,
                 const std::function<std::string()>& faceName, std::u32string_view characters) {
    // There may be more characters than cells, as with the default digits and fewer cells; the
    // rest are not used.
    assert(cells.size() <= characters.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        // The cell itself becomes one bit, as the window shows it after.
        cells[n]->SetPixelFormat(image::TPixelFormat::pf1bit);
        const base::FileContent file = PlainFile(*cells[n], destination, faceName(), characters[n]);
        base::WriteFileReplacing(file.path, file.bytes);
    }
}

void ExportStrips(const Cells& cells, const std::string& destination,
                  const std::function<std::string()>& faceName, std::u32string_view characters,
                  const CellGeometry& geometry) {
    assert(cells.size() <= characters.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        const base::FileContent file = StripFile(*cells[n], destination, faceName(), characters[n], geometry);
        base::WriteFileReplacing(file.path, file.bytes);
    }
}

base::FileContent PlainFile(const TBitmap& cell, const std::string& destination, const std::string& faceName,
                            char32_t character) {
    // The conversion works on a copy, so the caller's cell keeps its pixel format.
    TBitmap copy = cell;
    copy.SetPixelFormat(image::TPixelFormat::pf1bit);
    return {PlainFileName(destination, faceName, character), image::EncodeBmp(copy)};
}

base::FileContent StripFile(const TBitmap& cell, const std::string& destination, const std::string& faceName,
                            char32_t character, const CellGeometry& geometry) {
    return {StripFileName(destination, faceName, character), image::EncodeBmp(StripOf(cell, geometry))};
}

std::vector<base::FileContent> PlainFiles(const Cells& cells, const std::string& destination,
                                          const std::string& faceName, std::u32string_view characters) {
    assert(cells.size() <= characters.size());
    std::vector<base::FileContent> files;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        // One face name serves the whole set here, unlike in ExportPlain, which asks for it again
        // at each cell.
        files.push_back(PlainFile(*cells[n], destination, faceName, characters[n]));
    }
    return files;
}

std::vector<base::FileContent> StripFiles(const Cells& cells, const std::string& destination,
                                          const std::string& faceName, std::u32string_view characters,
                                          const CellGeometry& geometry) {
    assert(cells.size() <= characters.size());
    std::vector<base::FileContent> files;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        // A strip's size follows from geometry, not from the bitmap's own size, so the one
        // geometry has to describe every cell of the set.
        files.push_back(StripFile(*cells[n], destination, faceName, characters[n], geometry));
    }
    return files;
}

} // namespace glyphs
