// SPDX-License-Identifier: MIT
#include "glyphs/export.h"

#include "base/file_io.h"
#include "base/utf.h"
#include "glyphs/characters.h"
#include "glyphs/ink.h"
#include "glyphs/rotate.h"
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
using image::TRect;

constexpr int kBandRows = 8; // cell rows per band, one bit each

// Band p of the turned cell T (H × W, T(x, y) = C(y, H − 1 − x)) holds cell rows 8p … 8p + 7 in its
// columns H − 8p − 8 … H − 8p − 1 (those left of T, rows below the cell, read white); in the strip it
// stands unscaled at rows W·p … W·p + W − 1.
TRect TurnedBand(const CellGeometry& cell, int p) {
    const int left = cell.height - kBandRows * (p + 1);
    return {left, 0, left + kBandRows, cell.width};
}
TRect StripBand(const CellGeometry& cell, int p) {
    return {0, cell.width * p, kStripWidth, cell.width * (p + 1)};
}
// The turned strip Q (W·pages × 8, Q(x, y) = S(7 − y, x)) and the cell's rows 8p … 8p + 7 (those below
// the cell are clipped).
TRect TurnedStripBand(const CellGeometry& cell, int p) {
    return {cell.width * p, 0, cell.width * (p + 1), kBandRows};
}
TRect DigitBand(const CellGeometry& cell, int p) {
    return {0, kBandRows * p, cell.width, kBandRows * (p + 1)};
}

} // namespace

std::string SafeFaceName(const std::string& faceName) {
    std::string safe;
    safe.reserve(faceName.size());
    for (std::size_t i = 0; i < faceName.size();) {
        const std::optional<base::Utf8Character> one = base::DecodeUtf8At(faceName, i);
        const std::size_t length = one ? one->length : 1;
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
    char text[16];
    std::snprintf(text, sizeof text, "u%04X", static_cast<unsigned>(character));
    return text;
}

std::string PlainFileName(const std::string& destination, const std::string& faceName, char32_t character) {
    return DestinationPrefix(destination) + SafeFaceName(faceName) + "_" + CharacterTag(character) + ".bmp";
}

std::string StripFileName(const std::string& destination, const std::string& faceName, char32_t character) {
    return DestinationPrefix(destination) + SafeFaceName(faceName) + CharacterTag(character) + ".bmp";
}

void MakeStrip(const TBitmap& cell, TBitmap& work, TBitmap& strip, const CellGeometry& geometry) {
    const TRect whole{0, 0, geometry.width, geometry.height};
    work.Canvas().Brush().Color = image::kWhite;
    work.SetWidth(geometry.width);
    work.SetHeight(geometry.height);
    work.Canvas().CopyRect(whole, cell.Canvas(), whole);
    RotateBitmap(work, image::kWhite, 90);

    strip.Canvas().Brush().Color = image::kWhite;
    strip.Canvas().FillRect(strip.Canvas().ClipRect());
    strip.SetPixelFormat(image::TPixelFormat::pf1bit);
    strip.SetWidth(kStripWidth);
    strip.SetHeight(StripHeight(geometry));
    for (int p = 0; p < geometry.Pages(); ++p) {
        strip.Canvas().CopyRect(StripBand(geometry, p), work.Canvas(), TurnedBand(geometry, p));
    }
}

TBitmap StripOf(const TBitmap& cell, const CellGeometry& geometry) {
    TBitmap strip;
    strip.Canvas().Brush().Color = image::kWhite;
    strip.SetPixelFormat(image::TPixelFormat::pf1bit);
    strip.SetSize(kStripWidth, StripHeight(geometry));
    // Only ink is written: the strip starts white.
    const Ink ink = InkOf(cell, geometry);
    for (int y = 0; y < geometry.height; ++y) {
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

void ReassembleStrip(TBitmap& loaded, TBitmap& digit, const CellGeometry& geometry) {
    RotateBitmap(loaded, image::kWhite, 270);
    digit.SetWidth(geometry.width);
    digit.SetHeight(geometry.height);
    for (int p = 0; p < geometry.Pages(); ++p) {
        digit.Canvas().CopyRect(DigitBand(geometry, p), loaded.Canvas(), TurnedStripBand(geometry, p));
    }
}

std::uint64_t InkBelowCell(const TBitmap& loaded, const CellGeometry& geometry) {
    const int rows = 8 * geometry.Pages();
    if (rows == geometry.height) {
        return 0;
    }
    // Reassembled as a cell that takes every row of the pages, by the same turning and copying.
    TBitmap turned = loaded;
    TBitmap whole;
    ReassembleStrip(turned, whole, {geometry.width, rows});
    whole.SetPixelFormat(image::TPixelFormat::pf1bit);
    std::uint64_t ink = 0;
    for (int y = geometry.height; y < rows; ++y) {
        for (int x = 0; x < geometry.width; ++x) {
            ink += image::IsWhiteBit(whole.Pixel(x, y)) ? 0 : 1;
        }
    }
    return ink;
}

std::vector<std::uint8_t> DigitFile(const TBitmap& digit) {
    TBitmap cell = digit;
    cell.SetPixelFormat(image::TPixelFormat::pf1bit);
    return image::EncodeBmp(cell);
}

void SaveDigit(const TBitmap& digit, const std::string& path) {
    base::WriteFileReplacing(path, DigitFile(digit));
}

std::string ReassembledFileName(const std::string& stripPath) {
    const std::string::size_type slash = stripPath.find_last_of(base::FolderSeparators());
    if (slash == std::string::npos) {
        return "_" + stripPath;
    }
    return stripPath.substr(0, slash + 1) + "_" + stripPath.substr(slash + 1);
}

void ExportPlain(const Cells& cells, const std::string& destination,
                 const std::function<std::string()>& faceName, std::u32string_view characters) {
    assert(cells.size() <= characters.size());
    for (std::size_t n = 0; n < cells.size(); ++n) {
        TBitmap& cell = *cells[n];
        cell.SetPixelFormat(image::TPixelFormat::pf1bit);
        cell.SaveToFile(PlainFileName(destination, faceName(), characters[n]));
    }
}

void ExportStrips(const Cells& cells, const std::string& destination,
                  const std::function<std::string()>& faceName, std::u32string_view characters,
                  const CellGeometry& geometry) {
    assert(cells.size() <= characters.size());
    TBitmap work;
    TBitmap strip;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        MakeStrip(*cells[n], work, strip, geometry);
        strip.SaveToFile(StripFileName(destination, faceName(), characters[n]));
    }
}

base::FileContent PlainFile(const TBitmap& cell, const std::string& destination, const std::string& faceName,
                            char32_t character) {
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
        files.push_back(StripFile(*cells[n], destination, faceName, characters[n], geometry));
    }
    return files;
}

} // namespace glyphs
