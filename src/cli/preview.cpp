// SPDX-License-Identifier: MIT
#include "cli/preview.h"

#include "base/failure.h"
#include "cli/terminal.h"
#include "glyphs/ink.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

namespace cli {

namespace {

// Turns glyph cells into text for a terminal, as a grid of cells or as one line of text set from
// them. Both ways first convert the bitmaps to ink, then cut the result into bands that fit the
// column count, with an empty line between bands. One shared routine prints each band, so the
// ASCII, half-block and page-rule styles behave alike in both. The column count and the dim flag
// are parameters of the two; a separate function works out such values from the environment and
// the output stream.
constexpr std::int64_t kMostLinePixels = std::int64_t{1} << 16;
constexpr std::string_view kUpperHalf = "\u2580";
constexpr std::string_view kLowerHalf = "\u2584";
constexpr std::string_view kFullBlock = "\u2588";
constexpr std::string_view kRule = "\u2500";
constexpr std::string_view kFaint = "\x1b[2m";
constexpr std::string_view kPlain = "\x1b[0m";

// A picture's ink (a cell's, or a line of text set from the cells): columns from … from + width − 1 of
// it, shown beside the other slices of its band with one space between them.
struct Slice {
    // Borrowed: the ink must stay alive and in place until the band is printed.
    const glyphs::Ink* picture;
    int from;
    int width;
};

void AddBand(std::string& text, const std::vector<Slice>& band, int height, const PreviewOptions& options,
             bool dim) {
    // A half block shows two pixel rows in one character, so 16 rows take 8 lines, or 16 in ASCII.
    const int rowsPerLine = options.ascii ? 1 : 2;
    for (int y = 0; y < height; y += rowsPerLine) {
        // Both step sizes divide 8, so y meets each page boundary: a height of 16 gets one rule,
        // before row 8, and none at the top.
        if (options.pages && y > 0 && y % 8 == 0) {
            text += dim ? kFaint : "";
            for (std::size_t n = 0; n < band.size(); ++n) {
                text += n > 0 ? " " : "";
                for (int x = 0; x < band[n].width; ++x) {
                    text += options.ascii ? "-" : kRule;
                }
            }
            text += dim ? kPlain : "";
            text += '\n';
        }
        for (std::size_t n = 0; n < band.size(); ++n) {
            text += n > 0 ? " " : "";
            const glyphs::Ink& picture = *band[n].picture;
            for (int x = band[n].from; x < band[n].from + band[n].width; ++x) {
                const bool upper = picture.At(x, y);
                if (options.ascii) {
                    text += upper ? '#' : '.';
                    continue;
                }
                // With an odd height the last line has no lower row; the height test keeps the
                // read inside the picture and leaves that half blank.
                const bool lower = y + 1 < picture.height && picture.At(x, y + 1);
                text += upper && lower ? kFullBlock : upper ? kUpperHalf : lower ? kLowerHalf : " ";
            }
        }
        text += '\n';
    }
}

} // namespace

Terminal TerminalOf(std::FILE* out) {
    Terminal terminal;
    terminal.isTerminal = IsTerminal(out);
    const char* term = std::getenv("TERM");
    // NO_COLOR counts by its presence alone, even when its value is empty.
    terminal.dim = terminal.isTerminal && std::getenv("NO_COLOR") == nullptr &&
                   !(term != nullptr && std::string_view(term) == "dumb");
    const char* columns = std::getenv("COLUMNS");
    int given = 0;
    if (columns != nullptr) {
        const std::string_view text(columns);
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), given);
        // The whole value must be a number: "120x" is dropped like an overflowing one, and the
        // width is then sought elsewhere.
        if (error != std::errc() || end != text.data() + text.size()) {
            given = 0;
        }
    }
    if (given <= 0 && terminal.isTerminal) {
        given = TerminalColumns(out);
    }
    // 80 also serves when the terminal reports no positive width.
    terminal.columns = given > 0 ? given : 80;
    return terminal;
}

std::string PreviewText(const glyphs::Cells& cells, const glyphs::CellGeometry& geometry,
                        const PreviewOptions& options, int columns, bool dim) {
    // n cells with single spaces between take n * width + n - 1 columns, hence the 1 added to both
    // sides: 80 columns and width 8 give 81 / 9 = 9 cells. A cell wider than the columns still
    // gets a band of its own.
    const std::size_t perBand = std::max<std::size_t>(1, static_cast<std::size_t>(std::max(columns, 0) + 1) /
                                                             static_cast<std::size_t>(geometry.width + 1));
    std::string text;
    for (std::size_t first = 0; first < cells.size(); first += perBand) {
        const std::size_t end = std::min(cells.size(), first + perBand);
        std::vector<glyphs::Ink> pictures;
        for (std::size_t n = first; n < end; ++n) {
            pictures.push_back(glyphs::InkOf(*cells[n], geometry));
        }
        // Slices point into pictures, so they are made only once it has stopped growing; a
        // reallocation would leave them dangling.
        std::vector<Slice> band;
        for (const glyphs::Ink& picture : pictures) {
            band.push_back({&picture, 0, geometry.width});
        }
        text += first > 0 ? "\n" : "";
        AddBand(text, band, geometry.height, options, dim);
    }
    return text;
}

std::string PreviewLine(const glyphs::Cells& cells, const glyphs::CellGeometry& geometry,
                        std::span<const glyphs::GlyphPen> pens, std::span<const std::size_t> line,
                        const PreviewOptions& options, int columns, bool dim) {
    // Every cell is converted, used or not, so that the indices in line select from pictures and
    // pens alike.
    std::vector<glyphs::Ink> pictures;
    pictures.reserve(cells.size());
    for (const image::TBitmap* cell : cells) {
        pictures.push_back(glyphs::InkOf(*cell, geometry));
    }
    // Each character's cell left edge on the line, the pen starting at 0; the picture spans from the
    // leftmost ink, or the pen's start, to the rightmost ink, or the pen's end.
    std::vector<std::int64_t> lefts;
    std::int64_t pen = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    for (const std::size_t n : line) {
        const glyphs::Ink& picture = pictures[n];
        // The pen's column inside the cell lands on the pen: at pen 10 with column 2 the cell
        // starts at 8. The first cell may thus start below 0, which from allows for.
        const std::int64_t left = pen - pens[n].column;
        lefts.push_back(left);
        for (int x = 0; x < picture.width; ++x) {
            for (int y = 0; y < picture.height; ++y) {
                if (picture.At(x, y)) {
                    from = std::min(from, left + x);
                    to = std::max(to, left + x + 1);
                }
            }
        }
        pen += pens[n].advance;
        // Counting the pen's end keeps the width of a trailing character without ink, such as a
        // space.
        to = std::max(to, pen);
    }
    // Checked in 64 bits, before the width is narrowed to int and the pixels are allocated.
    if (to - from > kMostLinePixels) {
        throw base::Failure("The text is " + std::to_string(to - from) + " pixels wide set; at most " +
                            std::to_string(kMostLinePixels) + " can be shown");
    }
    glyphs::Ink set{static_cast<int>(to - from), geometry.height, {}};
    set.pixels.assign(static_cast<std::size_t>(set.width) * static_cast<std::size_t>(set.height), 0);
    for (std::size_t k = 0; k < line.size(); ++k) {
        const glyphs::Ink& picture = pictures[line[k]];
        for (int y = 0; y < picture.height; ++y) {
            for (int x = 0; x < picture.width; ++x) {
                // Only ink is written, so where cells overlap a blank pixel never erases a
                // neighbour's ink.
                if (picture.At(x, y)) {
                    set.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(set.width) +
                               static_cast<std::size_t>(x + lefts[k] - from)] = 1;
                }
            }
        }
    }
    // A line wider than the columns goes on in the next band.
    const int bandWidth = std::max(columns, 1);
    std::string text;
    // The x == 0 case prints one band even for a set of width 0, giving blank lines of the cell's
    // height. A width of 100 at 80 columns gives slices of 80 and 20.
    for (int x = 0; x < set.width || x == 0; x += bandWidth) {
        text += x > 0 ? "\n" : "";
        AddBand(text, {{&set, x, std::min(bandWidth, set.width - x)}}, set.height, options, dim);
    }
    return text;
}

} // namespace cli
