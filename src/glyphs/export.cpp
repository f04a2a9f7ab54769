#include "glyphs/export.h"

#include "glyphs/rotate.h"
#include "image/bmp_writer.h"
#include "image/file_io.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace glyphs {

namespace {

using image::TBitmap;
using image::TRect;

// The strip holds the window's cell.
constexpr int kCellWidth = kWindowCell.width;
constexpr int kCellHeight = kWindowCell.height;
constexpr int kBands = kWindowCell.Pages();
constexpr int kBandRows = 8; // cell rows per band, one bit each

// Band p of the turned cell T (32 × 18, T(x, y) = C(y, 31 − x)) holds cell rows 8p … 8p + 7 in its
// columns 31 − 8p − 7 … 31 − 8p; in the strip it stands unscaled at rows 18p … 18p + 17.
TRect TurnedBand(int p) {
    const int left = kCellHeight - kBandRows * (p + 1);
    return {left, 0, left + kBandRows, kCellWidth};
}
TRect StripBand(int p) {
    return {0, kCellWidth * p, kStripWidth, kCellWidth * (p + 1)};
}
// The turned strip Q (72 × 8, Q(x, y) = S(7 − y, x)) and the digit's rows 8p … 8p + 7.
TRect TurnedStripBand(int p) {
    return {kCellWidth * p, 0, kCellWidth * (p + 1), kBandRows};
}
TRect DigitBand(int p) {
    return {0, kBandRows * p, kCellWidth, kBandRows * (p + 1)};
}

} // namespace

std::string SafeFaceName(const std::string& faceName) {
    std::string safe = faceName;
    for (char& c : safe) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || byte < 0x20 || byte == 0x7F) {
            c = '_';
        }
    }
    return safe;
}

std::string DestinationPrefix(const std::string& destination) {
    std::error_code ec;
    if (!destination.empty() && destination.back() != '/' && std::filesystem::is_directory(destination, ec)) {
        return destination + '/';
    }
    return destination;
}

std::string PlainFileName(const std::string& destination, const std::string& faceName, int digit) {
    return DestinationPrefix(destination) + SafeFaceName(faceName) + "_" + std::to_string(digit) + ".bmp";
}

std::string StripFileName(const std::string& destination, const std::string& faceName, int digit) {
    return DestinationPrefix(destination) + SafeFaceName(faceName) + std::to_string(digit) + ".bmp";
}

void MakeStrip(const TBitmap& cell, TBitmap& work, TBitmap& strip) {
    const TRect whole{0, 0, kCellWidth, kCellHeight};
    work.Canvas().Brush().Color = image::kWhite;
    work.SetWidth(kCellWidth);
    work.SetHeight(kCellHeight);
    work.Canvas().CopyRect(whole, cell.Canvas(), whole);
    RotateBitmap(work, image::kWhite, 90);

    strip.Canvas().Brush().Color = image::kWhite;
    strip.Canvas().FillRect(strip.Canvas().ClipRect());
    strip.SetPixelFormat(image::TPixelFormat::pf1bit);
    strip.SetWidth(kStripWidth);
    strip.SetHeight(kStripHeight);
    for (int p = 0; p < kBands; ++p) {
        strip.Canvas().CopyRect(StripBand(p), work.Canvas(), TurnedBand(p));
    }
}

std::vector<std::uint8_t> CellBytes(const TBitmap& cell, const TCellGeometry& geometry, TByteLayout layout) {
    std::vector<std::uint8_t> bytes;
    switch (layout) {
    case TByteLayout::PageLsb:
        bytes.reserve(static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.Pages()));
        for (int page = 0; page < geometry.Pages(); ++page) {
            const int rows = std::min(kBandRows, geometry.height - kBandRows * page);
            for (int column = 0; column < geometry.width; ++column) {
                unsigned byte = 0;
                for (int bit = 0; bit < rows; ++bit) {
                    if (!image::IsWhiteBit(cell.Pixel(column, kBandRows * page + bit))) {
                        byte |= 1u << bit;
                    }
                }
                bytes.push_back(static_cast<std::uint8_t>(byte));
            }
        }
        break;
    }
    return bytes;
}

void ReassembleStrip(TBitmap& loaded, TBitmap& digit) {
    RotateBitmap(loaded, image::kWhite, 270);
    digit.SetWidth(kCellWidth);
    digit.SetHeight(kCellHeight);
    for (int p = 0; p < kBands; ++p) {
        digit.Canvas().CopyRect(DigitBand(p), loaded.Canvas(), TurnedStripBand(p));
    }
}

std::vector<std::uint8_t> DigitFile(const TBitmap& digit) {
    TBitmap cell = digit;
    cell.SetPixelFormat(image::TPixelFormat::pf1bit);
    return image::EncodeBmp(cell);
}

void SaveDigit(const TBitmap& digit, const std::string& path) {
    image::WriteFileReplacing(path, DigitFile(digit));
}

std::string ReassembledFileName(const std::string& stripPath) {
    const std::string::size_type slash = stripPath.find_last_of('/');
    if (slash == std::string::npos) {
        return "_" + stripPath;
    }
    return stripPath.substr(0, slash + 1) + "_" + stripPath.substr(slash + 1);
}

void ExportPlain(const TCells& cells, const std::string& destination,
                 const std::function<std::string()>& faceName) {
    for (std::size_t n = 0; n < cells.size(); ++n) {
        TBitmap& cell = *cells[n];
        cell.SetPixelFormat(image::TPixelFormat::pf1bit);
        cell.SaveToFile(PlainFileName(destination, faceName(), static_cast<int>(n)));
    }
}

void ExportStrips(const TCells& cells, const std::string& destination,
                  const std::function<std::string()>& faceName) {
    TBitmap work;
    TBitmap strip;
    for (std::size_t n = 0; n < cells.size(); ++n) {
        MakeStrip(*cells[n], work, strip);
        strip.SaveToFile(StripFileName(destination, faceName(), static_cast<int>(n)));
    }
}

} // namespace glyphs
