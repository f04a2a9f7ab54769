// SPDX-License-Identifier: MIT
#include "glyphs/reassembly.h"

#include "base/file_io.h"
#include "glyphs/rotate.h"
#include "image/bmp_writer.h"

namespace glyphs {

namespace {

using image::TBitmap;
using image::TRect;

constexpr int kBandRows = 8; // cell rows per band, one bit each

// The turned strip Q (W·pages × 8, Q(x, y) = S(7 − y, x)) and the cell's rows 8p … 8p + 7 (those below
// the cell are clipped).
TRect TurnedStripBand(const CellGeometry& cell, int p) {
    return {cell.width * p, 0, cell.width * (p + 1), kBandRows};
}
TRect DigitBand(const CellGeometry& cell, int p) {
    return {0, kBandRows * p, cell.width, kBandRows * (p + 1)};
}

} // namespace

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

} // namespace glyphs
